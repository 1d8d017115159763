#pragma once
// The program's command line: "orvandelle [FILE]", with --help and --version,
// and the FILE given as a file name, a relative or absolute path or a file://
// URL. What the program does with a file it is handed (from the command line,
// a second start or a drop) is the main window's; this only makes the
// argument a path and says, as a command-line user expects, why a name
// cannot be opened.

#include <optional>
#include <string>
#include <vector>

namespace orv::gui {

struct CommandLine {
  // Print text (on standard output when exitCode is 0, else standard error)
  // and end with exitCode before any window exists.
  std::optional<int> exitCode;
  std::string text;
  // The argument naming the file to open, as given; empty when none.
  std::string fileArgument;
};

// Looks at the arguments after the program's name. Options are recognised
// up to "--"; the first other argument is the file; the ones after it are
// ignored, as a drop of several files opens the first.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What a file argument names.
struct FileArgument {
  std::string path;   // absolute, when the file can be read
  std::string error;  // why not, for "orvandelle: ARG: error"
};
// The argument as an absolute path against currentDir (a URL's path as it
// stands), checked to be a regular file that can be opened for reading.
FileArgument ResolveFileArgument(const std::string& argument, const std::string& currentDir);

// "orvandelle 0.1.0".
std::string VersionText();

}  // namespace orv::gui
