// orvandelle-tool words: the display steps the reading loop produces for a file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "common/file_system.h"
#include "engine/reading_aids.h"
#include "settings/option_keys.h"
#include "tables/table_registry.h"
#include "tool_context.h"

namespace orv::tool {

int RunWords(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() != 1) {
    std::fprintf(stderr, "orvandelle-tool words: %s\n",
                 error.empty() ? "needs exactly one FILE" : error.c_str());
    return 2;
  }
  Engine engine(ToolDirectory());
  ReaderCore& core = engine.core;
  const bool tables = options.language || options.table;
  if (!BuildEngine(options, engine, error, tables)) {
    std::fprintf(stderr, "orvandelle-tool words: %s\n", error.c_str());
    return 2;
  }
  // Without a table file there is no frequency data to detect a table with,
  // as loading a language without one would switch detection off; and a
  // table named on the command line is the one to read with.
  if (!tables || options.table) core.ApplyOption(OptionKey::DetectTable, 0);
  // Counting shows no words, so there are no statistics to report.
  if (options.count) core.ApplyOption(OptionKey::ShowStatistics, 0);
  const std::string& file = options.positional[0];
  ReadingSession& session = core.session();
  if (!core.OpenText(file)) {
    // A refused book has said why in its one line.
    if (!engine.dialogs.lastMessage.empty()) return 1;
    // OpenText refuses a pipe without opening it; say which refusal it was.
    FileInfo info;
    const int statError = RealFileSystem().Stat(file, info);
    const std::string why = statError == ENOENT               ? "no such file"
                            : statError                       ? std::strerror(statError)
                            : info.kind != FileInfo::kRegular ? "not a regular file"
                                                              : "cannot open";
    std::fprintf(stderr, "orvandelle-tool words: %s: %s\n", why.c_str(), file.c_str());
    return 1;
  }
  const auto shown = [&](std::string_view drawn) {
    return options.utf8 ? core.tables().ScreenText(drawn) : std::string(drawn);
  };
  if (options.from) {
    // The reading aids' steps, as the window takes them while paused.
    if (!session.MoveToWord(*options.from)) {
      std::fprintf(stderr, "orvandelle-tool words: no word at %d\n", *options.from);
      return 1;
    }
    if ((options.wordSteps && !session.StepWords(options.wordSteps)) ||
        (options.sentenceSteps && !session.StepSentences(options.sentenceSteps))) {
      std::fprintf(stderr, "orvandelle-tool words: no such step\n");
      return 1;
    }
    if (options.context) {
      core.ApplyOption(OptionKey::ContextOnPause, 1);
      session.UpdateContext();
      const ReadingContext& context = session.context();
      for (std::size_t i = 0; i < context.words.size(); ++i) {
        const std::string text = shown(context.words[i].text);
        std::printf("%lld\t%s\t%s\n", static_cast<long long>(context.words[i].start),
                    i == context.current ? "*" : "", text.c_str());
      }
      return 0;
    }
    const std::string text = shown(session.labels().MainWord);
    std::printf("%lld\t%lld\t%s\n", static_cast<long long>(session.currentWordStart()),
                static_cast<long long>(session.position()), text.c_str());
    return 0;
  }
  if (!core.Start()) return 1;

  long long steps = 0;
  if (options.count) {
    // Counting needs the steps, not what they show.
    for (;;) {
      const auto taken = core.AdvanceUnseen(1 << 20);
      steps += taken.steps;
      if (taken.last != ReadingSession::Step::kWord &&
          taken.last != ReadingSession::Step::kContinue)
        break;
    }
    std::printf("%lld\n", steps);
    return 0;
  }
  static char outBuffer[1 << 20];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  for (;;) {
    const auto step = core.Advance();
    if (step.kind == ReadingSession::Step::kContinue) continue;
    if (step.kind != ReadingSession::Step::kWord) break;
    ++steps;
    const long long wait = core.Display();
    const std::string text = shown(session.mainText());
    std::printf("%lld\t%lld\t", static_cast<long long>(step.extraWaitMs), wait);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (options.focus) {
      // Counted in the characters the window draws.
      const std::string screen = options.utf8 ? text : core.tables().ScreenText(session.mainText());
      std::printf("\t%d", FocusLetterIndex(DecodeUtf8(screen)));
    }
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace orv::tool
