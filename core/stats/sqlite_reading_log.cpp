/*
 * Keeps the reading log in an SQLite database whose library is loaded at run time, so calls to
 * SQLite go through the table that sqliteLibrary() returns. Opening checks the file, loads the
 * library, connects, reads the schema version and looks for damage; for writing it then switches
 * to WAL, brings the schema up to date and prepares the insert. Append reuses that one statement,
 * while Days and Books prepare their own for each call. A damaged file is renamed and a new log
 * begun in its place. The object owns the connection and the insert statement and releases both in
 * its destructor.
 */
#include "stats/sqlite_reading_log.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace orv {

namespace {

// SQLite is loaded the first time the reading log is opened (off the
// window's thread), not with the program: a start does not wait for it.
struct SqliteLibrary {
  std::string error;  // why it could not be loaded; empty once it is
  // Each pointer takes its type from the declaration in sqlite3.h, so a call through it is checked
  // like a direct one. A further function needs a member here and a take() line in
  // sqliteLibrary().
  decltype(&::sqlite3_bind_int) sqlite3_bind_int = nullptr;
  decltype(&::sqlite3_bind_int64) sqlite3_bind_int64 = nullptr;
  decltype(&::sqlite3_bind_text) sqlite3_bind_text = nullptr;
  decltype(&::sqlite3_close) sqlite3_close = nullptr;
  decltype(&::sqlite3_column_bytes) sqlite3_column_bytes = nullptr;
  decltype(&::sqlite3_column_int) sqlite3_column_int = nullptr;
  decltype(&::sqlite3_column_int64) sqlite3_column_int64 = nullptr;
  decltype(&::sqlite3_column_text) sqlite3_column_text = nullptr;
  decltype(&::sqlite3_errmsg) sqlite3_errmsg = nullptr;
  decltype(&::sqlite3_errstr) sqlite3_errstr = nullptr;
  decltype(&::sqlite3_exec) sqlite3_exec = nullptr;
  decltype(&::sqlite3_finalize) sqlite3_finalize = nullptr;
  decltype(&::sqlite3_open_v2) sqlite3_open_v2 = nullptr;
  decltype(&::sqlite3_prepare_v2) sqlite3_prepare_v2 = nullptr;
  decltype(&::sqlite3_reset) sqlite3_reset = nullptr;
  decltype(&::sqlite3_step) sqlite3_step = nullptr;
};

const SqliteLibrary& sqliteLibrary() {
  // Being a local static, it is filled once, even if two threads arrive together. A failed load is
  // kept as well and is not tried again during the run.
  static const SqliteLibrary library = [] {
    SqliteLibrary lib;
    // RTLD_NOW makes unresolved symbols fail at this point and not in a later call. The handle is
    // not closed after a successful load, so the pointers stay valid until the program ends.
    void* so = ::dlopen(ORV_SQLITE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!so) {
      const char* why = ::dlerror();
      lib.error = std::string("the SQLite library cannot be loaded (") +
                  (why ? why : ORV_SQLITE_SONAME) + ")";
      return lib;
    }
    bool ok = true;
    const auto take = [so](auto& function, const char* name) {
      // function is a reference to a member, so its reference has to be stripped from the type
      // before the cast.
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(so, name));
      return function != nullptr;
    };
    // take() stands before && so that it runs even after an earlier lookup failed.
    ok = take(lib.sqlite3_bind_int, "sqlite3_bind_int") && ok;
    ok = take(lib.sqlite3_bind_int64, "sqlite3_bind_int64") && ok;
    ok = take(lib.sqlite3_bind_text, "sqlite3_bind_text") && ok;
    ok = take(lib.sqlite3_close, "sqlite3_close") && ok;
    ok = take(lib.sqlite3_column_bytes, "sqlite3_column_bytes") && ok;
    ok = take(lib.sqlite3_column_int, "sqlite3_column_int") && ok;
    ok = take(lib.sqlite3_column_int64, "sqlite3_column_int64") && ok;
    ok = take(lib.sqlite3_column_text, "sqlite3_column_text") && ok;
    ok = take(lib.sqlite3_errmsg, "sqlite3_errmsg") && ok;
    ok = take(lib.sqlite3_errstr, "sqlite3_errstr") && ok;
    ok = take(lib.sqlite3_exec, "sqlite3_exec") && ok;
    ok = take(lib.sqlite3_finalize, "sqlite3_finalize") && ok;
    ok = take(lib.sqlite3_open_v2, "sqlite3_open_v2") && ok;
    ok = take(lib.sqlite3_prepare_v2, "sqlite3_prepare_v2") && ok;
    ok = take(lib.sqlite3_reset, "sqlite3_reset") && ok;
    ok = take(lib.sqlite3_step, "sqlite3_step") && ok;
    // Some pointers may be null in this case, so error must be tested before anything is called
    // through the table; SqliteReadingLog::open does that.
    if (!ok)
      lib.error = "the SQLite library " ORV_SQLITE_SONAME " lacks a function the program uses";
    return lib;
  }();
  return library;
}

