// orvandelle-tool stats over a reading log the program wrote.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// Runs the built tool as a separate process on a log written through SqliteReadingLog, and
// compares its complete output and exit status with figures worked out by hand. The test stores
// ten days of sessions in a temporary folder, and tool() collects what the process prints into a
// ToolRun. A status of -1 means the pipe could not be opened or the process did not exit normally.
struct ToolRun {
  int status = -1;
  std::string out;
};

// The command passes through a shell, so a path with spaces would split unless the caller quotes
// it.
ToolRun tool(const std::string& arguments) {
  ToolRun r;
  const std::string command = std::string(ORV_TOOL) + " stats " + arguments + " 2>/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::int64_t noonOf(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // A negative value lets mktime work out whether daylight saving applies on that day.
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

TEST(ToolStats, PrintsTheDaysAndBooksOfTheRange) {
  test::TempDir dir;
  const std::string path = dir.file("statistics.sqlite3");
  {
    // The enclosing block destroys the log object before the tool opens the same file.
    auto opened = SqliteReadingLog::Open(path);
    ASSERT_TRUE(opened.log);
    for (int day = 1; day <= 10; ++day) {
      LoggedSession s;
      s.path = day % 2 ? "/books/odd.txt" : "/books/even.txt";
      s.title = day % 2 ? "Odd" : "Even";
      s.started = noonOf(2026, 3, day);
      s.day = LocalDay(s.started);
      // Time and counts grow together, so the speeds stay constant: day 8 has 2000 words in 480
      // seconds, 250 a minute.
      s.seconds = 60 * day;
      s.words = 250 * day;
      s.chars = 1500 * day;
      s.size = 100000;
      s.position = 1000 * day;
      s.finished = day == 9;
      ASSERT_TRUE(opened.log->Append(s).ok());
    }
  }
  // Three days ending on the 10th cover the 8th to the 10th. The even book gets 480 + 600 = 1080
  // seconds and stands at 10000 of 100000, 10 percent; the odd one, finished on the 9th, shows
  // 100.
  const ToolRun plain = tool("--log " + path + " --today 2026-03-10 --days 3");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out,
            "DAY\tSECONDS\tWORDS\tCHARS\tSESSIONS\tWORDS/MIN\tCHARS/SEC\n"
            "2026-03-08\t480\t2000\t12000\t1\t250\t25\n"
            "2026-03-09\t540\t2250\t13500\t1\t250\t25\n"
            "2026-03-10\t600\t2500\t15000\t1\t250\t25\n"
            "\nFILE\tTITLE\tSECONDS\tWORDS\tCHARS\tWORDS/MIN\tCHARS/SEC\tPERCENT\tLAST READ\t"
            "FINISHED\n"
            "/books/even.txt\tEven\t1080\t4500\t27000\t250\t25\t10\t2026-03-10\t0\n"
            "/books/odd.txt\tOdd\t540\t2250\t13500\t250\t25\t100\t2026-03-09\t1\n"
            "\nTOTAL\t1620 seconds\t6750 words\t1 books finished\t3 days longest streak\n");

  const ToolRun csv = tool("--csv --log " + path + " --today 2026-03-01 --days 1");
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out,
            "day,seconds,words,characters,sessions,words per minute,chars per second\r\n"
            "2026-03-01,60,250,1500,1,250,25\r\n"
            "\r\nfile,title,seconds,words,characters,words per minute,chars per second,percent,"
            "last read,finished\r\n"
            "/books/odd.txt,Odd,60,250,1500,250,25,1,2026-03-01,0\r\n");

  // Nothing is made where there is no log; bad options are refused.
  EXPECT_EQ(tool("--log " + dir.file("none.sqlite3")).status, 1);
  EXPECT_FALSE(std::ifstream(dir.file("none.sqlite3")));
  EXPECT_EQ(tool("--days 0 --log " + path).status, 2);
  EXPECT_EQ(tool("--today 2026-02-30 --log " + path).status, 2);
}

}  // namespace
}  // namespace orv
