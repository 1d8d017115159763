/*
 * Turns the program's arguments into either a text to print with an exit status or the name of a
 * file to open, and resolves such a name to an absolute path. Parsing looks at the strings alone;
 * the disk is touched only in ResolveFileArgument, which reports failure through the result's
 * error text.
 */
#include "platform/command_line.h"

#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/file_system.h"
#include "platform/text_adapter.h"

namespace orv::gui {

namespace {

constexpr const char* kHelp =
    "Usage: orvandelle [OPTION] [FILE]\n"
    "Orvandelle, a speed reader: shows a text one word at a time.\n"
    "\n"
    "  FILE           a text to read (a file name, a path or a file:// URL),\n"
    "                 opened in place of the last one; when Orvandelle runs\n"
    "                 already, it is opened in the running window\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Settings: ov.ini beside the program when there is one, otherwise\n"
    "$XDG_CONFIG_HOME/orvandelle/ov.ini (~/.config/orvandelle/ov.ini).\n";

}  // namespace

std::string VersionText() {
  return std::string("orvandelle ") + ORV_VERSION;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options = true;
  // The first deciding option wins, so "--help --bogus" prints the help. After "--" even "-x" is a
  // file name, as a lone "-" is anywhere. Only the first non-empty file name is kept.
  for (const std::string& a : arguments) {
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      return {0, kHelp, {}};
    } else if (options && (a == "-v" || a == "--version")) {
      return {0, VersionText() + "\n", {}};
    } else if (options && a.size() > 1 && a[0] == '-') {
      return {2, "orvandelle: unknown option " + a + "\nTry 'orvandelle --help'.\n", {}};
    } else if (line.fileArgument.empty()) {
      line.fileArgument = a;
    }
  }
  return line;
}

FileArgument ResolveFileArgument(const std::string& argument, const std::string& currentDir) {
  FileArgument result;
  std::string path = argument;
  if (argument.find("://") != std::string::npos) {
    const QUrl url(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
    const std::optional<std::string> local = LocalFilePath(url);
    if (!local) {
      result.error = "not a local file";
      return result;
    }
    path = *local;
  }
  if (path.empty()) {
    result.error = std::strerror(ENOENT);
    return result;
  }
  if (path.front() != '/') path = currentDir + "/" + path;
  // "." and doubled "/" go; ".." stays, since the folder before it may be a
  // link.
  std::string clean;
  // Rebuilds the path part by part: "/a/./b//../c" becomes "/a/b/../c". A path of slashes and dots
  // alone leaves nothing, hence the "/" below.
  for (std::size_t at = 0; at < path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (!part.empty() && part != ".") clean += "/" + part;
    at = end + 1;
  }
  path = clean.empty() ? "/" : clean;
  int error = 0;
  // The file is opened only to learn whether it can be, then closed; the caller gets the path, not
  // the handle.
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) {
    result.error = error == EINVAL ? "not a regular file" : std::strerror(error);
    return result;
  }
  std::fclose(f);
  result.path = path;
  return result;
}

}  // namespace orv::gui
