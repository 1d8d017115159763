/*
 * Works on days as "YYYY-MM-DD" text at the edges and as sys_days inside, so month ends and leap
 * years are left to std::chrono. parseDay and formatDay convert between the two, and AddDays,
 * LastDays and FillDays build on them. TotalsOf and AverageSpeed reduce the figures to sums and
 * speeds, and StatisticsCsv writes them out. Nothing is kept between calls.
 */
#include "stats/reading_figures.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace orv {

namespace {

std::optional<std::chrono::sys_days> parseDay(const std::string& day) {
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  char tail = 0;
  // The length test and the extra %c together refuse text with something left over: "2024-1-005"
  // has ten characters, but its last 5 lands in tail and makes four matches.
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
    return std::nullopt;
  }
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m),
                                        std::chrono::day(d)};
  // Refuses dates that have the right form but do not exist, such as 2023-02-30.
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days(ymd);
}

std::string formatDay(std::chrono::sys_days days) {
  const std::chrono::year_month_day ymd(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

void appendCsvField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string LocalDay(std::int64_t secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "1970-01-01";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

std::string AddDays(const std::string& day, int days) {
  const auto parsed = parseDay(day);
  if (!parsed) return day;
  return formatDay(*parsed + std::chrono::days(days));
}

DayRange LastDays(const std::string& lastDay, int count) {
  // Both ends count, so 7 days up to 2024-03-03 start six days earlier, on 2024-02-26. A count of
  // 1 or less gives lastDay alone.
  return {AddDays(lastDay, -(count > 1 ? count - 1 : 0)), lastDay};
}

std::vector<DayFigures> FillDays(const DayRange& range, const std::vector<DayFigures>& days) {
  std::vector<DayFigures> out;
  const auto first = parseDay(range.first);
  const auto last = parseDay(range.last);
  if (!first || !last) return out;
  // One pass over both sequences, which needs days sorted. Comparing the names as text is enough,
  // because year, month and day stand in that order with fixed widths.
  auto next = days.begin();
  for (std::chrono::sys_days d = *first; d <= *last; d += std::chrono::days(1)) {
    const std::string name = formatDay(d);
    while (next != days.end() && next->day < name) ++next;
    if (next != days.end() && next->day == name) {
      out.push_back(*next);
    } else {
      out.push_back(DayFigures{name});
    }
  }
  return out;
}

RangeTotals TotalsOf(const std::vector<DayFigures>& days, const std::vector<BookFigures>& books) {
  RangeTotals t;
  std::int32_t streak = 0;
  std::optional<std::chrono::sys_days> previous;
  for (const DayFigures& d : days) {
    // Days without reading are passed over, so the list may come with or without the zeros of
    // FillDays.
    if (d.sessions == 0 && d.seconds == 0) continue;
    t.seconds += d.seconds;
    t.words += d.words;
    t.chars += d.chars;
    const auto day = parseDay(d.day);
    if (!day) continue;
    // Days 1, 2, 4, 5, 6 give streaks of 1, 2, 1, 2, 3, so the longest is 3. The first day has no
    // previous one and starts at 1.
    streak = previous && *day - *previous == std::chrono::days(1) ? streak + 1 : 1;
    if (streak > t.longestStreak) t.longestStreak = streak;
    previous = day;
  }
  for (const BookFigures& b : books) {
    if (b.finished) ++t.booksFinished;
  }
  return t;
}

std::int64_t AverageSpeed(std::int64_t words, std::int64_t chars, std::int64_t seconds,
                          std::int32_t speedUnit) {
  if (seconds <= 0) return 0;
  // Multiplying before dividing keeps the precision: 500 words in 90 seconds give 30000 / 90 =
  // 333. Any unit other than 1 counts as words per minute.
  return speedUnit == 1 ? chars / seconds : words * 60 / seconds;
}

std::string StatisticsCsv(const std::vector<DayFigures>& days,
                          const std::vector<BookFigures>& books) {
  std::string out = "day,seconds,words,characters,sessions,words per minute,chars per second\r\n";
  for (const DayFigures& d : days) {
    out += d.day + "," + std::to_string(d.seconds) + "," + std::to_string(d.words) + "," +
           std::to_string(d.chars) + "," + std::to_string(d.sessions) + "," +
           std::to_string(AverageSpeed(d.words, d.chars, d.seconds, 0)) + "," +
           std::to_string(AverageSpeed(d.words, d.chars, d.seconds, 1)) + "\r\n";
  }
  out +=
      "\r\nfile,title,seconds,words,characters,words per minute,chars per second,percent,"
      "last read,finished\r\n";
  for (const BookFigures& b : books) {
    // Path and title are free text and may hold commas or quotes, so these two go through the
    // quoting.
    appendCsvField(out, b.path);
    out += ',';
    appendCsvField(out, b.title);
    out += ',';
    out += std::to_string(b.seconds) + "," + std::to_string(b.words) + "," +
           std::to_string(b.chars) + "," +
           std::to_string(AverageSpeed(b.words, b.chars, b.seconds, 0)) + "," +
           std::to_string(AverageSpeed(b.words, b.chars, b.seconds, 1)) + "," +
           std::to_string(b.percent) + "," + LocalDay(b.lastRead) + "," + (b.finished ? "1" : "0") +
           "\r\n";
  }
  return out;
}

}  // namespace orv
