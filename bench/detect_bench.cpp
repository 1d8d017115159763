// One table detection on a large file, through the shipped Russian tables.
// The trials stop once the most frequent counted code reaches the sampling
// limit, so the time must stay flat as the file grows past that point.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "localization/message_catalogue.h"
#include "tables/table_registry.h"

namespace {

std::string exeDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// A text of `bytes` bytes in code page 866 whose letters follow the language's
// own frequency data, with blanks and line ends between words.
std::string makeText(const orv::TCoding& frequency, std::size_t bytes) {
  std::vector<double> weights(256, 0.0);
  for (int c = 128; c < 256; ++c) {
    if (frequency.entries[c] != orv::kIgnoreCode) weights[c] = frequency.entries[c];
  }
  std::mt19937 random(42);
  std::discrete_distribution<int> letter(weights.begin(), weights.end());
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) {
    const int length = 2 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(letter(random)));
    text.push_back(random() % 12 == 0 ? '\n' : ' ');
  }
  text.resize(bytes);
  return text;
}

// The Russian tables with their frequency data, loaded as the program loads
// them, and a scratch file for the text to detect.
struct RussianTables {
  RussianTables() {
    settings.Language = "Russian.data";
    tables.LoadLanguage();
  }
  orv::ReaderSettings settings;
  orv::MessageCatalogue messages;
  orv::SilentDialogs dialogs;
  orv::TableRegistry tables{settings, messages, dialogs, exeDir()};
  const std::string path =
      (std::filesystem::temp_directory_path() / ("orv-bench-" + std::to_string(getpid()))).string();
};

void BM_DetectFileTable(benchmark::State& state) {
  RussianTables r;
  orv::TableRegistry& tables = r.tables;
  const std::string& path = r.path;
  if (!tables.frequency()) {
    state.SkipWithError("Russian.data with frequency data is not beside the benchmark");
    return;
  }
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::ofstream(path, std::ios::binary) << makeText(*tables.frequency(), size);
  tables.SelectTable(1);
  for (auto _ : state) {
    tables.DetectFileTable(path);
    benchmark::DoNotOptimize(tables.current());
  }
  state.counters["file_bytes"] = static_cast<double>(size);
  state.SetLabel(tables.current()->name);
  std::filesystem::remove(path);
}
BENCHMARK(BM_DetectFileTable)
    ->Arg(20 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMicrosecond);

// A text without letters the frequency data counts (plain ASCII) never reaches
// the sampling limit: the sample size ends the trials, so the time must stay
// flat here too.
void BM_DetectAsciiText(benchmark::State& state) {
  RussianTables r;
  orv::TableRegistry& tables = r.tables;
  const std::string& path = r.path;
  if (!tables.frequency()) {
    state.SkipWithError("Russian.data with frequency data is not beside the benchmark");
    return;
  }
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  {
    std::ofstream out(path, std::ios::binary);
    const std::string sentence = "Reading one word at a time, the eyes stay still. ";
    for (std::size_t n = 0; n < size; n += sentence.size()) out << sentence;
  }
  for (auto _ : state) {
    tables.DetectFileTable(path);
    benchmark::DoNotOptimize(tables.current());
  }
  state.counters["file_bytes"] = static_cast<double>(size);
  std::filesystem::remove(path);
}
BENCHMARK(BM_DetectAsciiText)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
