#pragma once
// The reading log: one row per reading session (from a start to the pause or
// end that stopped it), kept across runs, and the figures per day and per
// book drawn from it. ReadingLog is the port the core writes to and the
// statistics window reads from; its one implementation keeps the rows in an
// SQLite database (stats/sqlite_reading_log.h), the only code that speaks SQL.
//
// Callers may rely on: a failed write drops that row and nothing else; a
// query of a log that cannot answer returns nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// A session shorter than this is not logged: a start undone at once, a
// glance at a word.
inline constexpr std::int32_t kMinLoggedSeconds = 2;

struct LoggedSession {
  std::string path;           // the text's file, as the history names it
  std::string title;          // its record's title when it was read
  std::int64_t started = 0;   // seconds since the epoch
  std::string day;            // the local calendar day of the start, "YYYY-MM-DD"
  std::int32_t seconds = 0;   // seconds read
  std::int64_t words = 0;     // words shown
  std::int64_t chars = 0;     // characters advanced
  std::int32_t speed = 0;     // SpeedMultiplier when it stopped
  std::int64_t position = 0;  // where it stopped, in bytes
  std::int64_t size = 0;      // the text's size in bytes
  bool finished = false;      // the end of the text was reached

  friend bool operator==(const LoggedSession&, const LoggedSession&) = default;
};

// The sessions of one day, added up.
struct DayFigures {
  std::string day;
  std::int64_t seconds = 0;
  std::int64_t words = 0;
  std::int64_t chars = 0;
  std::int32_t sessions = 0;

  friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

// The sessions of one book within a range of days, added up; title and
// percent are those of its latest session.
struct BookFigures {
  std::string path;
  std::string title;
  std::int64_t seconds = 0;
  std::int64_t words = 0;
  std::int64_t chars = 0;
  std::int32_t percent = 0;   // how far its latest session got, 100 when it ended the text
  std::int64_t lastRead = 0;  // the start of its latest session, seconds since the epoch
  bool finished = false;      // some session of the range reached the end
};

class ReadingLog {
 public:
  // What a write or the opening came to.
  enum class Status {
    kOk,
    kLocked,    // another program holds the database
    kReadOnly,  // the file or its folder may not be written
    kCorrupt,   // not a database, or damaged
    kNewer,     // written by a newer version of the program
    kFull,      // the disk is full
    kFailed,    // anything else (the detail says what)
  };
  struct Outcome {
    Status status = Status::kOk;
    std::string detail;  // the library's own words, for the message
    bool ok() const { return status == Status::kOk; }
  };

  virtual ~ReadingLog() = default;
  virtual Outcome Append(const LoggedSession& session) = 0;
  // Days firstDay..lastDay ("YYYY-MM-DD", both included) that have a
  // session, in order.
  virtual std::vector<DayFigures> Days(const std::string& firstDay, const std::string& lastDay) = 0;
  // Books read in those days, the latest read first.
  virtual std::vector<BookFigures> Books(const std::string& firstDay,
                                         const std::string& lastDay) = 0;
};

}  // namespace orv