using Status = ReadingLog::Status;
using Outcome = ReadingLog::Outcome;

// The schema, one step per version: step i takes a log of version i to i + 1.
// A step is never changed once released; a new version adds a step.
constexpr const char* kMigrations[] = {
    // 1: the sessions.
    "CREATE TABLE sessions ("
    " id INTEGER PRIMARY KEY,"
    " path TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " started INTEGER NOT NULL,"   // seconds since the epoch
    " day TEXT NOT NULL,"          // local calendar day of the start, YYYY-MM-DD
    " seconds INTEGER NOT NULL,"   // seconds read
    " words INTEGER NOT NULL,"     // words shown
    " chars INTEGER NOT NULL,"     // characters advanced
    " speed INTEGER NOT NULL,"     // SpeedMultiplier
    " position INTEGER NOT NULL,"  // where the session stopped
    " size INTEGER NOT NULL,"      // the text's size
    " finished INTEGER NOT NULL"   // 1: the end of the text was reached
    ");",
    // 2: the window's queries go by day and by book.
    "CREATE INDEX sessions_day ON sessions(day);"
    "CREATE INDEX sessions_path ON sessions(path);",
};
// Adding a step without raising kSchemaVersion, or the reverse, stops the build.
static_assert(std::size(kMigrations) == SqliteReadingLog::kSchemaVersion);

Status statusOf(int code) {
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::kLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Status::kReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Status::kCorrupt;
    case SQLITE_FULL:
      return Status::kFull;
    default:
      return Status::kFailed;
  }
}

// The connection's own message says more than the general text for a code, but it needs a
// connection. The words are copied into the Outcome, so they outlive the close of db.
Outcome failure(sqlite3* db, int code) {
  return {statusOf(code),
          db ? sqliteLibrary().sqlite3_errmsg(db) : sqliteLibrary().sqlite3_errstr(code)};
}

// Runs statements without results; SQLITE_OK or the failing code.
int exec(sqlite3* db, const char* sql) {
  return sqliteLibrary().sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The one-row, one-column answer of a PRAGMA, as text.
int pragmaText(sqlite3* db, const char* sql, std::string& value) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqliteLibrary().sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqliteLibrary().sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = sqliteLibrary().sqlite3_column_text(stmt, 0);
      value = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      value.clear();
      rc = SQLITE_OK;
    }
  }
  // A failed prepare leaves stmt null, and finalizing null does nothing.
  sqliteLibrary().sqlite3_finalize(stmt);
  return rc;
}

bool exists(const std::string& path) {
  // lstat does not follow links, so a dangling link counts as present too.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The damaged log and its companions set aside under the ".bad" name; false
// when a copy is there already (it is kept) or the rename fails.
bool setAside(const std::string& path, std::string& badPath) {
  badPath = path + ".bad";
  // rename would replace an existing file without a word, hence the test first.
  if (exists(badPath)) return false;
  if (std::rename(path.c_str(), badPath.c_str()) != 0) return false;
  // These files belong to the damaged database. Left behind, they would lie beside the new one
  // under the names SQLite looks for.
  for (const char* companion : {"-wal", "-shm"}) {
    const std::string from = path + companion;
    if (exists(from)) std::rename(from.c_str(), (badPath + companion).c_str());
  }
  return true;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its size, since column_text may convert the value and so change its
  // length. Taking the size from SQLite keeps any zero bytes inside the text.
  const auto* text = sqliteLibrary().sqlite3_column_text(stmt, column);
  return text ? std::string(
                    reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqliteLibrary().sqlite3_column_bytes(stmt, column)))
              : std::string();
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so text need not live until the step.
  sqliteLibrary().sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT);
}

}  // namespace

