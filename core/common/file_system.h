#pragma once
// The file-system calls that replacing a file is made of, behind a port so
// that a test can make any one of them fail and see that nothing on disk is
// lost. PosixFileSystem is the real one; every call returns 0 or the errno
// value of its failure and changes nothing else on failure.
//
// Also the one check that a path names a regular file before it is read: a
// named pipe blocks whoever opens it for reading, and a device or a socket is
// no file of the program's, so no reader opens either.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct FileInfo {
  enum Kind { kRegular, kDirectory, kSymlink, kOther } kind = kOther;
  std::uint32_t mode = 0;  // the permission bits, 07777
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::int64_t modified = 0;  // seconds since the epoch
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // stat: links followed. lstat: a link is described itself.
  virtual int Stat(const std::string& path, FileInfo& out) = 0;
  virtual int LinkStat(const std::string& path, FileInfo& out) = 0;
  // The contents of a symbolic link, as stored (relative or absolute).
  virtual int ReadLink(const std::string& path, std::string& target) = 0;

  // Makes a new file named prefix plus six characters, which never replaces an
  // existing one, with the permissions mode less the umask, open for writing.
  virtual int CreateUnique(const std::string& prefix, std::uint32_t mode, std::string& path,
                           int& handle) = 0;
  // One write of at most size bytes; written says how many were taken.
  virtual int Write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int SetMode(int handle, std::uint32_t mode) = 0;
  virtual int SetOwner(int handle, std::uint32_t uid, std::uint32_t gid) = 0;
  virtual int Sync(int handle) = 0;
  // The handle is gone afterwards, even when the close reports an error.
  virtual int Close(int handle) = 0;

  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Makes the folder's entries (a rename into it) durable.
  virtual int SyncFolder(const std::string& dir) = 0;
  // The names in the folder, without "." and "..".
  virtual int ListFolder(const std::string& dir, std::vector<std::string>& names) = 0;
  // The time the modification times are compared with, in seconds.
  virtual std::int64_t Now() = 0;
};

class PosixFileSystem : public FileSystem {
 public:
  int Stat(const std::string& path, FileInfo& out) override;
  int LinkStat(const std::string& path, FileInfo& out) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int CreateUnique(const std::string& prefix, std::uint32_t mode, std::string& path,
                   int& handle) override;
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
  int SetMode(int handle, std::uint32_t mode) override;
  int SetOwner(int handle, std::uint32_t uid, std::uint32_t gid) override;
  int Sync(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int SyncFolder(const std::string& dir) override;
  int ListFolder(const std::string& dir, std::vector<std::string>& names) override;
  std::int64_t Now() override;
};

// The real file system, for every caller that is not given another. It holds
// no state.
FileSystem& RealFileSystem();

// Opens a file for reading only when it is a regular file: the name is looked
// at first, and the file is opened without waiting for a writer and looked at
// again, so a pipe put in its place meanwhile cannot block. Nothing, with
// error set (ENOENT, EISDIR, or EINVAL for a pipe, a device or a socket),
// otherwise.
std::FILE* OpenRegularFile(const std::string& path, int& error);
// The same for writing at the end of a regular file, which is made when
// missing.
std::FILE* OpenRegularFileForAppend(const std::string& path, int& error);
// The bytes of a regular file as they stand; nothing, with error set when
// given, when it cannot be opened or read.
std::optional<std::string> ReadRegularFile(const std::string& path, int* error = nullptr);

// What tells one version of a file from another without reading it: its
// device, inode, size and modification time. A reader that keeps what it
// read takes it again only when these changed.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the regular file path names (links followed); nothing
// when there is none.
std::optional<FileIdentity> RegularFileIdentity(const std::string& path);

// Told the path of every file OpenRegularFile and OpenRegularFileForAppend
// open, on the thread that opens it; nothing is told while it is null (the
// default). The start-up's tests count the files a start reads with it.
using RegularFileOpenObserver = void (*)(const std::string& path);
void ObserveRegularFileOpens(RegularFileOpenObserver observer);

}  // namespace orv
