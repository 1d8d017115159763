/*
 * Formats and parses calendar dates with an optional time, and finds the day and month order of
 * the user's locale. Parsing first tries the exact 19-character form the writer produces at fixed
 * positions; other text goes through a cursor that steps over digits and separators. The order is
 * not looked up during parsing: a caller gets it from the locale and passes it in. Both routes
 * check the day against the length of its month.
 */
#include "common/date_time.h"

#include "common/ascii.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace orv {

namespace {

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; the callers test that first in the same
// condition. February has 29 days in 2000 and 28 in 1900.
int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// Writes the last two decimal digits of a non-negative v and returns the position after them, so
// calls can be chained.
char* putTwo(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

// A small cursor over the text being parsed.
struct Cursor {
  std::string_view s;
  std::size_t i = 0;

  bool end() const { return i >= s.size(); }
  char peek() const { return end() ? '\0' : s[i]; }
  void skipBlanks() {
    while (!end() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Up to maxDigits decimal digits; false when there is none.
  bool number(int& out, int& digits, int maxDigits) {
    // The digit limit also keeps out from overflowing. Digits past it stay unread: of "20245" with
    // a limit of 4 the "5" remains, and the caller's separator check then refuses the text.
    out = 0;
    digits = 0;
    while (!end() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
      out = out * 10 + (s[i] - '0');
      ++digits;
      ++i;
    }
    return digits > 0;
  }
};

}  // namespace

DateTime NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // struct tm counts years from 1900 and months from 0.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void AppendDateTime(std::string& out, const DateTime& v) {
  // Formatted in place: the settings writer appends one per book.
  char buf[20];
  char* p = putTwo(buf, v.day);
  *p++ = '.';
  p = putTwo(p, v.month);
  *p++ = '.';
  // A negative year would give characters that are no digits, so it is written as 0000.
  const int year = v.year < 0 ? 0 : v.year;
  p = putTwo(p, year / 100);
  p = putTwo(p, year % 100);
  if (v.hour != 0 || v.minute != 0 || v.second != 0) {
    *p++ = ' ';
    p = putTwo(p, v.hour);
    *p++ = ':';
    p = putTwo(p, v.minute);
    *p++ = ':';
    p = putTwo(p, v.second);
  }
  out.append(buf, static_cast<std::size_t>(p - buf));
}

std::string FormatDateTime(const DateTime& value) {
  std::string s;
  AppendDateTime(s, value);
  return s;
}

DateOrder UserDateOrder() {
  // The first of the variables that is set names the locale, as for LC_TIME.
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      name = v;
      break;
    }
  }
  if (!name) return DateOrder::kMonthFirst;
  // A separate locale object leaves the process's own locale untouched, and the format is copied
  // into a string before that object is freed.
  locale_t loc = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return DateOrder::kMonthFirst;
  const std::string format = nl_langinfo_l(D_FMT, loc);
  freelocale(loc);
  const auto day = format.find("%d");
  const auto dayE = format.find("%e");
  // npos is the largest value, so min picks whichever day field is present. "%d.%m.%Y" has the day
  // at 0 and the month at 3, hence day first; a format with neither %d nor %e gives month first.
  const auto firstDay = std::min(day, dayE);
  const auto month = format.find("%m");
  return firstDay != std::string::npos && (month == std::string::npos || firstDay < month)
             ? DateOrder::kDayFirst
             : DateOrder::kMonthFirst;
}

namespace {

// Two digits at p, or -1.
int twoDigits(const char* p) {
  // -100 outweighs any digit beside it, so one bad character makes the sum negative: "9x" gives 90
  // - 100 = -10.
  const auto d = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -100; };
  const int v = d(p[0]) * 10 + d(p[1]);
  return v < 0 ? -1 : v;
}

