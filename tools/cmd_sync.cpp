// orvandelle-tool sync: the reading history of settings files merged as the
// options window's "Synchronize" merges it, without a window.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "common/file_system.h"
#include "localization/message_catalogue.h"
#include "settings/history_sync.h"
#include "settings/settings_file.h"
#include "tool_context.h"

namespace orv::tool {

namespace {

// Cuts spaces and line feeds from both ends; tabs and carriage returns stay. For " Done\n" the
// first kept index is 1 and the last 4, so substr(1, 4) gives "Done".
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \n");
  // Nothing but blanks, or an empty string, ends here, because substr would throw on npos as its
  // start.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \n");
  return std::string(s.substr(first, last - first + 1));
}

const char* reasonOf(const HistorySyncResult::Skipped& s) {
  switch (s.why) {
    case SyncSkip::kCannotOpen:
      return "cannot be opened";
    case SyncSkip::kNotAFile:
      return "is no file (a folder, a pipe or a device)";
    case SyncSkip::kOwnFile:
    case SyncSkip::kListedTwice:
      return "is listed twice";
    case SyncSkip::kInUse:
      return "is in use by a running Orvandelle, not written";
    case SyncSkip::kUnmatched:
      return "its books could not be told apart line by line, not written";
    case SyncSkip::kNotWritten:
      return "could not be written";
  }
  // Reached only by a value outside the cases above; the line for that file then carries no
  // reason.
  return "";
}

}  // namespace

int RunSync(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || !options.ini) {
    std::fprintf(stderr, "orvandelle-tool sync: %s\n",
                 error.empty() ? "needs --ini MINE" : error.c_str());
    return 2;
  }
  HistorySyncInput in;
  // Set before the files are collected, because parsing MINE below uses the same date order as the
  // merge.
  in.dateOrder = UserDateOrder();
  in.files.push_back(*options.ini);
  // OTHER files on the command line replace the list in MINE; the two are not joined. When MINE
  // does not parse, it is the only file handed on.
  if (!options.positional.empty()) {
    in.files.insert(in.files.end(), options.positional.begin(), options.positional.end());
  } else if (const auto mine = ParseSettingsFile(*options.ini, in.dateOrder)) {
    // Without OTHER files, the ones MINE lists.
    for (std::string& f : SyncFilesIn(mine->otherSections)) in.files.push_back(std::move(f));
  }
  const HistorySyncResult r = SynchronizeHistory(in, RealFileSystem());
  for (const HistorySyncResult::Skipped& s : r.skipped) {
    std::fprintf(stderr, "orvandelle-tool sync: %s: %s%s%s\n", s.path.c_str(), reasonOf(s),
                 s.reason.empty() ? "" : ": ", s.reason.c_str());
  }
  const MessageCatalogue messages;
  // The format puts a space only before the first number, so any spacing around the later words
  // has to come from the messages, which are printed untrimmed.
  std::printf("%s %d%s%d%s\n", trimmed(messages.Text(Msg::SynchronizationDone)).c_str(),
              r.processed, messages.Text(Msg::FilesProcessedAnd).c_str(), r.updated,
              messages.Text(Msg::FilesUpdated).c_str());
  return r.skipped.empty() ? 0 : 1;
}

}  // namespace orv::tool
