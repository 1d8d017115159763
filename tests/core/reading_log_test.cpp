// The reading log: its database (schema, migration, what it refuses to
// touch), the sessions the reading commands write to it, and the figures per
// day and per book drawn from it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "settings/option_keys.h"
#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"
#include "support/reading.h"

namespace orv {
namespace {

using test::ReadAll;
using test::TempDir;
using Status = ReadingLog::Status;

// Seconds since the epoch of a local date and time.
std::int64_t localTime(int year, int month, int day, int hour = 12, int minute = 0) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 30 December 2026 goes in as 126, 11, 30.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // With -1 mktime works out for itself whether summer time applies on that date, so the result
  // matches the local clock in the zone the test runs in.
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

// Builds a row whose other figures follow from the arguments: six characters a word, and position
// 250 of size 1000, which the log reports as 25 percent. A finished session stands at 1000 of
// 1000, that is 100 percent.
LoggedSession session(std::string path, std::int64_t started, std::int32_t seconds,
                      std::int64_t words, bool finished = false) {
  LoggedSession s;
  s.path = path;
  s.title = std::filesystem::path(path).stem().string();
  s.started = started;
  // The day is stored beside the start time, and Days and Books select by it, so both must come
  // from the same moment.
  s.day = LocalDay(started);
  s.seconds = seconds;
  s.words = words;
  s.chars = words * 6;
  s.speed = 250;
  s.size = 1000;
  s.position = finished ? 1000 : 250;
  s.finished = finished;
  return s;
}

// A second connection of the test's own, to look at or set up a database.
struct Db {
  // The connection lives as long as the object. Tests put it in a block of its own where the file
  // has to be closed before the log opens it.
  explicit Db(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~Db() { sqlite3_close(db); }
  int exec(const std::string& sql) {
    // sqlite3_exec runs each statement of a semicolon-separated string in turn, which kVersion1
    // relies on to create the table and set the version in one call.
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // Gives the first column of the first row. A statement that does not compile, a result without
  // rows and a NULL all come back as an empty string, so comparing with a non-empty value also
  // catches those.
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // Finalizing a null statement does nothing, so this line serves the failed prepare too. A
    // statement left open would keep sqlite3_close from closing the connection.
    sqlite3_finalize(s);
    return out;
  }
  sqlite3* db = nullptr;
};

// The first schema, as the program wrote it at version 1.
constexpr const char* kVersion1 =
    "CREATE TABLE sessions (id INTEGER PRIMARY KEY, path TEXT NOT NULL, title TEXT NOT NULL,"
    " started INTEGER NOT NULL, day TEXT NOT NULL, seconds INTEGER NOT NULL,"
    " words INTEGER NOT NULL, chars INTEGER NOT NULL, speed INTEGER NOT NULL,"
    " position INTEGER NOT NULL, size INTEGER NOT NULL, finished INTEGER NOT NULL);"
    "PRAGMA user_version=1;";

TEST(ReadingLogDatabase, NewLogIsMadeInWalAtTheCurrentVersionAndAddsUpDaysAndBooks) {
  TempDir dir;
  const std::string path = dir.file("statistics.sqlite3");
  {
    auto opened = SqliteReadingLog::Open(path);
    // An ASSERT, as the log is dereferenced two lines on. The outcome's detail says why if there
    // is none.
    ASSERT_TRUE(opened.log) << opened.outcome.detail;
    EXPECT_TRUE(opened.outcome.ok());
    ReadingLog& log = *opened.log;
    // Two books over three days, one day skipped; "b" ends on the last day.
    EXPECT_TRUE(log.Append(session("/t/a.txt", localTime(2026, 12, 30, 9), 600, 3000)).ok());
    EXPECT_TRUE(log.Append(session("/t/b.txt", localTime(2026, 12, 30, 21), 300, 1000)).ok());
    // One minute before midnight still belongs to the 31st, and the next session, one minute after
    // midnight, to 2 January: the two sides of a day's edge.
    EXPECT_TRUE(log.Append(session("/t/a.txt", localTime(2026, 12, 31, 23, 59), 120, 500)).ok());
    EXPECT_TRUE(log.Append(session("/t/b.txt", localTime(2027, 1, 2, 0, 1), 60, 200, true)).ok());
    // The comma and the quotes in the path and the title are there for the CSV check further down.
    LoggedSession odd = session("/t/c,\"d\".txt", localTime(2027, 1, 2, 8), 30, 100);
    odd.title = "Title, with \"quotes\"";
    EXPECT_TRUE(log.Append(odd).ok());

    // Sessions of one day are added up: 600 + 300 = 900 seconds and 3000 + 1000 = 4000 words on
    // the 30th, 60 + 30 = 90 seconds on 2 January. Both ends of the range count, and 1 January,
    // without a session, gets no row.
    EXPECT_EQ(log.Days("2026-12-30", "2027-01-02"),
              (std::vector<DayFigures>{{"2026-12-30", 900, 4000, 24000, 2},
                                       {"2026-12-31", 120, 500, 3000, 1},
                                       {"2027-01-02", 90, 300, 1800, 2}}));
    EXPECT_EQ(log.Days("2026-12-31", "2027-01-01").size(), 1u);

    const std::vector<BookFigures> books = log.Books("2026-12-30", "2027-01-02");
    ASSERT_EQ(books.size(), 3u);
    EXPECT_EQ(books[0].path, "/t/c,\"d\".txt");  // the latest read first
    EXPECT_EQ(books[1].path, "/t/b.txt");
    // The two sessions of b together: 300 + 60 seconds, and below 1000 + 200 words.
    EXPECT_EQ(books[1].seconds, 360);
    EXPECT_EQ(books[1].words, 1200);
    EXPECT_EQ(books[1].percent, 100);
    EXPECT_TRUE(books[1].finished);
    EXPECT_EQ(books[2].path, "/t/a.txt");
    // 600 + 120 seconds. The percent beneath comes from position 250 of 1000.
    EXPECT_EQ(books[2].seconds, 720);
    EXPECT_EQ(books[2].percent, 25);
    EXPECT_FALSE(books[2].finished);
    EXPECT_EQ(books[2].lastRead, localTime(2026, 12, 31, 23, 59));
    // Outside the range the finished session does not count.
    EXPECT_FALSE(log.Books("2026-12-30", "2027-01-01")[0].finished);

    // The seconds are 900 + 120 + 90 = 1110 and the words 4000 + 500 + 300 = 4800. One book, b, is
    // finished, and the longest streak is the two days 30 and 31 December, as 1 January breaks it.
    const RangeTotals totals = TotalsOf(log.Days("2026-12-30", "2027-01-02"), books);
    EXPECT_EQ(totals, (RangeTotals{1110, 4800, 28800, 1, 2}));

    const std::string csv = StatisticsCsv(log.Days("2027-01-02", "2027-01-02"), {books[0]});
    // The last two columns are speeds worked out from the row: 300 words in 90 seconds make 200 a
    // minute, and 1800 characters in 90 seconds make 20 a second. Rows end in CR LF.
    EXPECT_NE(csv.find("\r\n2027-01-02,90,300,1800,2,200,20\r\n"), std::string::npos) << csv;
    // A field holding a comma or a quote is put in quotes, and each quote inside it is doubled.
    EXPECT_NE(csv.find("\r\n\"/t/c,\"\"d\"\".txt\",\"Title, with \"\"quotes\"\"\",30,"),
              std::string::npos)
        << csv;
  }
  // The log has closed at the end of the block, so this connection sees what stayed in the file.
  // WAL mode is recorded in the database itself, which is why a new connection reports it.
  Db db(path);
  EXPECT_EQ(db.text("PRAGMA user_version;"), std::to_string(SqliteReadingLog::kSchemaVersion));
  EXPECT_EQ(db.text("PRAGMA journal_mode;"), "wal");
  EXPECT_EQ(db.text("SELECT COUNT(*) FROM sessions;"), "5");
}

TEST(ReadingLogDatabase, OlderSchemaIsMigratedForwardKeepingItsRows) {
  TempDir dir;
  const std::string path = dir.file("statistics.sqlite3");
  {
    Db db(path);
    ASSERT_EQ(db.exec(kVersion1), SQLITE_OK);
    // The row's started is 0 while its day says 2026-05-01. It can count towards that day below
    // only if Days goes by the stored day and not by the start time.
    ASSERT_EQ(db.exec("INSERT INTO sessions VALUES (1, '/t/a.txt', 'a', 0, '2026-05-01', 100, 400,"
                      " 2000, 250, 10, 100, 0);"),
              SQLITE_OK);
  }
  {
    auto opened = SqliteReadingLog::Open(path);
    ASSERT_TRUE(opened.log) << opened.outcome.detail;
    EXPECT_TRUE(opened.log->Append(session("/t/a.txt", localTime(2026, 5, 1), 50, 100)).ok());
    const auto days = opened.log->Days("2026-05-01", "2026-05-01");
    ASSERT_EQ(days.size(), 1u);
    // 100 seconds from the old row and 50 from the new one: the migrated row and a fresh one add
    // up together.
    EXPECT_EQ(days[0].seconds, 150);
  }
  Db db(path);
  // The number is written out here, not taken from kSchemaVersion, so a further schema version
  // means changing this line as well.
  EXPECT_EQ(db.text("PRAGMA user_version;"), "2");
  // kVersion1 does not create sessions_day, so finding the name shows that the migration ran its
  // step and did more than raise the number.
  EXPECT_EQ(db.text("SELECT name FROM sqlite_master WHERE name='sessions_day';"), "sessions_day");
}

TEST(ReadingLogDatabase, WhatItCannotUseIsLeftUntouched) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Status expected;
  };
  const Case cases[] = {
      {"newer",
       [](const std::string& p) {
         Db db(p);
         db.exec(kVersion1);
         // This has to come after kVersion1, which itself ends by setting the version to 1. 3 is
         // one above the version that the migration test ends at.
         db.exec("PRAGMA user_version=3;");
       },
       Status::kNewer},
      {"read-only",
       [](const std::string& p) {
         {
           // The inner block closes the connection first, so SQLite has finished with the file
           // before its write permission goes.
           Db db(p);
           db.exec(kVersion1);
         }
         ::chmod(p.c_str(), 0444);
       },
       Status::kReadOnly},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(std::string(c.name) + ".sqlite3");
    c.make(path);
    const std::string before = ReadAll(path);
    auto opened = SqliteReadingLog::Open(path);
    EXPECT_FALSE(opened.log) << c.name;
    EXPECT_EQ(opened.outcome.status, c.expected) << c.name << ": " << opened.outcome.detail;
    EXPECT_EQ(ReadAll(path), before) << c.name;
    // Switching to WAL would rewrite the header of the database and put a -wal file beside it.
    // Equal bytes and no such file show that Open decided before it changed anything.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name;
  }