// "DD.MM.YYYY HH:MM:SS", as the settings writer writes every book's date:
// read as the rules below read it; nothing for any other text.
std::optional<std::optional<DateTime>> writtenDateTime(std::string_view t) {
  if (t.size() != 19 || t[2] != '.' || t[5] != '.' || t[10] != ' ' || t[13] != ':' ||
      t[16] != ':') {
    return std::nullopt;
  }
  const int day = twoDigits(&t[0]), month = twoDigits(&t[3]), century = twoDigits(&t[6]),
            year = twoDigits(&t[8]), hour = twoDigits(&t[11]), minute = twoDigits(&t[14]),
            second = twoDigits(&t[17]);
  if (day < 0 || month < 0 || century < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) {
    return std::nullopt;
  }
  DateTime r{century * 100 + year, month, day, hour, minute, second};
  if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > daysInMonth(r.year, r.month) || r.hour > 23 || r.minute > 59 || r.second > 59) {
    // The outer value is set and the inner one empty: the text has the written form but names no
    // real date, such as "31.02.2024 10:00:00". ParseDateTime then gives up at once, whereas a
    // plain nullopt sends it on to the other forms.
    return std::optional<DateTime>();
  }
  return std::optional<DateTime>(r);
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text, DateOrder order) {
  if (const auto written = writtenDateTime(text)) return *written;
  Cursor c{text};
  c.skipBlanks();
  int a = 0, b = 0, y = 0, da = 0, db = 0, dy = 0;
  // The length of the first number picks the form: four digits are an ISO year, one or two a day
  // or month, and three are refused.
  if (!c.number(a, da, 4)) return std::nullopt;
  DateTime r;
  if (da == 4) {
    // ISO 8601: year-month-day, the time after a blank or a "T".
    r.year = a;
    if (c.peek() != '-') return std::nullopt;
    ++c.i;
    if (!c.number(r.month, db, 2) || db != 2 || c.peek() != '-') return std::nullopt;
    ++c.i;
    if (!c.number(r.day, dy, 2) || dy != 2) return std::nullopt;
    // A "T" promises a time, so a text ending there is refused, while a date alone is accepted.
    if (c.peek() == 'T') {
      ++c.i;
      if (c.end()) return std::nullopt;
    }
  } else {
    if (da > 2) return std::nullopt;
    const char sep = c.peek();
    if (sep != '.' && sep != '/' && sep != '-') return std::nullopt;
    ++c.i;
    if (!c.number(b, db, 2) || c.peek() != sep) return std::nullopt;
    ++c.i;
    if (!c.number(y, dy, 4) || dy == 3) return std::nullopt;
    // One or two digits are a short year: 49 becomes 2049 and 50 becomes 1950.
    if (dy <= 2) y += y < 50 ? 2000 : 1900;
    r.year = y;
    // "03/04/2024" is 4 March with month first and 3 April with day first; "03.04.2024" is 3 April
    // under either order.
    const bool dayFirst = sep == '.' || order == DateOrder::kDayFirst;
    r.day = dayFirst ? a : b;
    r.month = dayFirst ? b : a;
  }
  if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > daysInMonth(r.year, r.month)) {
    return std::nullopt;
  }
  r.hour = r.minute = r.second = 0;

  c.skipBlanks();
  if (c.end()) return r;
  int d = 0;
  if (!c.number(r.hour, d, 2) || c.peek() != ':') return std::nullopt;
  ++c.i;
  if (!c.number(r.minute, d, 2)) return std::nullopt;
  if (c.peek() == ':') {
    ++c.i;
    if (!c.number(r.second, d, 2)) return std::nullopt;
  }
  c.skipBlanks();
  if (!c.end()) {
    // The rest must be exactly AM or PM, in either case; anything after it, even a blank, is
    // refused.
    const std::string_view rest = text.substr(c.i);
    auto is = [&](const char* word) { return EqualsUpperAscii(word, rest); };
    const bool am = is("AM");
    const bool pm = is("PM");
    if (!am && !pm) return std::nullopt;
    if (r.hour < 1 || r.hour > 12) return std::nullopt;
    // 12 is the first hour of each half: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    if (am && r.hour == 12) r.hour = 0;
    if (pm && r.hour != 12) r.hour += 12;
  }
  if (r.hour > 23 || r.minute > 59 || r.second > 59) return std::nullopt;
  return r;
}

}  // namespace orv
