#pragma once
// The arithmetic of the reading statistics, apart from the database and the
// window: local calendar days, the days of a chart with the empty ones
// filled in, the totals of a range, speeds in the program's two units, and
// the CSV form the window and orvandelle-tool write.

#include <cstdint>
#include <string>
#include <vector>

#include "stats/reading_log.h"

namespace orv {

// The local calendar day of a moment, "YYYY-MM-DD".
std::string LocalDay(std::int64_t secondsSinceEpoch);
// The day so many days after (before, when negative) a "YYYY-MM-DD" day;
// the text unchanged when it is no such day.
std::string AddDays(const std::string& day, int days);

// The last `count` days up to lastDay, both included.
struct DayRange {
  std::string first;
  std::string last;
};
DayRange LastDays(const std::string& lastDay, int count);

// Every day of the range in order, those without a session as zeros.
std::vector<DayFigures> FillDays(const DayRange& range, const std::vector<DayFigures>& days);

struct RangeTotals {
  std::int64_t seconds = 0;
  std::int64_t words = 0;
  std::int64_t chars = 0;
  std::int32_t booksFinished = 0;
  std::int32_t longestStreak = 0;  // the most days in a row with a session

  friend bool operator==(const RangeTotals&, const RangeTotals&) = default;
};
// days: those with a session, in order (as ReadingLog::Days gives them).
RangeTotals TotalsOf(const std::vector<DayFigures>& days, const std::vector<BookFigures>& books);

// The average speed of so much reading in the unit of SpeedUnit: 0 words per
// minute, 1 characters per second; 0 without time.
std::int64_t AverageSpeed(std::int64_t words, std::int64_t chars, std::int64_t seconds,
                          std::int32_t speedUnit);

// The figures as CSV (RFC 4180, CR LF line ends): a table of days, an empty
// line, a table of books. Speeds in both units.
std::string StatisticsCsv(const std::vector<DayFigures>& days,
                          const std::vector<BookFigures>& books);

}  // namespace orv
