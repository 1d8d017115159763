#include "common/file_replace.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

// Linux gives up on a chain of links after 40 as well.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kUniqueLength = 6;

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ReplaceResult failed(int error) {
  return {ReplaceResult::kFailed, std::strerror(error)};
}

bool inGroup(std::uint32_t gid) {
  if (gid == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

// Whether the mode bits let this process write the file. Root may write any
// file, but a settings file whose every write bit was taken off was made
// read-only on purpose, and that is what is honoured.
bool writableByMode(const FileInfo& info) {
  const uid_t me = ::geteuid();
  if (me == 0) return (info.mode & 0222) != 0;
  if (info.uid == me) return (info.mode & S_IWUSR) != 0;
  if (inGroup(info.gid)) return (info.mode & S_IWGRP) != 0;
  return (info.mode & S_IWOTH) != 0;
}

bool isTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kUniqueLength || name.substr(0, prefix.size()) != prefix) {
    return false;
  }
  for (const char c : name.substr(prefix.size())) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// A save that was killed between creating its temporary file and renaming it
// leaves the temporary behind; the next save clears them. A young one is left
// alone: it may belong to a save running in another process right now.
void removeStaleTemporaries(FileSystem& fs, const std::string& dir, const std::string& target) {
  std::vector<std::string> names;
  if (fs.ListFolder(dir, names) != 0) return;
  const std::string prefix = nameOf(target) + std::string(kTemporaryMark);
  const std::int64_t now = fs.Now();
  for (const std::string& name : names) {
    if (!isTemporaryName(name, prefix)) continue;
    const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    FileInfo info;
    if (fs.LinkStat(path, info) != 0 || info.kind != FileInfo::kRegular) continue;
    if (now - info.modified >= kStaleTemporarySeconds) fs.Unlink(path);
  }
}

int writeAll(FileSystem& fs, int handle, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    std::size_t n = 0;
    if (const int error = fs.Write(handle, p, left, n)) return error;
    if (n == 0) return EIO;  // a write that takes nothing would loop for ever
    p += n;
    left -= n;
  }
  return 0;
}

}  // namespace

bool ResolveFinalTarget(FileSystem& fs, const std::string& path, std::string& target, int& error) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    FileInfo info;
    error = fs.LinkStat(current, info);
    if (error == ENOENT || (!error && info.kind != FileInfo::kSymlink)) {
      error = 0;
      target = std::move(current);
      return true;
    }
    if (error) return false;
    std::string link;
    if ((error = fs.ReadLink(current, link)) != 0) return false;
    if (link.empty()) {
      error = ENOENT;
      return false;
    }
    current = link.front() == '/' ? link : folderOf(current) + "/" + link;
  }
  error = ELOOP;
  return false;
}

std::string TemporaryPrefix(const std::string& path) {
  return path + std::string(kTemporaryMark);
}

ReplaceResult ReplaceFileAtomically(FileSystem& fs, const std::string& path,
                                    std::string_view data) {
  std::string target;
  int error = 0;
  if (!ResolveFinalTarget(fs, path, target, error)) return failed(error);
  FileInfo old;
  error = fs.Stat(target, old);
  const bool exists = error == 0;
  if (!exists && error != ENOENT) return failed(error);
  if (exists && old.kind != FileInfo::kRegular) {
    return {ReplaceResult::kFailed, "not a regular file"};
  }
  if (exists && !writableByMode(old)) return {ReplaceResult::kReadOnly, "the file is read-only"};

  const std::string dir = folderOf(target);
  removeStaleTemporaries(fs, dir, target);
  std::string temp;
  int handle = -1;
  // A new file gets the usual permissions, less the umask, from the creation.
  if ((error = fs.CreateUnique(TemporaryPrefix(target), exists ? old.mode : 0666, temp, handle)) !=
      0) {
    return failed(error);
  }
  if (exists) {
    // Only root may give a file away; anyone else keeps their own, which is
    // the old file's owner in the usual case. The owner goes first, as a
    // change of owner may clear the set-id bits.
    fs.SetOwner(handle, old.uid, old.gid);
    error = fs.SetMode(handle, old.mode);
  }
  if (!error) error = writeAll(fs, handle, data);
  if (!error) error = fs.Sync(handle);
  const int closeError = fs.Close(handle);
  if (!error) error = closeError;
  if (!error) error = fs.Rename(temp, target);
  if (error) {
    fs.Unlink(temp);
    return failed(error);
  }
  error = fs.SyncFolder(dir);
  // Some file systems cannot sync a folder at all and say so with EINVAL;
  // there the rename is as durable as it gets.
  if (error && error != EINVAL && error != ENOTSUP) {
    return {ReplaceResult::kNotDurable, std::strerror(error)};
  }
  return {};
}

Result ReplaceFileAtomically(const std::string& path, std::string_view data) {
  const ReplaceResult r = ReplaceFileAtomically(RealFileSystem(), path, data);
  return r ? Result::Ok() : Result::Fail(r.reason);
}

}  // namespace orv