SqliteReadingLog::SqliteReadingLog(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

SqliteReadingLog::~SqliteReadingLog() {
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one. A log opened for reading has none, and finalizing null does nothing.
  sqliteLibrary().sqlite3_finalize(insert_);
  // The rows of the run go into the database file itself, so the WAL stays short.
  if (writable_) exec(db_, "PRAGMA wal_checkpoint(PASSIVE);");
  sqliteLibrary().sqlite3_close(db_);
}

SqliteReadingLog::Opened SqliteReadingLog::Open(const std::string& path) {
  Opened opened = open(path, true);
  // Only damage leads to a second try. The first connection is closed by now, since open gave back
  // no log, and so the file can be renamed.
  if (opened.outcome.status != Status::kCorrupt) return opened;
  std::string badPath;
  if (!setAside(path, badPath)) {
    opened.outcome.detail = "a damaged copy is kept as " + badPath + " already";
    return opened;
  }
  Opened fresh = open(path, true);
  if (!fresh.log) return fresh;
  // The new log works, yet its status is kCorrupt and detail holds the name of the damaged copy. A
  // caller must look at log, and not at ok(), to learn whether it can write.
  fresh.outcome = {Status::kCorrupt, badPath};
  return fresh;
}

SqliteReadingLog::Opened SqliteReadingLog::OpenForReading(const std::string& path) {
  return open(path, false);
}

SqliteReadingLog::Opened SqliteReadingLog::open(const std::string& path, bool forWriting) {
  struct stat st {};
  const bool present = ::stat(path.c_str(), &st) == 0;
  // Refuses a folder, a pipe or a device before SQLite touches it.
  if (present && !S_ISREG(st.st_mode)) return {nullptr, {Status::kFailed, "not a regular file"}};
  if (!present && !forWriting) return {nullptr, {Status::kFailed, "no reading log yet"}};
  if (forWriting) {
    // As for the settings file, a file without write permission is never
    // written, even by root.
    if (present && (st.st_mode & 0222) == 0) {
      return {nullptr, {Status::kReadOnly, "the file is read-only"}};
    }
    // SQLite creates its WAL files beside the database, so write permission on the file alone is
    // not enough. A bare file name has an empty parent path, which stands for the current folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
      return {nullptr, {Status::kReadOnly, "its folder is read-only"}};
    }
  }

  // The first call loads the library, so the plain file checks above come before that cost.
  if (!sqliteLibrary().error.empty()) return {nullptr, {Status::kFailed, sqliteLibrary().error}};
  sqlite3* db = nullptr;
  const int flags = forWriting ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // With SQLITE_OPEN_NOMUTEX SQLite does not lock the connection itself, so two threads must not
  // use one log at the same time.
  int rc = sqliteLibrary().sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Wrapped before rc is tested, because a failed open may still hand out a connection that has to
  // be closed. From this point an early return closes it through the destructor, after failure()
  // has read its message.
  std::unique_ptr<SqliteReadingLog> log(new SqliteReadingLog(db, path));
  if (rc != SQLITE_OK) return {nullptr, failure(db, rc)};

  std::string version;
  // SQLite does not read the file on opening, so a file that is no database is usually noticed at
  // this first query and comes back as kCorrupt.
  if ((rc = pragmaText(db, "PRAGMA user_version;", version)) != SQLITE_OK) {
    return {nullptr, failure(db, rc)};
  }
  // A new or empty file has version 0, which means that it has no tables yet.
  const int have = std::atoi(version.c_str());
  // Tested before anything is written, so a log of a newer schema stays as it was.
  if (have > kSchemaVersion) {
    return {nullptr, {Status::kNewer, "schema version " + version}};
  }
  if (have > 0) {
    std::string check;
    if ((rc = pragmaText(db, "PRAGMA quick_check;", check)) != SQLITE_OK) {
      return {nullptr, failure(db, rc)};
    }
    // quick_check reports damage as rows of text while its return code stays good; a sound file
    // answers with the single row "ok".
    if (check != "ok") return {nullptr, {Status::kCorrupt, check}};
  } else if (!forWriting) {
    return {nullptr, {Status::kFailed, "no reading log yet"}};
  }
  // A reader stops at this point with insert_ unset and writable_ false, so Append refuses and the
  // destructor skips the checkpoint.
  if (!forWriting) return {std::move(log), {}};

  std::string mode;
  // If WAL cannot be had, SQLite answers with the name of the mode it stays in and no error, and
  // the log carries on in that mode.
  if ((rc = pragmaText(db, "PRAGMA journal_mode=WAL;", mode)) != SQLITE_OK) {
    return {nullptr, failure(db, rc)};
  }
  // A row waits for no sync; a crash may lose the last rows, never the file.
  exec(db, "PRAGMA synchronous=NORMAL;");
  if (have < kSchemaVersion) {
    // The steps and the new version number go into one transaction, so a crash leaves the old
    // schema or the finished one and nothing in between. IMMEDIATE takes the write lock at the
    // start, so another writer shows up here and not halfway through.
    if ((rc = exec(db, "BEGIN IMMEDIATE;")) != SQLITE_OK) return {nullptr, failure(db, rc)};
    // A log of version 0 runs both steps; one of version 1 starts at kMigrations[1] and gets the
    // indexes alone.
    for (int v = have; v < kSchemaVersion && rc == SQLITE_OK; ++v) rc = exec(db, kMigrations[v]);
    if (rc == SQLITE_OK) {
      const std::string set = "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
      rc = exec(db, set.c_str());
    }
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT;");
    if (rc != SQLITE_OK) {
      // Built before the ROLLBACK, which would replace the connection's error message with its own
      // result.
      Opened failed{nullptr, failure(db, rc)};
      exec(db, "ROLLBACK;");
      return failed;
    }
  }
  // Prepared once and reused for the life of the log. The numbers ?1 to ?11 must match the indices
  // bound in Append.
  rc = sqliteLibrary().sqlite3_prepare_v2(
      db,
      "INSERT INTO sessions (path, title, started, day, seconds, words, chars,"
      " speed, position, size, finished)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11);",
      -1, &log->insert_, nullptr);
  if (rc != SQLITE_OK) return {nullptr, failure(db, rc)};
  // Set last, so the destructor runs its checkpoint only for a log that was opened completely.
  log->writable_ = true;
  return {std::move(log), {}};
}

