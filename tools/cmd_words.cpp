// orvandelle-tool words: the display steps the reading loop produces for a file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "common/file_system.h"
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
    const std::string text = options.utf8 ? engine.core.tables().ScreenText(session.mainText())
                                          : std::string(session.mainText());
    std::printf("%lld\t%lld\t", static_cast<long long>(step.extraWaitMs), wait);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace orv::tool
