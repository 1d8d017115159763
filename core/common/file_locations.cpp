#include "common/file_locations.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr const char* kSettingsName = "ov.ini";
constexpr const char* kFolderName = "orvandelle";

// The home folder: $HOME, else the password database's entry.
std::string homeDir(const EnvironmentLookup& environment) {
  if (const auto home = environment("HOME"); home && !home->empty()) return *home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path (the XDG
// rule: a relative one is ignored), else home + fallback.
std::string baseFolder(const EnvironmentLookup& environment, const char* variable,
                       const char* fallback) {
  if (const auto value = environment(variable); value && !value->empty() && value->front() == '/')
    return *value;
  return (std::filesystem::path(homeDir(environment)) / fallback).string();
}

std::string joined(const std::string& dir, const char* name) {
  return (std::filesystem::path(dir) / name).lexically_normal().string();
}

void addOnce(std::vector<std::string>& dirs, std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  for (const auto& d : dirs) {
    if (d == dir) return;
  }
  dirs.push_back(std::move(dir));
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string UserDataHome(const EnvironmentLookup& environment) {
  return std::filesystem::path(baseFolder(environment, "XDG_DATA_HOME", ".local/share"))
      .lexically_normal()
      .string();
}

FileLocations ResolveFileLocations(const std::string& programDir,
                                   const EnvironmentLookup& environment) {
  FileLocations where;
  where.programDir = std::filesystem::path(programDir).lexically_normal().string();
  while (where.programDir.size() > 1 && where.programDir.back() == '/') where.programDir.pop_back();
  const std::string beside = joined(where.programDir, kSettingsName);
  struct stat st {};
  // Whatever stands there by that name, even one that cannot be read: the
  // user put it there, and reading it says what is wrong with it.
  where.portable = ::lstat(beside.c_str(), &st) == 0;
  where.settingsFile =
      where.portable
          ? beside
          : joined(joined(baseFolder(environment, "XDG_CONFIG_HOME", ".config"), kFolderName),
                   kSettingsName);
  where.userDataDir = joined(UserDataHome(environment), kFolderName);
  addOnce(where.dataDirs, where.programDir);
  addOnce(where.dataDirs, where.userDataDir);
  // bin/../share/orvandelle: the prefix the program was installed into.
  addOnce(where.dataDirs, joined(where.programDir, "../share/orvandelle"));
  return where;
}

FileLocations FolderLocations(const std::string& dir) {
  FileLocations where;
  where.programDir = dir;
  where.settingsFile = joined(dir, kSettingsName);
  where.portable = true;
  where.dataDirs = {dir};
  where.userDataDir = dir;
  return where;
}

int MakeFolders(const std::string& dir, unsigned mode) {
  if (dir.empty()) return ENOENT;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  if (!parent.empty() && parent != dir) {
    if (const int error = MakeFolders(parent, mode)) return error;
  }
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
  const int error = errno;
  // Someone made it meanwhile.
  if (error == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return error;
}

}  // namespace orv
