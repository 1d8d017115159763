// orvandelle-tool stats: the reading log's figures per day and per book, the
// same the statistics window shows, so the log is the user's own data.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "commands.h"
#include "common/file_locations.h"
#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"
#include "tool_context.h"

namespace orv::tool {

namespace {

// Prints the reading log's figures for a run of days, as tab-separated tables with a total line or
// as CSV. RunStats reads the options first, so a bad one ends with 2 through usage() before a log
// is opened; a log that cannot be opened ends with 1. The day and book figures are then queried
// over the same range, and both output forms are made from those two lists.
int usage(const char* message) {
  std::fprintf(stderr, "orvandelle-tool stats: %s\n", message);
  return 2;
}

}  // namespace

int RunStats(int argc, char** argv) {
  int days = 30;
  bool csv = false;
  std::string logPath;
  std::string today = LocalDay(static_cast<std::int64_t>(std::time(nullptr)));
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its own branch and ends up in the final
    // else as incomplete.
    const bool hasValue = i + 1 < argc;
    if (arg == "--csv") {
      csv = true;
    } else if (arg == "--days" && hasValue) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // Text after the number, as in "12x", leaves end on a character other than the terminator.
      // An empty value parses as 0 and an overflowing one as the largest long, so the range check
      // refuses both, and the cast to int cannot lose anything.
      if (*end || n < 1 || n > 100000) return usage("--days takes a number of days from 1 on");
      days = static_cast<int>(n);
    } else if (arg == "--log" && hasValue) {
      logPath = argv[++i];
    } else if (arg == "--today" && hasValue) {
      today = argv[++i];
      // A day must come back unchanged when moved by 0 and must change when moved by 1; the second
      // test catches text that AddDays returns as it is.
      if (AddDays(today, 0) != today || AddDays(today, 1) == today) {
        return usage("--today takes a day as YYYY-MM-DD");
      }
    } else {
      // The joined string is a temporary that lives until usage() has returned, so its c_str()
      // stays valid while it is printed.
      return usage(("unknown or incomplete option " + arg + " (see --help)").c_str());
    }
  }
  // Without --log, the log is looked for beside the settings file.
  if (logPath.empty()) {
    const FileLocations where = ResolveFileLocations(ToolDirectory());
    logPath =
        (std::filesystem::path(where.settingsFile).parent_path() / "statistics.sqlite3").string();
  }
  SqliteReadingLog::Opened opened = SqliteReadingLog::OpenForReading(logPath);
  if (!opened.log) {
    std::fprintf(stderr, "orvandelle-tool stats: cannot read %s (%s)\n", logPath.c_str(),
                 opened.outcome.detail.c_str());
    return 1;
  }
  // The range includes today: 3 days up to 2026-03-10 start at 2026-03-08.
  const DayRange range = LastDays(today, days);
  const std::vector<DayFigures> dayFigures = opened.log->Days(range.first, range.last);
  const std::vector<BookFigures> books = opened.log->Books(range.first, range.last);
  if (csv) {
    const std::string text = StatisticsCsv(dayFigures, books);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::printf("DAY\tSECONDS\tWORDS\tCHARS\tSESSIONS\tWORDS/MIN\tCHARS/SEC\n");
  for (const DayFigures& d : dayFigures) {
    std::printf("%s\t%lld\t%lld\t%lld\t%d\t%lld\t%lld\n", d.day.c_str(),
                static_cast<long long>(d.seconds), static_cast<long long>(d.words),
                static_cast<long long>(d.chars), d.sessions,
                static_cast<long long>(AverageSpeed(d.words, d.chars, d.seconds, 0)),
                static_cast<long long>(AverageSpeed(d.words, d.chars, d.seconds, 1)));
  }
  std::printf(
      "\nFILE\tTITLE\tSECONDS\tWORDS\tCHARS\tWORDS/MIN\tCHARS/SEC\tPERCENT\tLAST READ\t"
      "FINISHED\n");
  for (const BookFigures& b : books) {
    std::printf("%s\t%s\t%lld\t%lld\t%lld\t%lld\t%lld\t%d\t%s\t%d\n", b.path.c_str(),
                b.title.c_str(), static_cast<long long>(b.seconds), static_cast<long long>(b.words),
                static_cast<long long>(b.chars),
                static_cast<long long>(AverageSpeed(b.words, b.chars, b.seconds, 0)),
                static_cast<long long>(AverageSpeed(b.words, b.chars, b.seconds, 1)), b.percent,
                LocalDay(b.lastRead).c_str(), b.finished ? 1 : 0);
  }
  const RangeTotals t = TotalsOf(dayFigures, books);
  std::printf("\nTOTAL\t%lld seconds\t%lld words\t%d books finished\t%d days longest streak\n",
              static_cast<long long>(t.seconds), static_cast<long long>(t.words), t.booksFinished,
              t.longestStreak);
  return 0;
}

}  // namespace orv::tool