ReadingLog::Outcome SqliteReadingLog::Append(const LoggedSession& s) {
  if (!insert_) return {Status::kReadOnly, "opened for reading"};
  // SQLite refuses to bind to a statement that is still running, so it is put back to its start
  // first.
  sqliteLibrary().sqlite3_reset(insert_);
  bindText(insert_, 1, s.path);
  bindText(insert_, 2, s.title);
  sqliteLibrary().sqlite3_bind_int64(insert_, 3, s.started);
  bindText(insert_, 4, s.day);
  sqliteLibrary().sqlite3_bind_int64(insert_, 5, s.seconds);
  sqliteLibrary().sqlite3_bind_int64(insert_, 6, s.words);
  sqliteLibrary().sqlite3_bind_int64(insert_, 7, s.chars);
  sqliteLibrary().sqlite3_bind_int64(insert_, 8, s.speed);
  sqliteLibrary().sqlite3_bind_int64(insert_, 9, s.position);
  sqliteLibrary().sqlite3_bind_int64(insert_, 10, s.size);
  sqliteLibrary().sqlite3_bind_int(insert_, 11, s.finished ? 1 : 0);
  const int rc = sqliteLibrary().sqlite3_step(insert_);
  // Reset straight after the step, so that the statement keeps no lock until the next session is
  // logged. The step's own code is already saved in rc.
  sqliteLibrary().sqlite3_reset(insert_);
  if (rc == SQLITE_DONE) return {};
  return failure(db_, rc);
}

