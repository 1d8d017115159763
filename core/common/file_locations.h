#pragma once
// Where the program's own files live, decided in one place.
//
// A portable copy keeps everything beside the executable: when the program's
// folder holds "ov.ini", that is the settings file (the build tree runs this
// way too). Otherwise the settings file follows the XDG base directories:
// $XDG_CONFIG_HOME/orvandelle/ov.ini, ~/.config/orvandelle/ov.ini when the
// variable is unset, empty or not an absolute path. Table and language files
// are looked up beside the executable, then in $XDG_DATA_HOME/orvandelle
// (~/.local/share/orvandelle), then in the installed data folder, which is
// share/orvandelle beside the executable's bin folder. Nothing else builds
// these paths.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct FileLocations {
  std::string programDir;
  // The settings file, and whether it is the portable one beside the program.
  std::string settingsFile;
  bool portable = false;
  // The folders table and language files are looked up in, in that order,
  // each named once.
  std::vector<std::string> dataDirs;
  // The user's own data folder: where a table file is copied to when no
  // writable copy of it exists for the frequency data the user generates.
  std::string userDataDir;
};

// An environment variable's value; nothing when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
// The process's own environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// The locations of a program in programDir (an absolute path).
FileLocations ResolveFileLocations(const std::string& programDir,
                                   const EnvironmentLookup& environment = ProcessEnvironment);
// The user's data folder of every program: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::string UserDataHome(const EnvironmentLookup& environment = ProcessEnvironment);
// Everything in one folder: the settings file, the tables, the user's copies.
FileLocations FolderLocations(const std::string& dir);

// Makes dir and the folders above it that are missing, new ones with mode
// (less the umask). 0 when dir is a folder afterwards; otherwise the errno
// value of the failure (ENOTDIR when a file stands in the way).
int MakeFolders(const std::string& dir, unsigned mode);

}  // namespace orv