  // A database another program holds (in its own journal mode) is not waited for.
  const std::string held = dir.file("held.sqlite3");
  Db other(held);
  other.exec(kVersion1);
  // In the rollback journal mode of a new database an exclusive transaction shuts out readers as
  // well as writers, so Open cannot even read the version. In WAL mode readers would still get in.
  ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; INSERT INTO sessions VALUES (1, 'x', 'x', 0, 'd', 1, 1,"
                       " 1, 1, 1, 1, 0);"),
            SQLITE_OK);
  auto opened = SqliteReadingLog::Open(held);
  EXPECT_FALSE(opened.log);
  EXPECT_EQ(opened.outcome.status, Status::kLocked) << opened.outcome.detail;
  other.exec("ROLLBACK;");
}

TEST(ReadingLogDatabase, DamagedLogIsSetAsideOnceAndANewOneStarted) {
  TempDir dir;
  const std::string path = dir.file("statistics.sqlite3");
  // Plain letters in place of the header that SQLite expects at the start of a file, so this is no
  // database to it.
  const std::string garbage(8192, 'x');
  dir.write("statistics.sqlite3", garbage);
  {
    auto opened = SqliteReadingLog::Open(path);
    // A log comes back although the status is kCorrupt: a caller has to look at the log and the
    // status separately. The detail then holds the path of the copy kept, not an error text.
    ASSERT_TRUE(opened.log);
    EXPECT_EQ(opened.outcome.status, Status::kCorrupt);
    EXPECT_EQ(opened.outcome.detail, path + ".bad");
    EXPECT_TRUE(opened.log->Append(session("/t/a.txt", localTime(2026, 5, 1), 50, 100)).ok());
  }
  EXPECT_EQ(ReadAll(path + ".bad"), garbage);

  // A second damaged log with a copy kept already: both stay as they are.
  const std::string second(4096, 'y');
  // The block above has closed the new log, so its file can be overwritten.
  dir.write("statistics.sqlite3", second);
  auto opened = SqliteReadingLog::Open(path);
  // Setting this one aside would overwrite the .bad copy, so Open gives no log at all.
  EXPECT_FALSE(opened.log);
  EXPECT_EQ(opened.outcome.status, Status::kCorrupt);
  EXPECT_EQ(ReadAll(path), second);
  EXPECT_EQ(ReadAll(path + ".bad"), garbage);
}

