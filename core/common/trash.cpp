/*
 * Moves a file or folder into the trash by writing an information record and then renaming the
 * source. MoveToTrash makes the folders, looks for a number that is free in both "info" and
 * "files", and claims it by creating the record exclusively. Only then is the source renamed; if
 * writing or renaming fails, the record is removed again.
 */
#include "common/trash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

std::string errnoText(int error) {
  return std::strerror(error);
}

// YYYY-MM-DDThh:mm:ss, local time.
std::string isoDate(const DateTime& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return text;
}

// One write may take only part of the bytes, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno holds the reason unless write returned 0.
bool writeAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// lstat looks at a link itself, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string HomeTrashFolder(const EnvironmentLookup& environment) {
  std::string home = UserDataHome(environment);
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/Trash";
}

// Works byte by byte, not by character: a space becomes "%20", and a UTF-8 letter of two bytes
// becomes two escapes.
std::string TrashInfoPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~' || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

Result MoveToTrash(const std::string& path, const std::string& trash, const DateTime& when) {
  std::error_code ec;
  const std::filesystem::path source = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec || !exists(source.string())) return Result::Fail(path + ": " + errnoText(ENOENT));
  const std::string files = trash + "/files";
  const std::string info = trash + "/info";
  for (const std::string& dir : {trash, files, info}) {
    if (const int error = MakeFolders(dir, 0700); error != 0) {
      return Result::Fail(dir + ": " + errnoText(error));
    }
  }
  const std::string base = source.filename().string();
  const std::string record = "[Trash Info]\nPath=" + TrashInfoPath(source.string()) +
                             "\nDeletionDate=" + isoDate(when) + "\n";
  // The information file is made first and alone: its name is then taken.
  for (int n = 1; n < 10000; ++n) {
    // The first try keeps the plain name; after that come "a.txt.2", "a.txt.3" and so on.
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string infoFile = info + "/" + name + ".trashinfo";
    const std::string target = files + "/" + name;
    // rename would replace an existing file without a word, so a name taken in "files" is passed
    // over even when it has no record.
    if (exists(target)) continue;
    // O_EXCL makes the check and the creation one step: if another process took the name
    // meanwhile, this fails with EEXIST and the next number is tried.
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Result::Fail(infoFile + ": " + errnoText(errno));
    }
    const bool written = writeAll(fd, record);
    // Kept now, because close may overwrite errno.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
      ::unlink(infoFile.c_str());
      return Result::Fail(infoFile + ": " + errnoText(written ? errno : writeError));
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
      // Kept before unlink can change errno.
      const int error = errno;
      ::unlink(infoFile.c_str());
      if (error == EXDEV) {
        return Result::Fail("the file is on another file system than the trash (" + trash + ")");
      }
      return Result::Fail(errnoText(error));
    }
    return Result::Ok();
  }
  return Result::Fail(trash + ": no free name for " + base);
}

}  // namespace orv
