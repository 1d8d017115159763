// Any bytes as a text, read to the end as the program reads it: the start-up
// of the core tests, the text opened from a file, Start, then Advance and
// Display until the text ends. The first bytes choose the options:
//   0  MinLength (signed)        1  MaxLength (signed)      2  FontSize (signed)
//   3  screen width, low byte    4  screen width, high byte (signed 16 bits)
//   5  bit 0: MultipleDelimiters; bits 1-4: the rules Hyphens, Underscores,
//      Emdashes and HTMLTags; bit 5: read through the Russian "UTF-8" table
// and the rest is the text. The same text is then counted unseen, as
// `orvandelle-tool words --count` counts it, which must find as many steps.
// Last, the word and sentence steps and the text around a word, paused.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "engine/scanner_types.h"
#include "settings/option_keys.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "tables/table_registry.h"

namespace {

constexpr std::size_t kHeader = 6;

struct Options {
  std::int32_t minLength;
  std::int32_t maxLength;
  std::int32_t fontSize;
  std::int32_t screenWidth;
  unsigned switches;
};

// The core as the tests start it, with the text open and a run started.
class Run {
 public:
  Run(const orv::test::TempDir& dir, const std::string& text, const Options& o)
      : core(dialogs, dir.path()) {
    core.StartUp({std::nullopt, false, false});
    core.ApplyOption(orv::OptionKey::MinLength, o.minLength);
    core.ApplyOption(orv::OptionKey::MaxLength, o.maxLength);
    core.ApplyOption(orv::OptionKey::MultipleDelimiters, (o.switches & 1) ? 1 : 0);
    // The rule switches are the four keys from Hyphens on, in rule order.
    for (std::size_t i = 0; i < 4; ++i) {
      const auto key =
          static_cast<orv::OptionKey>(static_cast<std::size_t>(orv::OptionKey::Hyphens) + i);
      core.ApplyOption(key, (o.switches >> (i + 1)) & 1 ? 1 : 0);
    }
    core.ApplyOption(orv::OptionKey::FontSize, o.fontSize);
    core.session().setScreenWidth(o.screenWidth);
    if (o.switches & 32) {
      core.tables().LoadLanguageFile(ORV_DATA_DIR "/Russian.data");
      core.ApplyOption(orv::OptionKey::DetectTable, 0);
    }
    started = core.OpenText(text);
    if (o.switches & 32) core.SelectTableByName("UTF-8");
    started = started && core.Start();
  }

  orv::test::ScriptedDialogs dialogs;
  orv::ReaderCore core;
  bool started = false;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_scanner: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  static const orv::test::TempDir dir;
  const std::string_view body(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const std::string text = dir.write("text.txt", body);
  const Options options{
      static_cast<std::int8_t>(data[0]), static_cast<std::int8_t>(data[1]),
      static_cast<std::int8_t>(data[2]),
      static_cast<std::int16_t>(static_cast<std::uint16_t>(data[3] | (data[4] << 8))), data[5]};

  // Every step takes a byte or ends a word; a slice takes many bytes. A run
  // that takes more steps than this does not end.
  const std::int64_t maxSteps = 4 * static_cast<std::int64_t>(body.size()) + 64;

  Run seen(dir, text, options);
  Check(seen.started, "the text did not open and start");
  std::int64_t words = 0;
  bool ended = false;
  for (std::int64_t i = 0; i < maxSteps && !ended; ++i) {
    const auto step = seen.core.Advance();
    if (step.kind == orv::ReadingSession::Step::kContinue) continue;
    if (step.kind != orv::ReadingSession::Step::kWord) {
      ended = true;
      break;
    }
    ++words;
    Check(step.extraWaitMs >= 0, "a negative extra wait");
    Check(seen.core.Display() >= 0, "a negative wait");
    const orv::ReadingSession& s = seen.core.session();
    // A Unicode text's words are UTF-8: up to four bytes a character.
    const std::size_t most = (options.switches & 32 ? 4 : 1) * orv::kWordBufferSize;
    Check(s.mainText().size() <= most, "a main text past the word buffer");
    Check(s.afterText().size() <= most, "a word past the word buffer");
    Check(s.position() <= s.fileSize(), "a position past the end of the text");
  }
  Check(ended, "the reading did not end");

  Run unseen(dir, text, options);
  std::int64_t counted = 0;
  for (std::int64_t i = 0; i < maxSteps; ++i) {
    const auto taken = unseen.core.AdvanceUnseen(1 << 20);
    counted += taken.steps;
    if (taken.last != orv::ReadingSession::Step::kWord &&
        taken.last != orv::ReadingSession::Step::kContinue)
      break;
  }
  Check(counted == words, "counting unseen found another number of steps");

  // The reading aids over the same text, paused, from three places: every
  // step lands on a word of the text, and the text around it holds it.
  Run aids(dir, text, options);
  aids.core.Pause();
  aids.core.ApplyOption(orv::OptionKey::ContextOnPause, 1);
  orv::ReadingSession& s = aids.core.session();
  const auto textSize = static_cast<std::int64_t>(body.size());
  for (const std::int64_t at : {std::int64_t{0}, textSize / 3, textSize * 2 / 3}) {
    if (!s.MoveToWord(at)) continue;
    for (int step = 0; step < 4; ++step) {
      if (step == 1) s.StepSentences(-1);
      if (step == 2) s.StepSentences(1);
      if (step == 3) s.StepWords(-2);
      const std::int64_t start = s.currentWordStart();
      Check(start >= 0 && start < textSize, "a step landed outside the text");
      Check(s.position() > start && s.position() <= textSize, "a step left the position astray");
      const orv::ReadingContext& c = s.context();
      Check(c.shown && c.current < c.words.size(), "no text around the word");
      Check(c.words[c.current].start == start, "the text around the word lost it");
    }
  }
  return 0;
}
