/*
 * Turns a command line into a configured reading engine that has no window. ParseOptions only
 * records what was typed, and BuildEngine then carries it out: it checks the settings file, runs
 * the program's start-up, loads the tables and lays the typed options over the result. That order
 * matters, since start-up takes its values from the settings file and the command line must win
 * over them. Messages the engine raises meanwhile go to standard error, and the last one is kept
 * for the commands to inspect.
 */
#include "tool_context.h"

#include "common/file_locations.h"
#include "common/file_system.h"
#include "settings/option_keys.h"
#include "tables/table_registry.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace orv::tool {

void PrintingDialogs::ShowMessage(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Only the text is kept, without the caption. RunWords and RunTables take a non-empty
  // lastMessage as the sign that something was reported, and RunTables clears it before the load
  // it wants to judge.
  lastMessage = text;
}

// Prints the question with the answer it gets, and leaves lastMessage alone, so a question does
// not count as a report. BuildEngine sets the answer as its last step; a question raised before
// that gets the default, no.
bool PrintingDialogs::AskYesNo(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s [%s]\n", caption.c_str(), text.c_str(), answer ? "yes" : "no");
  return answer;
}

// Maintained by hand beside ParseOptions. --exactness and --yes are parsed there too but described
// with their commands in the main help.
const char* const kOptionsHelp =
    "  --ini FILE             take every option, delimiter, rule and exclusion tag\n"
    "                         from the settings file FILE (as ov.ini is read at\n"
    "                         start-up), before the options below\n"
    "  --speed N              SpeedMultiplier, 25..1000 (default 250: factor 1.0)\n"
    "  --font-size N          FontSize of the reading font in points (default 21)\n"
    "  --screen-width PX      screen width in pixels (default 1920); with the font size\n"
    "                         it limits a word to PX / N characters\n"
    "  --min-length N         MinLength (default 2)\n"
    "  --max-length N         MaxLength (default 30)\n"
    "  --multiple-delimiters  MultipleDelimiters on\n"
    "  --slow-down SECONDS    SlowDown on, with the slow-down counter at SECONDS\n"
    "                         (SlowDownPeriod and SlowDownAmount from --ini, else\n"
    "                         20 minutes and 50 %)\n"
    "  --rule NAME=0|1        switch a rule: HYPHENS, UNDERSCORES, EMDASHES, HTMLTAGS\n"
    "  --count                print only the number of display steps\n"
    "  --language FILE.data   use this table file (its folder stands for the program's)\n"
    "                         instead of the table files the program finds\n"
    "  --table NAME           select the table of that name (as a history record does)\n"
    "  --utf8                 print the main text as screen text: the drawn bytes\n"
    "                         decoded through the language's OEM code page (the\n"
    "                         UTF-8 table's words are UTF-8 already)\n"
    "  --focus                a fourth column: the focus letter's index in the main\n"
    "                         text, in characters (-1 for an empty text)\n"
    "  --from POSITION        instead of reading: move to the word at POSITION (as a\n"
    "                         click in the text around a word does), then take the\n"
    "                         steps below and print START, END and the word landed on\n"
    "  --back-words N, --forward-words N, --back-sentences N, --forward-sentences N\n"
    "                         the steps taken from POSITION\n"
    "  --context              with --from: print the text shown around the word on a\n"
    "                         pause, one word a line: START, \"*\" for the current\n"
    "                         word (else empty), the word\n";

namespace {

// Accepts a decimal number only if it fills the whole argument: "-5" passes, while "12x", "+5", an
// empty string and a value beyond 32 bits fail. A failed "12x" has already stored 12 in out, so
// callers must not use out after false.
bool parseInt(const char* text, std::int32_t& out) {
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, out);
  return r.ec == std::errc() && r.ptr == end && end != text;
}

}  // namespace