std::vector<DayFigures> SqliteReadingLog::Days(const std::string& firstDay,
                                               const std::string& lastDay) {
  std::vector<DayFigures> out;
  sqlite3_stmt* stmt = nullptr;
  // BETWEEN compares the days as text, which follows the calendar for "YYYY-MM-DD" and includes
  // both ends. If the prepare fails, the result is an empty list.
  if (sqliteLibrary().sqlite3_prepare_v2(
          db_,
          "SELECT day, SUM(seconds), SUM(words), SUM(chars), COUNT(*)"
          " FROM sessions WHERE day BETWEEN ?1 AND ?2 GROUP BY day ORDER BY day;",
          -1, &stmt, nullptr) == SQLITE_OK) {
    bindText(stmt, 1, firstDay);
    bindText(stmt, 2, lastDay);
    while (sqliteLibrary().sqlite3_step(stmt) == SQLITE_ROW) {
      out.push_back({columnText(stmt, 0), sqliteLibrary().sqlite3_column_int64(stmt, 1),
                     sqliteLibrary().sqlite3_column_int64(stmt, 2),
                     sqliteLibrary().sqlite3_column_int64(stmt, 3),
                     sqliteLibrary().sqlite3_column_int(stmt, 4)});
    }
  }
  sqliteLibrary().sqlite3_finalize(stmt);
  return out;
}

std::vector<BookFigures> SqliteReadingLog::Books(const std::string& firstDay,
                                                 const std::string& lastDay) {
  std::vector<BookFigures> out;
  sqlite3_stmt* stmt = nullptr;
  // With one max() in the query, SQLite takes the bare columns (title,
  // position, size, finished) from the row of the latest start.
  if (sqliteLibrary().sqlite3_prepare_v2(
          db_,
          "SELECT path, title, SUM(seconds), SUM(words), SUM(chars), position, size,"
          " finished, MAX(started) AS last, SUM(finished)"
          " FROM sessions WHERE day BETWEEN ?1 AND ?2"
          " GROUP BY path ORDER BY last DESC, path;",
          -1, &stmt, nullptr) == SQLITE_OK) {
    bindText(stmt, 1, firstDay);
    bindText(stmt, 2, lastDay);
    while (sqliteLibrary().sqlite3_step(stmt) == SQLITE_ROW) {
      BookFigures b;
      b.path = columnText(stmt, 0);
      b.title = columnText(stmt, 1);
      b.seconds = sqliteLibrary().sqlite3_column_int64(stmt, 2);
      b.words = sqliteLibrary().sqlite3_column_int64(stmt, 3);
      b.chars = sqliteLibrary().sqlite3_column_int64(stmt, 4);
      const std::int64_t position = sqliteLibrary().sqlite3_column_int64(stmt, 5);
      const std::int64_t size = sqliteLibrary().sqlite3_column_int64(stmt, 6);
      // This is the flag of the latest session, while column 9 adds up the flags of the whole
      // range. A book finished on Monday and begun again on Friday, stopping at byte 30 of 200, is
      // finished with 15 percent.
      const bool lastFinished = sqliteLibrary().sqlite3_column_int(stmt, 7) != 0;
      b.lastRead = sqliteLibrary().sqlite3_column_int64(stmt, 8);
      b.finished = sqliteLibrary().sqlite3_column_int64(stmt, 9) > 0;
      // The division drops the fraction: 45 of 200 bytes give 22. A size of 0 would divide by zero
      // and gives 0 percent instead.
      b.percent = lastFinished ? 100
                  : size > 0   ? static_cast<std::int32_t>(position * 100 / size)
                               : 0;
      // A stored position may lie beyond the stored size, so the figure is held between 0 and 100.
      if (b.percent > 100) b.percent = 100;
      if (b.percent < 0) b.percent = 0;
      out.push_back(std::move(b));
    }
  }
  sqliteLibrary().sqlite3_finalize(stmt);
  return out;
}

}  // namespace orv
