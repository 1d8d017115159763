// Any bytes as a text, read to the end twice: once with the cache the
// program is used with (CacheBufferSize 1000) and once with a cache of 1 to 16
// bytes, so that every block boundary falls somewhere inside a word, a tag or
// a run of delimiters. Every display step must come out the same: its kind,
// its extra wait, its wait, the three texts and the position. The first bytes
// choose the options:
//   0  the small cache: 1 + (byte % 16)
//   1  MinLength (signed)        2  MaxLength (signed)
//   3  bit 0: MultipleDelimiters; bits 1-4: the rules Hyphens, Underscores,
//      Emdashes and HTMLTags; bit 5: read through the Russian "UTF-8" table
// and the rest is the text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/reader_core.h"
#include "settings/option_keys.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "tables/table_registry.h"

namespace {

constexpr std::size_t kHeader = 4;

struct Step {
  int kind;
  std::int64_t extraWaitMs;
  std::int64_t waitMs;
  std::string before, main, after;
  std::int64_t position;
  bool operator==(const Step&) const = default;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_scanner_cache: %s\n", what);
    __builtin_trap();
  }
}

std::vector<Step> ReadAll(const orv::test::TempDir& dir, const std::string& text,
                          const std::uint8_t* header, std::int32_t cache, std::int64_t maxSteps) {
  orv::test::ScriptedDialogs dialogs;
  orv::ReaderCore core(dialogs, dir.path());
  core.StartUp({std::nullopt, false, false});
  core.ApplyOption(orv::OptionKey::CacheBufferSize, cache);
  core.ApplyOption(orv::OptionKey::MinLength, static_cast<std::int8_t>(header[1]));
  core.ApplyOption(orv::OptionKey::MaxLength, static_cast<std::int8_t>(header[2]));
  const unsigned switches = header[3];
  core.ApplyOption(orv::OptionKey::MultipleDelimiters, (switches & 1) ? 1 : 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto key =
        static_cast<orv::OptionKey>(static_cast<std::size_t>(orv::OptionKey::Hyphens) + i);
    core.ApplyOption(key, (switches >> (i + 1)) & 1 ? 1 : 0);
  }
  if (switches & 32) {
    core.tables().LoadLanguageFile(ORV_DATA_DIR "/Russian.data");
    core.ApplyOption(orv::OptionKey::DetectTable, 0);
  }
  bool started = core.OpenText(text);
  if (switches & 32) core.SelectTableByName("UTF-8");
  started = started && core.Start();
  Check(started, "the text did not open and start");
  Check(core.session().text().cacheSize() == cache, "the cache is not the one set");
  std::vector<Step> steps;
  for (std::int64_t i = 0; i < maxSteps; ++i) {
    const auto step = core.Advance();
    // A slice that used its budget depends on nothing the cache changes,
    // but it is no display step: only the steps themselves are compared.
    if (step.kind == orv::ReadingSession::Step::kContinue) continue;
    Step s{step.kind, step.extraWaitMs, 0, {}, {}, {}, 0};
    if (step.kind == orv::ReadingSession::Step::kWord) s.waitMs = core.Display();
    orv::ReadingSession& session = core.session();
    const orv::ReaderLabels& labels = session.labels();
    s.before = labels.WordBefore;
    s.main = labels.MainWord;
    s.after = labels.WordAfter;
    s.position = session.position();
    steps.push_back(std::move(s));
    if (step.kind != orv::ReadingSession::Step::kWord) return steps;
  }
  Check(false, "the reading did not end");
  return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  static const orv::test::TempDir dir;
  const std::string_view body(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const std::string text = dir.write("text.txt", body);
  const std::int64_t maxSteps = 4 * static_cast<std::int64_t>(body.size()) + 64;
  const auto small = static_cast<std::int32_t>(1 + data[0] % 16);
  const std::vector<Step> reference = ReadAll(dir, text, data, 1000, maxSteps);
  const std::vector<Step> tiny = ReadAll(dir, text, data, small, maxSteps);
  for (std::size_t i = 0; i < reference.size() && i < tiny.size(); ++i) {
    if (reference[i] == tiny[i]) continue;
    std::fprintf(stderr,
                 "fuzz_scanner_cache: step %zu differs with a cache of %d bytes\n"
                 "  1000: kind %d extra %lld wait %lld position %lld main \"%s\"\n"
                 "  %4d: kind %d extra %lld wait %lld position %lld main \"%s\"\n",
                 i, small, reference[i].kind, static_cast<long long>(reference[i].extraWaitMs),
                 static_cast<long long>(reference[i].waitMs),
                 static_cast<long long>(reference[i].position), reference[i].main.c_str(), small,
                 tiny[i].kind, static_cast<long long>(tiny[i].extraWaitMs),
                 static_cast<long long>(tiny[i].waitMs), static_cast<long long>(tiny[i].position),
                 tiny[i].main.c_str());
    __builtin_trap();
  }
  Check(reference.size() == tiny.size(), "a small cache found another number of steps");
  return 0;
}
