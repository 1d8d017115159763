// The scanner over a real text of 50 MB and more, the way the reading loop
// drives it: every display step is found, and (in the second benchmark) shown;
// the third takes the steps many at a time without showing them.
// The peak resident size is reported so that its independence from the text's
// size can be seen across the sizes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "corpus.h"
#include "settings/option_keys.h"

namespace {

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

enum class Mode { kSteps, kDisplay, kUnseen };

void readThrough(benchmark::State& state, Mode mode) {
  const std::string file = orv::bench::RealTextCorpus(state.range(0) << 20);
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::ShowStatistics, 0);
  std::int64_t steps = 0;
  for (auto _ : state) {
    core.OpenText(file);
    core.Start();
    while (mode == Mode::kUnseen) {
      const auto taken = core.AdvanceUnseen(1 << 20);
      steps += taken.steps;
      if (taken.last != orv::ReadingSession::Step::kWord &&
          taken.last != orv::ReadingSession::Step::kContinue) {
        break;
      }
    }
    while (mode != Mode::kUnseen) {
      const auto step = core.Advance();
      if (step.kind == orv::ReadingSession::Step::kContinue) continue;
      if (step.kind != orv::ReadingSession::Step::kWord) break;
      ++steps;
      if (mode == Mode::kDisplay) benchmark::DoNotOptimize(core.Display());
    }
  }
  state.SetBytesProcessed(state.iterations() * core.session().fileSize());
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_ScanSteps(benchmark::State& state) {
  readThrough(state, Mode::kSteps);
}
void BM_ScanAndDisplay(benchmark::State& state) {
  readThrough(state, Mode::kDisplay);
}
// The steps taken many at a time without showing them, as orvandelle-tool
// words --count takes them.
void BM_ScanUnseen(benchmark::State& state) {
  readThrough(state, Mode::kUnseen);
}

BENCHMARK(BM_ScanSteps)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndDisplay)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanUnseen)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
