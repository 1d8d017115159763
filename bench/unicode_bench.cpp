// The scanner over the same real text stored as UTF-8 and in its language's
// Windows code page, side by side: a Cyrillic text (Russian and Ukrainian,
// nearly every letter two bytes in UTF-8) and a Western one (German and
// English, mostly ASCII), each repeated to 50 MB of UTF-8. Every display step
// is found as the reading loop finds it, and (Unseen) the steps are taken many
// at a time as orvandelle-tool words --count takes them. The 8-bit text is
// read through the language's built-in Windows table, the UTF-8 text through
// its "UTF-8" table; the ratio of the two is the cost of reading UTF-8.
// BM_DecodeUtf8 decodes the UTF-8 texts alone, once through each path of the
// decoder this processor runs; every label names the path measured (the
// reading takes the fastest, printed as utf8_path in the context).

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "engine/unicode_text.h"
#include "settings/option_keys.h"
#include "tables/code_pages.h"
#include "tables/table_registry.h"

namespace {

struct Corpus {
  const char* name;
  const char* files[2];
  const char* language;  // the table file
  const char* codePage;  // iconv's name of its Windows code page
};

constexpr Corpus kCorpora[] = {
    {"cyrillic", {"russian.txt", "ukrainian.txt"}, "Russian.data", "CP1251"},
    {"western", {"german.txt", "english.txt"}, "Latin1.data", "CP1252"},
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string toCodePage(const std::string& utf8, const char* page) {
  iconv_t cd = iconv_open(page, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv knows no ") + page);
  std::string out(utf8.size(), '\0');
  char* src = const_cast<char*>(utf8.data());
  std::size_t srcLeft = utf8.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("not in the code page");
  out.resize(out.size() - dstLeft);
  return out;
}

// The corpus's text in UTF-8 or in its code page, repeated until the UTF-8
// form holds 50 MB; made once in the temporary folder.
std::string corpusFile(const Corpus& c, bool utf8) {
  namespace fs = std::filesystem;
  const fs::path out = fs::temp_directory_path() /
                       (std::string("orv-unicode-") + c.name + (utf8 ? "-utf8" : "-8bit") + ".txt");
  std::error_code ec;
  if (fs::exists(out, ec)) return out.string();
  std::string text;
  for (const char* f : c.files) text += readFile(fs::path(ORV_FIXTURES_DIR) / "texts" / f);
  const std::size_t copies = (std::size_t{50} << 20) / text.size() + 1;
  const std::string sample = utf8 ? text : toCodePage(text, c.codePage);
  const fs::path tmp = out.string() + ".part";
  {
    std::ofstream o(tmp, std::ios::binary);
    for (std::size_t k = 0; k < copies; ++k)
      o.write(sample.data(), static_cast<std::streamsize>(sample.size()));
  }
  fs::rename(tmp, out);
  return out.string();
}

std::string programDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// range(0): the corpus; range(1): 1 UTF-8, 0 the code page; range(2): 1 unseen.
void BM_ReadText(benchmark::State& state) {
  const Corpus& c = kCorpora[state.range(0)];
  const bool utf8 = state.range(1) != 0;
  const bool unseen = state.range(2) != 0;
  const std::string file = corpusFile(c, utf8);
  orv::SilentDialogs dialogs;
  orv::ReaderCore core(dialogs, "/tmp");
  core.StartUp({std::nullopt, false, false});
  core.tables().LoadLanguageFile(programDir() + "/" + c.language);
  core.ApplyOption(orv::OptionKey::ShowStatistics, 0);
  core.ApplyOption(orv::OptionKey::DetectTable, 0);
  const std::string table = utf8 ? std::string(orv::kUnicodeTableName)
                                 : "Windows codepage (" + std::string(c.language) + ")";
  std::int64_t steps = 0;
  for (auto _ : state) {
    core.OpenText(file);
    core.SelectTableByName(table);
    core.Start();
    while (unseen) {
      const auto taken = core.AdvanceUnseen(1 << 20);
      steps += taken.steps;
      if (taken.last != orv::ReadingSession::Step::kWord &&
          taken.last != orv::ReadingSession::Step::kContinue) {
        break;
      }
    }
    while (!unseen) {
      const auto step = core.Advance();
      if (step.kind == orv::ReadingSession::Step::kContinue) continue;
      if (step.kind != orv::ReadingSession::Step::kWord) break;
      ++steps;
    }
  }
  state.SetLabel(std::string(c.name) +
                 (utf8 ? std::string(" UTF-8 ") + orv::Utf8PathName(orv::FastestUtf8Path())
                       : std::string(" 8-bit")) +
                 (unseen ? " unseen" : ""));
  state.SetBytesProcessed(state.iterations() * core.session().fileSize());
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

// On a busy machine the fastest of several runs is the steadiest figure.
BENCHMARK(BM_ReadText)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

// range(0): the corpus; range(1): the path (its place in Utf8Paths()).
void BM_DecodeUtf8(benchmark::State& state) {
  const Corpus& c = kCorpora[state.range(0)];
  const std::vector<orv::Utf8Path> paths = orv::Utf8Paths();
  if (static_cast<std::size_t>(state.range(1)) >= paths.size()) {
    state.SkipWithError("this processor does not run the path");
    return;
  }
  const orv::Utf8Path path = paths[static_cast<std::size_t>(state.range(1))];
  std::ifstream in(corpusFile(c, true), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  orv::UnicodeKeyMap map;
  orv::BuildUnicodeKeyMap(c.name == std::string("cyrillic") ? 1251 : 1252, map);
  // Blocks as the text source's default buffer takes them.
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<unsigned char> keys(kBlock + 64);
  std::vector<char32_t> codes(kBlock + 64);
  std::vector<unsigned char> widths(kBlock + 64);
  std::size_t chars = 0;
  for (auto _ : state) {
    orv::UnicodeDecoder decoder;
    decoder.UsePath(path);
    decoder.Restart(orv::UnicodeForm::kUtf8, 0, false);
    chars = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min(kBlock, text.size() - at);
      const auto r =
          decoder.Decode(reinterpret_cast<const unsigned char*>(text.data()) + at, n,
                         at + n == text.size(), map, keys.data(), codes.data(), widths.data());
      chars += r.chars;
      at += r.used == 0 ? n : r.used;
      benchmark::DoNotOptimize(keys.data());
    }
  }
  state.SetLabel(std::string(c.name) + " " + orv::Utf8PathName(path));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_DecodeUtf8)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("utf8_path", orv::Utf8PathName(orv::FastestUtf8Path()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