TEST(ReadingFigures, DaysStreaksAndSpeeds) {
  EXPECT_EQ(AddDays("2024-02-28", 1), "2024-02-29");
  EXPECT_EQ(AddDays("2023-03-01", -1), "2023-02-28");
  EXPECT_EQ(AddDays("2026-12-31", 1), "2027-01-01");
  // Text that is no date comes back unchanged.
  EXPECT_EQ(AddDays("no day", 1), "no day");
  // The last day counts as one of the seven: 28 December to 3 January. With a length of 1 the
  // first day is the last one itself.
  EXPECT_EQ(LastDays("2027-01-03", 7).first, "2026-12-28");
  EXPECT_EQ(LastDays("2027-01-03", 1).first, "2027-01-03");

  const std::vector<DayFigures> days = {{"2026-12-28", 60, 10, 60, 1},
                                        {"2026-12-29", 60, 10, 60, 1},
                                        {"2026-12-31", 60, 10, 60, 1},
                                        {"2027-01-01", 60, 10, 60, 1},
                                        {"2027-01-02", 60, 10, 60, 1}};
  const auto filled = FillDays(LastDays("2027-01-03", 7), days);
  ASSERT_EQ(filled.size(), 7u);
  // 30 December had no session, so FillDays puts in a day with zero figures, and the 31st moves
  // from index 2 of the input to index 3.
  EXPECT_EQ(filled[2], (DayFigures{"2026-12-30"}));
  EXPECT_EQ(filled[3], days[2]);
  EXPECT_EQ(filled[6], (DayFigures{"2027-01-03"}));
  // 31 December to 2 January make three days. The 28th and 29th make two, and the filled-in days
  // with nothing read break a streak.
  EXPECT_EQ(TotalsOf(filled, {}).longestStreak, 3);
  EXPECT_EQ(TotalsOf(filled, {}).seconds, 300);
  EXPECT_EQ(TotalsOf({}, {}).longestStreak, 0);

  // The last argument picks the unit: 600 words in 120 seconds are 300 a minute, 3600 characters
  // in 120 seconds are 30 a second.
  EXPECT_EQ(AverageSpeed(600, 3600, 120, 0), 300);  // words per minute
  EXPECT_EQ(AverageSpeed(600, 3600, 120, 1), 30);   // characters per second
  EXPECT_EQ(AverageSpeed(600, 3600, 0, 0), 0);
}

