#pragma once
// The reading log in an SQLite database ("statistics.sqlite3" beside the
// settings file). The schema carries its version in PRAGMA user_version and
// is migrated forward when opened; the database runs in WAL mode with
// synchronous=NORMAL, so a row costs no wait for the disk, and the log is
// checkpointed when it is closed.
//
// A database that another program holds, that may not be written or that a
// newer version made is left as it is and not opened. A damaged one (not a
// database, or failing SQLite's quick check) is renamed, bytes untouched, to
// "<name>.bad" (its WAL beside it as "<name>.bad-wal") and a new log is
// started; when a ".bad" copy is there already, nothing is renamed and the
// log is not opened. A busy database is never waited for: the caller is on
// the window's thread.

#include <memory>
#include <string>

#include "stats/reading_log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv {

class SqliteReadingLog : public ReadingLog {
 public:
  // The schema version this program writes.
  static constexpr int kSchemaVersion = 2;

  struct Opened {
    std::unique_ptr<SqliteReadingLog> log;  // none: the log is off
    // kOk, or why it is off; kCorrupt with a log: the damaged file was set
    // aside (detail names the copy) and a new log started.
    Outcome outcome;
  };
  // Opens (making it when missing) the log to write to.
  static Opened Open(const std::string& path);
  // Opens an existing log only to read it: nothing is made, migrated or set
  // aside, and WAL is not switched on.
  static Opened OpenForReading(const std::string& path);

  ~SqliteReadingLog() override;
  SqliteReadingLog(const SqliteReadingLog&) = delete;
  SqliteReadingLog& operator=(const SqliteReadingLog&) = delete;

  Outcome Append(const LoggedSession& session) override;
  std::vector<DayFigures> Days(const std::string& firstDay, const std::string& lastDay) override;
  std::vector<BookFigures> Books(const std::string& firstDay, const std::string& lastDay) override;

  const std::string& path() const { return path_; }

 private:
  SqliteReadingLog(sqlite3* db, std::string path);
  static Opened open(const std::string& path, bool forWriting);

  sqlite3* db_;
  std::string path_;
  sqlite3_stmt* insert_ = nullptr;
  bool writable_ = false;
};

}  // namespace orv
