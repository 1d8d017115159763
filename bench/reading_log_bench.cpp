// The reading log: a session written at a pause, on the window's thread,
// into a log of 100 000 sessions (ten years of daily reading); the log's
// opening at the first pause of a run (its quick check included); and the
// statistics window's queries of a year.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "large_reading_log.h"
#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"

namespace {

using namespace orv;

constexpr int kSessions = 100'000;

// One filled log for every benchmark of the run, removed at the end.
struct Log {
  Log() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-log-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    path = dir + "/statistics.sqlite3";
    bench::FillReadingLog(path, kSessions);
  }
  ~Log() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  std::string path;
};

const Log& log() {
  static Log filled;
  return filled;
}

void BM_AppendSession(benchmark::State& state) {
  // A copy, so the queries below see the ten years alone.
  const std::string copy = log().dir + "/appended.sqlite3";
  std::filesystem::copy_file(log().path, copy, std::filesystem::copy_options::overwrite_existing);
  auto opened = SqliteReadingLog::Open(copy);
  LoggedSession s;
  s.path = "/home/reader/books/a book.txt";
  s.title = "A book";
  s.started = static_cast<std::int64_t>(std::time(nullptr));
  s.day = LocalDay(s.started);
  s.seconds = 900;
  s.words = 4500;
  s.chars = 27000;
  s.speed = 250;
  s.size = 1'000'000;
  s.position = 27000;
  for (auto _ : state) benchmark::DoNotOptimize(opened.log->Append(s).ok());
}
BENCHMARK(BM_AppendSession)->Unit(benchmark::kMicrosecond);

void BM_OpenLog(benchmark::State& state) {
  for (auto _ : state) {
    auto opened = SqliteReadingLog::Open(log().path);
    benchmark::DoNotOptimize(opened.log.get());
  }
}
BENCHMARK(BM_OpenLog)->Unit(benchmark::kMillisecond);

void BM_QueryDaysAndBooks(benchmark::State& state) {
  auto opened = SqliteReadingLog::Open(log().path);
  const DayRange range = LastDays(LocalDay(static_cast<std::int64_t>(std::time(nullptr))),
                                  static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto days = opened.log->Days(range.first, range.last);
    auto books = opened.log->Books(range.first, range.last);
    benchmark::DoNotOptimize(days.size() + books.size());
  }
}
BENCHMARK(BM_QueryDaysAndBooks)->Arg(7)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
