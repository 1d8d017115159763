#pragma once
// A local calendar date and time of day to the second, as the library stores
// a book's LastOpened. No time zone is involved: what is written is read back
// exactly. The text form is "DD.MM.YYYY HH:MM:SS", the time left out at
// exactly midnight; the reader also takes ISO 8601 and the short-date and
// long-time forms of other settings files (day.month.year, and day and month
// with "/" or "-" in the order of the user's locale; 24-hour or AM/PM,
// two-digit years).

#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The local date and time now.
DateTime NowLocal();

// Appends the text form of the date and time.
void AppendDateTime(std::string& out, const DateTime& value);
std::string FormatDateTime(const DateTime& value);

// Which of day and month comes first in a short date with "/" or "-": the
// user's locale says (its LC_TIME date format; month first where it says
// nothing). A date with "." is always day first, as the settings file writes it.
enum class DateOrder { kMonthFirst, kDayFirst };
DateOrder UserDateOrder();

// Parses a date with an optional time after it; nothing when the text is no
// valid date and time. Taken: the written form (DD.MM.YYYY), ISO 8601
// (YYYY-MM-DD, then a time after a blank or "T"), and short dates with "/"
// or "-" in the given order; two-digit years, 24-hour and AM/PM times.
std::optional<DateTime> ParseDateTime(std::string_view text,
                                      DateOrder order = DateOrder::kMonthFirst);

}  // namespace orv
