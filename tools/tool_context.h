#pragma once
// What every orvandelle-tool command shares: the option parser and the engine
// objects the program's main window would own, set up the way the program sets
// them up at start-up, then changed by the command line. The options live here,
// in one place, so every command reads them the same way.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "engine/delimiters.h"
#include "engine/reading_session.h"
#include "localization/message_catalogue.h"

namespace orv::tool {

// Message boxes become lines on standard error; questions take a preset answer.
class PrintingDialogs : public UserDialogs {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  // The file a dialog returns: the command line's (gen-freq's sample), else none.
  std::optional<std::string> ChooseFile(const std::string&, const std::string&) override {
    return file;
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }

  bool answer = false;
  std::optional<std::string> file;
  std::string lastMessage;  // the text of the last box shown
};

struct ToolOptions {
  std::optional<std::int32_t> speed;
  std::optional<std::int32_t> fontSize;
  std::int32_t screenWidth = 1920;
  std::optional<std::int32_t> minLength;
  std::optional<std::int32_t> maxLength;
  bool multipleDelimiters = false;
  // SlowDown on with the slow-down counter at this many seconds.
  std::optional<std::int32_t> slowDownCounter;
  std::vector<std::pair<std::string, bool>> rules;
  bool count = false;
  // Character tables: a table file to use instead of the ones beside the tool,
  // a table to select by name, the detection exactness, the answer to questions.
  std::optional<std::string> language;
  std::optional<std::string> table;
  std::optional<std::int32_t> exactness;
  bool yes = false;
  bool utf8 = false;
  // words: the focus letter as a fourth column; or, from a position, where
  // word and sentence steps land and the text shown around a word on a pause.
  bool focus = false;
  std::optional<std::int32_t> from;
  std::int32_t wordSteps = 0;      // back < 0 < forward
  std::int32_t sentenceSteps = 0;  // back < 0 < forward
  bool context = false;
  // A settings file whose options, delimiters, rules and exclusion tags are
  // taken before the other options of the command line.
  std::optional<std::string> ini;
  std::vector<std::string> positional;
};

// Parses argv[first..]; on an error returns false with the message set.
bool ParseOptions(int argc, char** argv, int first, ToolOptions& out, std::string& error);

// The engine as the program holds it, beside the tool's own folder.
struct Engine {
  explicit Engine(const std::string& baseDir) : core(dialogs, baseDir) {}
  PrintingDialogs dialogs;
  ReaderCore core;
};

// The folder the tool runs from: where the program keeps its data files.
std::string ToolDirectory();

// Sets the engine up through the program's own start-up (without counting a
// run or opening the last text), with the --ini file as its settings file,
// then applies the command line's options through the apply path. With
// tables, the character tables are loaded as at start-up: the table files
// beside the tool, or only the --language file; then --table. False, with the
// error set, when --ini cannot be read, a rule is unknown or --table names no
// table of the language.
bool BuildEngine(const ToolOptions& options, Engine& engine, std::string& error,
                 bool tables = false);

// The options text of --help.
extern const char* const kOptionsHelp;

}  // namespace orv::tool
