// Books: a long novel as an EPUB of more than 5 MB, made here (words of
// random letters, so that it compresses as a real one does), opened to its
// first word the first time (its text made and kept) and again (its kept
// text read), resumed at 90 %, and moved through by chapters. Two copies
// are opened in turn, since the program keeps the book it has open. The peak resident size, the
// book's sizes and its largest document are reported beside the times.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/reader_core.h"
#include "books/book_reader.h"
#include "common/user_interface.h"
#include "settings/option_keys.h"
#include "support/book_files.h"

namespace {

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Novel {
  std::string a, b;  // two copies of the same book
  std::int64_t zipBytes = 0;
  std::int64_t largestDocument = 0;
};

const Novel& novel() {
  static const Novel made = [] {
    Novel n;
    const std::string dir = "/tmp/orv-book-bench";
    std::filesystem::create_directories(dir);
    n.a = dir + "/novel-a.epub";
    n.b = dir + "/novel-b.epub";
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> letter('a', 'z'), length(2, 9), words(40, 140);
    std::vector<orv::test::EpubDocument> docs;
    std::string nav;
    constexpr int kChapters = 120;
    for (int c = 0; c < kChapters; ++c) {
      std::string body = "<h1>Chapter " + std::to_string(c + 1) + "</h1>";
      while (body.size() < 80 * 1024) {
        body += "<p>";
        for (int w = words(gen); w > 0; --w) {
          for (int l = length(gen); l > 0; --l) body += static_cast<char>(letter(gen));
          body += w % 11 == 0 ? ". " : " ";
        }
        body += "</p>\n";
      }
      std::string id = "c";
      id += std::to_string(c);
      const std::string name = id + ".xhtml";
      docs.push_back({id, name, orv::test::Xhtml("Chapter", body)});
      n.largestDocument = std::max<std::int64_t>(
          n.largestDocument, static_cast<std::int64_t>(docs.back().xhtml.size()));
      nav += "<li><a href=\"" + name + "\">Chapter " + std::to_string(c + 1) + "</a></li>";
    }
    const auto entries = orv::test::EpubEntries(docs, nav);
    orv::test::WriteZip(n.a, entries);
    std::filesystem::copy_file(n.a, n.b, std::filesystem::copy_options::overwrite_existing);
    n.zipBytes = static_cast<std::int64_t>(std::filesystem::file_size(n.a));
    return n;
  }();
  return made;
}

void report(benchmark::State& state, orv::ReaderCore& core) {
  state.counters["epub_MB"] = static_cast<double>(novel().zipBytes) / (1 << 20);
  state.counters["text_MB"] = static_cast<double>(core.session().fileSize()) / (1 << 20);
  state.counters["largest_doc_KB"] = static_cast<double>(novel().largestDocument) / 1024;
  state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024;
}

// Opening and starting until the first word is on the way.
bool firstWord(orv::ReaderCore& core) {
  if (!core.Start()) return false;
  for (;;) {
    const auto step = core.Advance();
    if (step.kind == orv::ReadingSession::Step::kWord) break;
    if (step.kind != orv::ReadingSession::Step::kContinue) return false;
  }
  core.Display();
  core.Pause();
  return true;
}

void BM_OpenBookToFirstWord(benchmark::State& state) {
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp/orv-book-bench");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::SaveOptions, 0);
  novel();
  bool flip = false;
  for (auto _ : state) {
    // The first opening: no kept text of it yet.
    state.PauseTiming();
    std::filesystem::remove_all("/tmp/orv-book-bench/books");
    state.ResumeTiming();
    flip = !flip;
    core.OpenText(flip ? novel().a : novel().b);
    if (!firstWord(core)) state.SkipWithError("no first word");
  }
  report(state, core);
}
BENCHMARK(BM_OpenBookToFirstWord)->Unit(benchmark::kMillisecond);

// Opening again, from the text kept in the books folder, as at start-up.
void BM_OpenKeptBookToFirstWord(benchmark::State& state) {
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp/orv-book-bench");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::SaveOptions, 0);
  core.OpenText(novel().a);
  core.OpenText(novel().b);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    core.OpenText(flip ? novel().a : novel().b);
    if (!firstWord(core)) state.SkipWithError("no first word");
  }
  report(state, core);
}
BENCHMARK(BM_OpenKeptBookToFirstWord)->Unit(benchmark::kMillisecond);

void BM_ResumeBookAt90Percent(benchmark::State& state) {
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp/orv-book-bench");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::SaveOptions, 0);
  core.ApplyOption(orv::OptionKey::UseHistory, 1);
  for (const std::string* file : {&novel().a, &novel().b}) {
    core.OpenText(*file);
    core.session().SetPositionBar(core.session().fileSize() * 9 / 10);
    core.Start();
    core.Pause();
  }
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    core.OpenText(flip ? novel().a : novel().b);
    if (core.session().position() < core.session().fileSize() * 9 / 10 - 1 || !firstWord(core)) {
      state.SkipWithError("not resumed at 90 %");
    }
  }
  report(state, core);
}
BENCHMARK(BM_ResumeBookAt90Percent)->Unit(benchmark::kMillisecond);

void BM_ChapterJump(benchmark::State& state) {
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp/orv-book-bench");
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::SaveOptions, 0);
  core.OpenText(novel().a);
  const int chapters = static_cast<int>(core.chapters().size());
  core.Start();
  int k = 0;
  for (auto _ : state) {
    core.GoToChapter(k);
    k = (k + 37) % chapters;
    for (;;) {
      const auto step = core.Advance();
      if (step.kind != orv::ReadingSession::Step::kContinue) break;
    }
    core.Display();
  }
  report(state, core);
}
BENCHMARK(BM_ChapterJump)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