// Reads left to right. A repeated single value is overwritten by the later one, while steps, rules
// and positional arguments add up. Ranges are not checked here, nor whether the command uses the
// option. After false, out is partly filled.
bool ParseOptions(int argc, char** argv, int first, ToolOptions& out, std::string& error) {
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    auto intValue = [&](std::int32_t& target) {
      if (i + 1 >= argc || !parseInt(argv[i + 1], target)) {
        error = arg + " needs a whole number";
        return false;
      }
      // Moves past the value only once it has parsed, so the loop does not read it again as an
      // argument.
      ++i;
      return true;
    };
    std::int32_t v = 0;
    if (arg == "--speed") {
      if (!intValue(v)) return false;
      out.speed = v;
    } else if (arg == "--font-size") {
      if (!intValue(v)) return false;
      out.fontSize = v;
    } else if (arg == "--screen-width") {
      // Goes straight into the field, which is no optional and has a default; the others pass
      // through v so that they are set only by a good value.
      if (!intValue(out.screenWidth)) return false;
    } else if (arg == "--min-length") {
      if (!intValue(v)) return false;
      out.minLength = v;
    } else if (arg == "--max-length") {
      if (!intValue(v)) return false;
      out.maxLength = v;
    } else if (arg == "--slow-down") {
      if (!intValue(v)) return false;
      out.slowDownCounter = v;
    } else if (arg == "--multiple-delimiters") {
      out.multipleDelimiters = true;
    } else if (arg == "--ini") {
      if (i + 1 >= argc) {
        error = "--ini needs a FILE";
        return false;
      }
      // The next argument is taken as it stands, even when it begins with a dash.
      out.ini = argv[++i];
    } else if (arg == "--count") {
      out.count = true;
    } else if (arg == "--language" || arg == "--table") {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      (arg == "--language" ? out.language : out.table) = argv[++i];
    } else if (arg == "--exactness") {
      if (!intValue(v)) return false;
      out.exactness = v;
    } else if (arg == "--yes") {
      out.yes = true;
    } else if (arg == "--utf8") {
      out.utf8 = true;
    } else if (arg == "--focus") {
      out.focus = true;
    } else if (arg == "--context") {
      out.context = true;
    } else if (arg == "--from") {
      if (!intValue(v)) return false;
      out.from = v;
    } else if (arg == "--back-words" || arg == "--forward-words") {
      if (!intValue(v)) return false;
      // Steps accumulate with their sign: "--back-words 3 --forward-words 5" gives -3 + 5 = 2, two
      // words forward.
      out.wordSteps += arg == "--back-words" ? -v : v;
    } else if (arg == "--back-sentences" || arg == "--forward-sentences") {
      if (!intValue(v)) return false;
      out.sentenceSteps += arg == "--back-sentences" ? -v : v;
    } else if (arg == "--rule") {
      // A missing argument becomes an empty spec, which fails the test for "=" below. "HYPHENS=1"
      // splits at index 7 into the name and "1". The name itself is checked later by BuildEngine,
      // which has the rules at hand.
      const std::string spec = i + 1 < argc ? argv[i + 1] : "";
      const auto eq = spec.find('=');
      const std::string value = eq == std::string::npos ? "" : spec.substr(eq + 1);
      if (eq == std::string::npos || (value != "0" && value != "1")) {
        error = "--rule needs NAME=0 or NAME=1";
        return false;
      }
      out.rules.emplace_back(spec.substr(0, eq), value == "1");
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      // A file whose name begins with a dash ends here as well; written as "./-name" it is taken
      // as a file.
      error = "unknown option " + arg;
      return false;
    } else {
      // A lone "-" arrives here, so that resave can take it as standard output.
      out.positional.push_back(arg);
    }
  }
  return true;
}

// Follows the link to the running executable, so the result depends neither on the working
// directory nor on how the tool was called. If the link cannot be read, the current directory
// stands in.
std::string ToolDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// On false the engine may be half set up, for instance with earlier rules already applied, so
// callers stop there.
bool BuildEngine(const ToolOptions& options, Engine& engine, std::string& error, bool tables) {
  ReaderCore& core = engine.core;
  if (options.ini) {
    // Only a regular file: a pipe would block the open, and a folder would
    // leave the defaults to be used or written as if they were the file's.
    int why = 0;
    // Opened only to find out whether it can be, and closed again; StartUp gets the path through
    // the plan.
    std::FILE* f = OpenRegularFile(*options.ini, why);
    if (f == nullptr) {
      error = "cannot open settings file " + *options.ini + ": " +
              (why == EINVAL ? std::string("not a regular file") : std::strerror(why));
      return false;
    }
    std::fclose(f);
  }
  // The table files the program finds: beside the tool, then the user's and
  // the installed data folders.
  const FileLocations where = ResolveFileLocations(ToolDirectory());
  // Has to precede StartUp, which may already look for table files.
  core.tables().setTableDirectories(where.dataDirs, where.userDataDir);
  StartUpPlan plan;
  plan.settingsFile = options.ini;
  // With --language the table files are left out of start-up and the named file is loaded
  // afterwards. With tables false neither happens.
  plan.tables = tables && !options.language;
  plan.run = false;
  core.StartUp(plan);
  if (tables && options.language) core.tables().LoadLanguageFile(*options.language);
  if (options.table) {
    bool found = false;
    // Names are compared exactly, and only after the language is loaded, since its tables are the
    // ones searched.
    for (const auto& t : core.tables().tables()) found = found || t->name == *options.table;
    if (!found) {
      error = "the language has no table named " + *options.table;
      return false;
    }
    core.SelectTableByName(*options.table);
  }

  // Tests whether the option was given, not its value: "--speed 0" is still passed on, and an
  // option not given keeps the value from start-up.
  if (options.speed) core.ApplyOption(OptionKey::SpeedMultiplier, *options.speed);
  if (options.fontSize) core.ApplyOption(OptionKey::FontSize, *options.fontSize);
  if (options.minLength) core.ApplyOption(OptionKey::MinLength, *options.minLength);
  if (options.maxLength) core.ApplyOption(OptionKey::MaxLength, *options.maxLength);
  // Can only switch it on; a settings file that has it on is not overruled by leaving the option
  // out.
  if (options.multipleDelimiters) core.ApplyOption(OptionKey::MultipleDelimiters, 1);
  if (options.exactness) core.ApplyOption(OptionKey::DetectionExactness, *options.exactness);
  if (options.slowDownCounter) {
    // The check box starts the counter over; the counter is set after it.
    core.ApplyOption(OptionKey::SlowDown, 1);
    core.session().setSlowDownCounter(*options.slowDownCounter);
  }
  // Applied in the order typed, so HYPHENS=1 followed by HYPHENS=0 leaves the rule off.
  for (const auto& [name, on] : options.rules) {
    const int at = FindRule(core.rules, name);
    if (at < 0) {
      error = "unknown rule " + name;
      return false;
    }
    // The rule switches are the four keys from Hyphens on, in rule order.
    const auto key = static_cast<OptionKey>(static_cast<std::size_t>(OptionKey::Hyphens) +
                                            static_cast<std::size_t>(at));
    core.ApplyOption(key, on ? 1 : 0);
  }
  // Set on every run, with 1920 when the option is not given.
  core.session().setScreenWidth(options.screenWidth);
  engine.dialogs.answer = options.yes;
  return true;
}

}  // namespace orv::tool
