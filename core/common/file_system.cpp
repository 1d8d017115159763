/*
 * Wraps POSIX calls so that each failure comes back as an errno value, and opens and reads regular
 * files behind a check of their kind. Both stream openers pass through openRegular, which yields a
 * checked descriptor, and then streamOf, which takes that descriptor over; ReadRegularFile builds
 * on the reading one. Errno is copied before any close that follows, since the close could
 * overwrite it. The observer pointer is the one piece of state that calls share, and it is atomic
 * because opens may run on several threads.
 */
#include "common/file_system.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

// A pipe, device or socket matches no branch and keeps the default kOther. kSymlink can only come
// from lstat, as stat follows links.
FileInfo infoOf(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.kind = FileInfo::kRegular;
  } else if (S_ISDIR(st.st_mode)) {
    info.kind = FileInfo::kDirectory;
  } else if (S_ISLNK(st.st_mode)) {
    info.kind = FileInfo::kSymlink;
  }
  info.mode = st.st_mode & 07777;
  info.uid = st.st_uid;
  info.gid = st.st_gid;
  info.modified = st.st_mtim.tv_sec;
  return info;
}

// 0 for a regular file, EISDIR for a folder, EINVAL for any other kind.
int regularFileError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

// Opens path with flags only when it is, and stays, a regular file. The open
// never waits: O_NONBLOCK makes a pipe open at once (or fail), and it is
// taken off again once the file is known to be regular.
std::atomic<RegularFileOpenObserver> openObserver{nullptr};

int openRegular(const std::string& path, int flags, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    error = regularFileError(st.st_mode);
    if (error) return -1;
  } else if (errno != ENOENT || !(flags & O_CREAT)) {
    // Not reached for a missing file when O_CREAT is set: that case goes on to the open, which
    // makes the file.
    error = errno;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // This look is at the descriptor, so it judges what was really opened even if the name changed
  // hands after the stat.
  error = ::fstat(fd, &st) == 0 ? regularFileError(st.st_mode) : errno;
  if (!error) {
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error) {
    ::close(fd);
    return -1;
  }
  // Loaded once, so a null stored meanwhile cannot come between the test and the call.
  if (const RegularFileOpenObserver observer = openObserver.load()) observer(path);
  return fd;
}

std::FILE* streamOf(int fd, const char* mode, int& error) {
  // No descriptor means that openRegular has already set error, which is kept.
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    error = errno;
    ::close(fd);
  }
  return f;
}

}  // namespace

int PosixFileSystem::Stat(const std::string& path, FileInfo& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  out = infoOf(st);
  return 0;
}

int PosixFileSystem::LinkStat(const std::string& path, FileInfo& out) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  out = infoOf(st);
  return 0;
}

int PosixFileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return errno;
    // readlink cuts a long link without saying so, and a full buffer may be a cut one. A link of
    // exactly 256 bytes is therefore read again with 512 before it is accepted.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      target = std::move(buffer);
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int PosixFileSystem::CreateUnique(const std::string& prefix, std::uint32_t mode, std::string& path,
                                  int& handle) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // The array's size of 63 counts the closing NUL, so the last index to pick is 61, the "9".
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[pick(random)]);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (fd >= 0) {
      path = std::move(name);
      handle = fd;
      return 0;
    }
    // O_EXCL reports a taken name as EEXIST, which alone is worth another draw; any other error
    // would only repeat.
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int PosixFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
  for (;;) {
    const ssize_t n = ::write(handle, data, size);
    if (n >= 0) {
      written = static_cast<std::size_t>(n);
      return 0;
    }
    // A signal that arrives before any byte is taken only restarts the call. A short write is
    // returned as success, and the caller has to send the rest.
    if (errno != EINTR) return errno;
  }
}

int PosixFileSystem::SetMode(int handle, std::uint32_t mode) {
  return ::fchmod(handle, mode & 07777) == 0 ? 0 : errno;
}

int PosixFileSystem::SetOwner(int handle, std::uint32_t uid, std::uint32_t gid) {
  return ::fchown(handle, uid, gid) == 0 ? 0 : errno;
}

int PosixFileSystem::Sync(int handle) {
  return ::fsync(handle) == 0 ? 0 : errno;
}

int PosixFileSystem::Close(int handle) {
  // Linux releases the descriptor even when close reports an error, so it is
  // never closed twice.
  return ::close(handle) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Unlink(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

int PosixFileSystem::ListFolder(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return errno;
  names.clear();
  // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
  // them apart.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int error = errno;
  ::closedir(d);
  return error;
}

std::int64_t PosixFileSystem::Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

FileSystem& RealFileSystem() {
  static PosixFileSystem real;
  return real;
}

std::FILE* OpenRegularFile(const std::string& path, int& error) {
  error = 0;
  return streamOf(openRegular(path, O_RDONLY, error), "rb", error);
}

std::FILE* OpenRegularFileForAppend(const std::string& path, int& error) {
  error = 0;
  return streamOf(openRegular(path, O_WRONLY | O_APPEND | O_CREAT, error), "ab", error);
}

std::optional<std::string> ReadRegularFile(const std::string& path, int* error) {
  int e = 0;
  std::FILE* f = OpenRegularFile(path, e);
  std::optional<std::string> bytes;
  if (f) {
    // Set before reading, so that an empty file gives an empty string and not nothing.
    bytes.emplace();
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
      bytes->append(buffer, n);
    // fread also returns 0 on an error, so a partly read file is dropped here and not passed off
    // as whole.
    if (std::ferror(f)) {
      e = EIO;
      bytes.reset();
    }
    std::fclose(f);
  }
  if (error) *error = e;
  return bytes;
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Seconds are widened to 64 bits before the scaling: 2 s and 5 ns become 2000000005.
  return FileIdentity{
      static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
      static_cast<std::int64_t>(st.st_size),
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void ObserveRegularFileOpens(RegularFileOpenObserver observer) {
  openObserver.store(observer);
}

}  // namespace orv
