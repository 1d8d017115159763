// Merging the reading history of two settings files of N records each: the
// same books in other folders on the second machine, half of them read
// further there. Each run starts from the two files as written.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/reader_core.h"
#include "common/file_replace.h"
#include "common/file_system.h"
#include "common/user_interface.h"
#include "fixture_check.h"
#include "settings/history_sync.h"

namespace {

using namespace orv;

// Builds one machine's settings text in memory, through a core of its own. Title, size and the
// path below the folder depend on the index alone, so record i is the same book in both texts.
std::string historyFile(int records, const std::string& folder, int day) {
  SilentDialogs dialogs;
  ReaderCore core(dialogs, std::filesystem::temp_directory_path().string());
  core.StartUp({std::nullopt, false, false});
  TCategory* history = core.library().history();
  for (int i = 0; i < records; ++i) {
    TBook* b = core.library().makeBook();
    b->FileName =
        folder + "/shelf " + std::to_string(i % 97) + "/book " + std::to_string(i) + ".txt";
    b->Title = "book " + std::to_string(i) + ".txt";
    b->Comment = "Created: 01.02.2024 10:11:12";
    b->Size = 100000 + i;
    // With day 2, record 5 gets position 15 and 2 February, record 4 position 12 and 1 February;
    // with day 1 they get 5 and 4, both on 1 February. Only odd records thus carry a later date in
    // the second text.
    b->Position = i * (day == 1 ? 1 : 3);
    b->Speed = 250;
    b->LastOpened = DateTime{2024, 2, i % 2 ? day : 1, 10, 11, 12};
    history->append(b);
  }
  return core.FormatSettings();
}

void BM_SynchronizeTwoFiles(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path();
  const std::string a = (dir / "orv-bench-sync-a.ini").string();
  const std::string b = (dir / "orv-bench-sync-b.ini").string();
  const std::string textA = historyFile(records, "/home/desk/books", 1);
  const std::string textB = historyFile(records, "/home/laptop/Books", 2);
  int updated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The texts are made once and put back here with the clock stopped, so no iteration merges
    // what an earlier one left in the files.
    bench::MustHold(ReplaceFileAtomically(a, textA), "the first settings file");
    bench::MustHold(ReplaceFileAtomically(b, textB), "the second settings file");
    state.ResumeTiming();
    HistorySyncInput in;
    in.files = {a, b};
    const HistorySyncResult r = SynchronizeHistory(in, RealFileSystem());
    updated = r.updated;
    // A merge that passed over a file would look fast, so both must count as processed.
    if (r.processed != 2 || !r.skipped.empty()) state.SkipWithError("merge failed");
  }
  state.counters["records"] = records;
  state.counters["updated"] = updated;
  for (const std::string& f : {a, b}) {
    std::remove(f.c_str());
    std::remove((f + ".lock").c_str());
  }
}
BENCHMARK(BM_SynchronizeTwoFiles)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
