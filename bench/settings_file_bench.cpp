// Reading and writing a large settings file: 10 000 library books (a third of
// them shared with the history) and 1 000 songs. A pause writes the whole file,
// so the write must stay well below a frame; the read runs at start-up.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "settings/settings_file.h"

namespace {

using namespace orv;

void fill(ReaderCore& core) {
  core.InstallRules();
  core.InstallDefaultDelimitersIfNone();
  TLibrary& lib = core.library;
  for (int c = 0; c < 20; ++c) lib.appendCategory("Category " + std::to_string(c));
  for (int i = 0; i < 10000; ++i) {
    TBook* b = lib.makeBook();
    b->FileName = "/home/reader/books/author " + std::to_string(i % 300) + "/book number " +
                  std::to_string(i) + ".txt";
    b->Title = "book number " + std::to_string(i);
    b->Comment = "Created: 05.03.2024 10:11:12";
    b->Size = 100000 + i;
    b->Position = i * 7;
    b->Speed = 250 + i % 500;
    b->ReadTime = i % 4000;
    b->Coding = "Windows-1251";
    b->LastOpened = DateTime{2024, 3, 1 + i % 28, i % 24, i % 60, i % 60};
    if (i % 3 == 0) lib.history()->append(b);
    lib.at(1 + static_cast<std::size_t>(i % 20))->append(b);
  }
  for (int i = 0; i < 1000; ++i) {
    TSong s = MakeSong("/home/reader/music/album " + std::to_string(i % 50) + "/track " +
                       std::to_string(i) + ".mp3");
    s.FileSize = 4700000 + i;
    s.Length = 180000 + i;
    core.playlist.Append(s, s.Title);
  }
}

std::string benchPath() {
  return (std::filesystem::temp_directory_path() / "orv-bench-ov.ini").string();
}

void BM_WriteSettingsFile(benchmark::State& state) {
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  fill(core);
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
  fill(core);
  for (auto _ : state) benchmark::DoNotOptimize(core.FormatSettings());
}
BENCHMARK(BM_FormatSettingsFile)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFile(benchmark::State& state) {
  const std::string path = benchPath();
  {
    SilentDialogs dialogs;
    ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
    fill(core);
    ReplaceFileAtomically(path, core.FormatSettings());
  }
  for (auto _ : state) {
    // As at start-up: a fresh state with its history category, then the file.
    SilentDialogs dialogs;
    ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
    core.InstallRules();
    SettingsModel model = core.settingsModel();
    const auto r = ReadSettingsFile(path, model);
    if (r.status != SettingsReadResult::kComplete || core.library.count() != 21) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(core.library.history()->count());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