// The reading commands write the sessions.
class ReadingLogSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    r.core.UseReadingLog(r.dir.file("statistics.sqlite3"));
    // The lambda reads the member at each call, so a test moves the clock by assigning now.
    r.core.logClock = [this] { return now; };
    // Replacing zero characters at position 0 inserts the four words before the 2000 letters,
    // which makes a text of 2019 bytes.
    text = r.dir.write("book.txt", std::string(2000, 'w').replace(0, 0, "one two three four "));
  }
  // Starts, reads `words` words and `seconds` ticks of the statistics timer,
  // and pauses.
  void readFor(int seconds, int words = 3, bool pause = true) {
    // A failed ASSERT here leaves this helper, not the test that called it.
    ASSERT_TRUE(r.core.Start());
    for (int i = 0; i < words; ++i) {
      if (r.core.Advance().kind != ReadingSession::Step::kWord) break;
      r.core.Display();
    }
    // Reading time comes from these ticks, not from real time or from now, so a test sets the
    // length of a session exactly.
    for (int i = 0; i < seconds; ++i) r.core.StatisticTimerTick();
    if (pause) r.core.Pause();
  }
  std::vector<DayFigures> days() {
    ReadingLog* log = r.core.readingLog();
    // No log gives the same empty list as a log without sessions; a test that must tell them apart
    // asks readingLog() itself.
    return log ? log->Days("2000-01-01", "2100-01-01") : std::vector<DayFigures>{};
  }

  test::Reading r;
  std::int64_t now = localTime(2027, 1, 1, 10);
  std::string text;
};

