// orvandelle-tool resave: reads a settings file as the program does at start-up
// and writes it as the program would, which is how a stored file's round trip
// is checked.

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "commands.h"
#include "common/file_replace.h"
#include "common/reader_settings.h"
#include "settings/option_table.h"
#include "settings/settings_file.h"
#include "tool_context.h"

namespace orv::tool {

namespace {

// Whether the two names are one file (the same name, or the same file
// reached by another path or a link).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int RunResave(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() != 2) {
    std::fprintf(stderr, "orvandelle-tool resave: %s\n",
                 error.empty() ? "needs IN and OUT" : error.c_str());
    return 2;
  }
  if (options.ini) {
    std::fprintf(stderr, "orvandelle-tool resave: IN is the settings file; --ini is not used\n");
    return 2;
  }
  options.ini = options.positional[0];
  const std::string& in = options.positional[0];
  const std::string& out = options.positional[1];
  Engine engine(ToolDirectory());
  // Written over itself, a file read in part is first kept as IN.bak, as the
  // program keeps ov.ini.bak; written elsewhere, IN stays as it is.
  const bool overIn = out != "-" && SameFile(in, out);
  engine.core.SetBackupOnSave(overIn);
  // The tables as the program loads them, so Language and DefaultCoding are
  // written as the program would write them.
  if (!BuildEngine(options, engine, error, true)) {
    std::fprintf(stderr, "orvandelle-tool resave: %s\n", error.c_str());
    return 1;
  }
  ReaderCore& core = engine.core;
  if (!core.settings.SaveOptions) {
    std::fprintf(stderr, "orvandelle-tool resave: SaveOptions is off, nothing written\n");
    return 3;
  }
  // No text is open: LastFile stays as read.
  const std::string table = core.CurrentTableName();
  const LiveOptionValues live{core.settings.LastFile, table};
  const std::string data = FormatSettingsFile(core.settingsModel(), live);
  if (out == "-") {
    std::fwrite(data.data(), 1, data.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (overIn) {
    if (const Result kept = core.KeepBackupOf(in); !kept) {
      std::fprintf(stderr,
                   "orvandelle-tool resave: %s.bak cannot be written (%s): %s is left as it is\n",
                   in.c_str(), kept.message().c_str(), in.c_str());
      return 1;
    }
  }
  // The program's own replace: links kept, the mode kept, a read-only file
  // left alone.
  const ReplaceResult r = ReplaceFileAtomically(core.files(), out, data);
  if (!r) {
    std::fprintf(stderr, "orvandelle-tool resave: cannot write %s: %s\n", out.c_str(),
                 r.reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace orv::tool
