#pragma once
// Replacing a whole file so that a save that fails or is interrupted never
// leaves less on disk than before: the new bytes go to a temporary file beside
// the target ("NAME.tmp-XXXXXX"), which is synced, given the target's mode and
// (where the process may) its owner, renamed over the target, and then the
// folder is synced. A symbolic link stays a link: the file it finally points
// to is replaced, in that file's own folder. A target without write permission
// for this process by its mode bits is left alone (root's right to write
// anything does not count: a file made read-only stays as it is).
// Temporary files of an earlier save that was interrupted are removed before
// a new one starts.

#include <string>
#include <string_view>

#include "common/file_system.h"
#include "common/result.h"

namespace orv {

struct ReplaceResult {
  enum Status {
    kReplaced,
    kReadOnly,  // the target's mode forbids writing: nothing was written
    kFailed,    // a step failed: the target is as it was, no temporary is left
    // The rename was done but the folder could not be synced: the target holds
    // the complete new bytes, yet a crash might still bring the old ones back.
    kNotDurable,
  } status = kReplaced;
  std::string reason;  // for the user, when not replaced
  explicit operator bool() const { return status == kReplaced; }
};

// Temporary files older than this many seconds are taken as left by a save
// that never finished; a younger one may be another writer's, still at work.
inline constexpr int kStaleTemporarySeconds = 10;

// The file a path finally names, symbolic links followed (a dangling link
// names the file it would point to). Nothing when the links loop.
bool ResolveFinalTarget(FileSystem& fs, const std::string& path, std::string& target, int& error);

// The prefix of the temporary files that replace path's file.
std::string TemporaryPrefix(const std::string& path);

ReplaceResult ReplaceFileAtomically(FileSystem& fs, const std::string& path, std::string_view data);
// The same through the real file system.
Result ReplaceFileAtomically(const std::string& path, std::string_view data);

}  // namespace orv