TEST_F(ReadingLogSessions, SessionsOfTwoSecondsOrMoreAreLoggedOnTheDayTheyStarted) {
  r.core.OpenText(text);
  readFor(1);  // under 2 s: not logged
  EXPECT_TRUE(days().empty());
  readFor(2);
  now = localTime(2027, 1, 1, 23, 59);  // read past midnight: counted on the day it started
  // pause = false leaves the session open, so that the clock can pass midnight before the Pause
  // below ends it.
  readFor(5, 2, false);
  now = localTime(2027, 1, 2, 0, 30);
  r.core.Pause();
  // The clock moved back: that session goes to its own day, the others stay.
  now = localTime(2026, 12, 25, 8);
  readFor(3);

  const auto d = days();
  // Days come in date order, so the session logged last stands first. The 7 seconds of 1 January
  // are 2 + 5; the session of 1 second is missing from them.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].day, "2026-12-25");
  EXPECT_EQ(d[0].seconds, 3);
  EXPECT_EQ(d[1].day, "2027-01-01");
  EXPECT_EQ(d[1].seconds, 7);
  EXPECT_EQ(d[1].sessions, 2);
  const auto books = r.core.readingLog()->Books("2000-01-01", "2100-01-01");
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].path, text);
  EXPECT_EQ(books[0].title, r.core.CurrentBook()->Title);
  EXPECT_GT(books[0].words, 0);
  EXPECT_GT(books[0].chars, 0);
  EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST_F(ReadingLogSessions, TheEndOfTheTextAndAnotherTextEndASession) {
  const std::string other = r.dir.write("other.txt", "alpha beta gamma delta ");
  r.core.OpenText(other);
  ASSERT_TRUE(r.core.Start());
  r.core.StatisticTimerTick();
  r.core.StatisticTimerTick();
  // Another text opened while reading: the first session ends, a new one begins.
  r.core.OpenText(text);
  // OpenText keeps a running reading going, so the ticks that follow belong to the new text
  // without another Start.
  ASSERT_TRUE(r.core.running());
  for (int i = 0; i < 3; ++i) r.core.StatisticTimerTick();
  // Reading on to the end closes the second session without a Pause.
  while (r.core.running()) {
    if (r.core.Advance().kind == ReadingSession::Step::kWord) r.core.Display();
  }
  const auto books = r.core.readingLog()->Books("2000-01-01", "2100-01-01");
  ASSERT_EQ(books.size(), 2u);
  // Both sessions start at the same now, so latest-first does not settle their order, and the
  // books are told apart by path.
  const BookFigures& finished = books[0].path == text ? books[0] : books[1];
  const BookFigures& left = books[0].path == text ? books[1] : books[0];
  EXPECT_EQ(finished.seconds, 3);
  EXPECT_TRUE(finished.finished);
  EXPECT_EQ(finished.percent, 100);
  EXPECT_EQ(left.path, other);
  EXPECT_EQ(left.seconds, 2);
  EXPECT_FALSE(left.finished);
}

