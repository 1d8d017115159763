// The reading aids over a real text of 100 MB: one sentence back and forward,
// one word back, and the text around a word on a pause, each from a word
// anywhere in the text (sixteen places spread over it, in turns). The slowest
// of the runs is reported beside the mean (max_ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "corpus.h"
#include "settings/option_keys.h"

namespace {

enum class Aid { kSentenceBack, kSentenceForward, kWordBack, kContext };

void runAid(benchmark::State& state, Aid aid) {
  const std::string file = orv::bench::RealTextCorpus(state.range(0) << 20);
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::ContextOnPause, aid == Aid::kContext ? 1 : 0);
  core.OpenText(file);
  orv::ReadingSession& session = core.session();
  const std::int64_t size = session.fileSize();
  std::int64_t turn = 0;
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t at = size / 17 * (1 + turn++ % 16);
    session.MoveToWord(at);
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    bool moved = true;
    switch (aid) {
      case Aid::kSentenceBack:
        moved = session.StepSentences(-1);
        break;
      case Aid::kSentenceForward:
        moved = session.StepSentences(1);
        break;
      case Aid::kWordBack:
        moved = session.StepWords(-1);
        break;
      case Aid::kContext:
        session.UpdateContext();
        moved = session.context().shown;
        break;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    slowest = std::max(slowest, took.count());
    if (!moved) state.SkipWithError("the aid found nothing");
  }
  state.counters["max_ms"] = slowest;
}

void BM_SentenceBack(benchmark::State& state) {
  runAid(state, Aid::kSentenceBack);
}
void BM_SentenceForward(benchmark::State& state) {
  runAid(state, Aid::kSentenceForward);
}
void BM_WordBack(benchmark::State& state) {
  runAid(state, Aid::kWordBack);
}
void BM_ContextOnPause(benchmark::State& state) {
  runAid(state, Aid::kContext);
}

BENCHMARK(BM_SentenceBack)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SentenceForward)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordBack)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContextOnPause)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
