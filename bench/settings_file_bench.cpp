// Reading and writing a large settings file: 10 000 library books (a third of
// them shared with the history) and 1 000 songs. A pause writes the whole file,
// so the write must stay well below a frame; the read runs at start-up.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/reader_core.h"
#include "common/file_replace.h"
#include "common/user_interface.h"
#include "fixture_check.h"
#include "large_library.h"
#include "settings/reading_history.h"
#include "settings/settings_file.h"

namespace {

using namespace orv;

std::string benchPath() {
  return (std::filesystem::temp_directory_path() / "orv-bench-ov.ini").string();
}

void BM_WriteSettingsFile(benchmark::State& state) {
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  bench::FillLargeLibrary(core);
  const std::string path = benchPath();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string data = core.FormatSettings();
    bytes = data.size();
    if (!ReplaceFileAtomically(path, data)) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMillisecond);

// The text alone, without the file system: what the write costs the CPU.
void BM_FormatSettingsFile(benchmark::State& state) {
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  bench::FillLargeLibrary(core);
  for (auto _ : state) benchmark::DoNotOptimize(core.FormatSettings());
}
BENCHMARK(BM_FormatSettingsFile)->Unit(benchmark::kMillisecond);

// The large library's settings file, written where benchPath() says.
std::string writeLargeSettingsFile() {
  const std::string path = benchPath();
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  bench::FillLargeLibrary(core);
  bench::MustHold(ReplaceFileAtomically(path, core.FormatSettings()), "the settings file");
  return path;
}

void BM_ReadSettingsFile(benchmark::State& state) {
  const std::string path = writeLargeSettingsFile();
  for (auto _ : state) {
    // As at start-up: a fresh state with its history category, then the file.
    SilentDialogs dialogs;
    ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
    core.InstallRules();
    SettingsModel model = core.settingsModel();
    const auto r = ReadSettingsFile(path, model);
    if (r.status != SettingsReadResult::kComplete || core.library().count() != 21) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(core.library().history()->count());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMillisecond);

// The two halves of the read: taking the file apart (the part that runs
// ahead on a thread at start-up) and putting it into a fresh state.
void BM_ParseSettingsFile(benchmark::State& state) {
  const std::string path = writeLargeSettingsFile();
  for (auto _ : state) {
    auto parsed = ParseSettingsFile(path, DateOrder::kDayFirst);
    if (!parsed || parsed->status != SettingsReadResult::kComplete)
      state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(parsed);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ParseSettingsFile)->Unit(benchmark::kMillisecond);

void BM_ApplyParsedSettings(benchmark::State& state) {
  const std::string path = writeLargeSettingsFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto parsed = ParseSettingsFile(path, DateOrder::kDayFirst);
    SilentDialogs dialogs;
    auto core =
        std::make_unique<ReaderCore>(dialogs, std::filesystem::temp_directory_path().string());
    core->InstallRules();
    SettingsModel model = core->settingsModel();
    state.ResumeTiming();
    const auto r = ApplyParsedSettings(*parsed, model);
    if (r.status != SettingsReadResult::kComplete) state.SkipWithError("apply failed");
    state.PauseTiming();
    core.reset();
    parsed.reset();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ApplyParsedSettings)->Unit(benchmark::kMillisecond);

// A history of 300 000 records, each file opened once: the write, and the
// start-up's part of it (the reading and the file menu's entries). Both must
// grow with the history in a straight line.
void fillHistory(ReaderCore& core, int records) {
  core.StartUp({std::nullopt, false, false});
  TCategory* history = core.library().history();
  for (int i = 0; i < records; ++i) {
    TBook* b = core.library().makeBook();
    b->FileName = "/home/reader/books/shelf " + std::to_string(i % 97) + "/book " +
                  std::to_string(i) + ".txt";
    b->Title = "book " + std::to_string(i) + ".txt";
    b->Comment = "Created: 01.02.2024 10:11:12";
    b->Size = 100000 + i;
    b->Position = i;
    b->Speed = 250;
    b->LastOpened = DateTime{2024, 2, 1, 10, 11, 12};
    history->append(b);
  }
}

void BM_WriteHugeHistory(benchmark::State& state) {
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  fillHistory(core, static_cast<int>(state.range(0)));
  const std::string path = benchPath();
  for (auto _ : state) {
    if (!ReplaceFileAtomically(path, core.FormatSettings())) state.SkipWithError("write failed");
  }
  state.counters["records"] = static_cast<double>(state.range(0));
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteHugeHistory)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_StartUpWithHugeHistory(benchmark::State& state) {
  const std::string path = benchPath();
  {
    SilentDialogs dialogs;
    ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
    fillHistory(core, static_cast<int>(state.range(0)));
    bench::MustHold(ReplaceFileAtomically(path, core.FormatSettings()), "the settings file");
  }
  for (auto _ : state) {
    SilentDialogs dialogs;
    ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
    core.StartUp({path, false, false});
    if (core.library().history()->count() != static_cast<std::size_t>(state.range(0)) ||
        core.history().FileMenu().size() != static_cast<std::size_t>(state.range(0)) + 3) {
      state.SkipWithError("read failed");
    }
  }
  state.counters["records"] = static_cast<double>(state.range(0));
  std::remove(path.c_str());
}
BENCHMARK(BM_StartUpWithHugeHistory)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
