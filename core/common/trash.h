#pragma once
// Moving a file to the user's trash in the desktop's (freedesktop.org)
// layout: the home trash is $XDG_DATA_HOME/Trash
// (~/.local/share/Trash), made with its folders "files" and "info" when
// missing. An information file "NAME.trashinfo" holding the original path
// (escaped as in a URL) and the deletion date is made first, under a name no
// other trashed file has, then the file is renamed into "files" under that
// name. A file on another file system than the trash is refused rather than
// copied, and whatever fails leaves the file where it was.

#include <string>

#include "common/date_time.h"
#include "common/file_locations.h"
#include "common/result.h"

namespace orv {

// The home trash of the user.
std::string HomeTrashFolder(const EnvironmentLookup& environment = ProcessEnvironment);

// Moves path (a file or a folder) into the trash; the message of a failure
// says why.
Result MoveToTrash(const std::string& path, const std::string& trash, const DateTime& when);

// The path as a trash information file writes it: every byte but letters,
// digits and "-_.~/" as %XX.
std::string TrashInfoPath(const std::string& path);

}  // namespace orv
