#include "common/date_time.h"

#include "common/ascii.h"

#include <cctype>
#include <ctime>

namespace orv {

namespace {

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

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
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void AppendDateTime(std::string& out, const DateTime& v) {
  // Formatted in place: the settings writer appends one per book.
  char buf[20];
  char* p = putTwo(buf, v.day);
  *p++ = '.';
  p = putTwo(p, v.month);
  *p++ = '.';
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

std::optional<DateTime> ParseDateTime(std::string_view text) {
  Cursor c{text};
  c.skipBlanks();
  int a = 0, b = 0, y = 0, da = 0, db = 0, dy = 0;
  if (!c.number(a, da, 2)) return std::nullopt;
  const char sep = c.peek();
  if (sep != '.' && sep != '/') return std::nullopt;
  ++c.i;
  if (!c.number(b, db, 2) || c.peek() != sep) return std::nullopt;
  ++c.i;
  if (!c.number(y, dy, 4) || dy == 3) return std::nullopt;
  if (dy <= 2) y += y < 50 ? 2000 : 1900;

  DateTime r;
  r.year = y;
  r.day = sep == '.' ? a : b;
  r.month = sep == '.' ? b : a;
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
    const std::string_view rest = text.substr(c.i);
    auto is = [&](const char* word) { return EqualsUpperAscii(word, rest); };
    const bool am = is("AM");
    const bool pm = is("PM");
    if (!am && !pm) return std::nullopt;
    if (r.hour < 1 || r.hour > 12) return std::nullopt;
    if (am && r.hour == 12) r.hour = 0;
    if (pm && r.hour != 12) r.hour += 12;
  }
  if (r.hour > 23 || r.minute > 59 || r.second > 59) return std::nullopt;
  return r;
}

}  // namespace orv