TEST_F(ReadingLogSessions, NothingIsLoggedWithTheOptionOff) {
  r.core.ApplyOption(OptionKey::ReadingLog, 0);
  r.core.OpenText(text);
  readFor(5);
  // The session of 5 seconds was long enough to log, so the missing file is due to the option:
  // with it off the database is not even created.
  EXPECT_FALSE(std::filesystem::exists(r.core.readingLogPath()));
  r.core.ApplyOption(OptionKey::ReadingLog, 1);
  readFor(5);
  EXPECT_EQ(days().size(), 1u);
}

// A log that fails every write, as a full disk does.
class FullLog : public ReadingLog {
 public:
  Outcome Append(const LoggedSession&) override {
    // Counted so that the test can see a write tried again after one has failed.
    ++appends;
    return {Status::kFull, "database or disk is full"};
  }
  std::vector<DayFigures> Days(const std::string&, const std::string&) override { return {}; }
  std::vector<BookFigures> Books(const std::string&, const std::string&) override { return {}; }
  int appends = 0;
};

TEST_F(ReadingLogSessions, TroubleCostsTheRowAndOneBoxNeverTheReading) {
  auto full = std::make_unique<FullLog>();
  // The pointer is taken before the move, as the core owns the log from then on. It stays usable
  // while the core keeps that log.
  FullLog* log = full.get();
  r.core.UseReadingLog(std::move(full));
  r.core.OpenText(text);
  readFor(3);
  readFor(3);
  // Each session still tries its own write, but the trouble is told once.
  EXPECT_EQ(log->appends, 2);
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_NE(r.dialogs.messages[0].text.find("disk is full"), std::string::npos);
  EXPECT_GT(r.core.session().position(), 0);

  // A log from a newer program: left as it is, the reading goes on, one box.
  test::Reading again;
  const std::string path = again.dir.file("statistics.sqlite3");
  {
    Db db(path);
    db.exec(kVersion1);
    db.exec("PRAGMA user_version=7;");
  }
  const std::string before = ReadAll(path);
  again.core.UseReadingLog(path);
  again.core.OpenText(again.dir.write("t.txt", "one two three four five six "));
  // Two ticks reach the shortest length that is logged, so both runs have a row to write and could
  // each bring up a box.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(again.core.Start());
    again.core.StatisticTimerTick();
    again.core.StatisticTimerTick();
    again.core.Pause();
  }
  EXPECT_EQ(again.dialogs.messages.size(), 1u);
  EXPECT_NE(again.dialogs.messages[0].text.find("newer version"), std::string::npos);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(again.core.readingLog(), nullptr);
}

TEST_F(ReadingLogSessions, ADamagedLogIsSetAsideAndTheSessionGoesIntoANewOne) {
  const std::string path = r.core.readingLogPath();
  // SetUp has already named this path to the core, which made no file there, so the damaged file
  // is in place before the first session is logged.
  r.dir.write("statistics.sqlite3", std::string(5000, 'z'));
  r.core.OpenText(text);
  readFor(3);
  readFor(2);
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_NE(r.dialogs.messages[0].text.find(path + ".bad"), std::string::npos);
  EXPECT_EQ(ReadAll(path + ".bad"), std::string(5000, 'z'));
  ASSERT_EQ(days().size(), 1u);
  // 3 + 2 seconds: the session that came upon the damaged file is written to the new log and not
  // lost.
  EXPECT_EQ(days()[0].seconds, 5);
}

}  // namespace
}  // namespace orv
