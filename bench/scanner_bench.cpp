// The scanner over a real text of 50 MB and more, the way the reading loop
// drives it: every display step is found, and (in the second benchmark) shown.
// The peak resident size is reported so that its independence from the text's
// size can be seen across the sizes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "corpus.h"

namespace {

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void readThrough(benchmark::State& state, bool display) {
  const std::string file = orv::bench::RealTextCorpus(state.range(0) << 20);
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp");
  core.InstallRules();
  core.InstallDefaultDelimitersIfNone();
  core.settings.ShowStatistics = false;
  std::int64_t steps = 0;
  for (auto _ : state) {
    orv::ReadingSession& s = core.session();
    s.OpenText(file);
    s.Start();
    for (;;) {
      const auto step = s.Advance();
      if (step.kind == orv::ReadingSession::Step::kContinue) continue;
      if (step.kind != orv::ReadingSession::Step::kWord) break;
      ++steps;
      if (display) benchmark::DoNotOptimize(s.Display());
    }
  }
  state.SetBytesProcessed(state.iterations() * core.session().fileSize());
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_ScanSteps(benchmark::State& state) { readThrough(state, false); }
void BM_ScanAndDisplay(benchmark::State& state) { readThrough(state, true); }

BENCHMARK(BM_ScanSteps)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndDisplay)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
