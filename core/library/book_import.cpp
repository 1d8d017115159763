#include "library/book_import.h"

#include "common/ascii.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "library/library.h"
#include "localization/message_catalogue.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  bool directory;
  // A pipe, a device or a socket named like a book is no book: it is skipped
  // without being opened (a pipe would block whoever opens it).
  bool regular;
};

// The entries of a directory in the file system's order, without "." and
// "..". False when the directory cannot be listed.
bool listDirectory(const std::string& dir, std::vector<Entry>& out) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeEc;
    const bool isDir = it->is_directory(typeEc) && !typeEc;
    const bool isFile = !isDir && it->is_regular_file(typeEc) && !typeEc;
    out.push_back({it->path().filename().string(), isDir, isFile});
  }
  return true;
}

// Directories already walked, by device and inode, so that a symbolic link
// pointing back up the tree cannot make the walk go round for ever.
using Visited = std::set<std::pair<dev_t, ino_t>>;

bool firstVisit(const std::string& dir, Visited& visited) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return false;
  return visited.emplace(st.st_dev, st.st_ino).second;
}

int addTree(const BookImport& in, const std::string& dir, const std::string& category,
            Visited& visited) {
  if (!firstVisit(dir, visited)) return 0;
  std::vector<Entry> entries;
  if (!listDirectory(dir, entries)) return 0;
  int added = 0;
  for (const Entry& e : entries) {
    const std::string path = JoinPath(dir, e.name);
    if (e.directory) {
      added += addTree(in, path, category, visited);
    } else if (e.regular && IsSupportedBookFile(e.name) && AddOneFile(in, path, category)) {
      ++added;
    }
  }
  return added;
}

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsSupportedBookFile(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = UpperAsciiCopy(name.substr(dot));
  return ext == ".TXT" || ext == ".HTM" || ext == ".HTML";
}

bool AddOneFile(const BookImport& in, const std::string& path, const std::string& category) {
  TCategory* c = FindCategory(in.library, category);
  if (!c || FindBook(*c, path)) return false;
  AddBook(*c, NewBook(in.library, path, in.speed, in.messages, in.now));
  return true;
}

int AddDirectoryTree(const BookImport& in, const std::string& dir, const std::string& category) {
  Visited visited;
  return addTree(in, dir, category, visited);
}

int ImportDirectory(const BookImport& in, const std::string& dir, int* newCategories) {
  if (newCategories) *newCategories = 0;
  std::vector<Entry> entries;
  if (!listDirectory(dir, entries)) return 0;
  int added = 0;
  for (const Entry& sub : entries) {
    if (!sub.directory || sub.name == TLibrary::kHistoryName) continue;
    bool created = false;
    TCategory* c = FindOrAddCategory(in.library, sub.name, &created);
    if (created && newCategories) ++*newCategories;
    const std::string subDir = JoinPath(dir, sub.name);
    std::vector<Entry> files;
    if (!listDirectory(subDir, files)) continue;
    for (const Entry& f : files) {
      if (!f.regular || !IsSupportedBookFile(f.name)) continue;
      AddBook(*c, NewBook(in.library, JoinPath(subDir, f.name), in.speed, in.messages, in.now));
      ++added;
    }
  }
  return added;
}

std::string TreeTargetCategory(TLibrary& library, const TCategory* current,
                               const MessageCatalogue& messages, bool* created) {
  if (created) *created = false;
  if (current && current != library.history()) return current->Name;
  if (library.count() <= 1) {
    return FindOrAddCategory(library, messages.Text(Msg::Unsorted), created)->Name;
  }
  return library.at(1)->Name;
}

}  // namespace orv
