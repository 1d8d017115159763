#pragma once
// A walk through a folder tree that puts books into the library a few entries
// at a time, so that a window can run it between its events, show how far it
// got and stop it: "Add directory" pours every supported file of a tree into
// one category, "Import directory" makes a category of every sub-folder. Run
// to its end at once it is AddDirectoryTree or ImportDirectory.
//
// Entries are taken in the order the file system lists them, depth first.
// Only regular files (or links to them) with a supported extension become
// books; a pipe or a device is never opened. A folder that cannot be listed
// adds nothing and the walk goes on with the rest; a link back up the tree is
// walked once. The walk never changes the process's current directory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "library/book_import.h"

namespace orv {

class TCategory;

class BookWalk {
 public:
  enum class Kind {
    kAddTree,  // every supported file of the tree, once, into one category
    kImport,   // sub-folders become categories; their files are taken as they are
  };

  // For kAddTree, category names the target (nothing is added when the
  // library has no such category); kImport ignores it.
  BookWalk(const BookImport& in, Kind kind, std::string dir, std::string category = {});
  ~BookWalk();
  BookWalk(const BookWalk&) = delete;
  BookWalk& operator=(const BookWalk&) = delete;

  // Looks at up to maxEntries entries; false once the walk is over.
  bool Step(std::size_t maxEntries);
  // Runs to the end.
  void Run();
  // Stops the walk where it stands; what was added stays.
  void Cancel() { done_ = true; }
  bool done() const { return done_; }

  std::size_t entriesSeen() const { return seen_; }
  int booksAdded() const { return added_; }
  int categoriesMade() const { return categoriesMade_; }
  // The folder being listed now, for a progress line.
  const std::string& currentDir() const { return currentDir_; }

 private:
  struct Level;
  bool enter(const std::string& dir, TCategory* category, bool filesOnly);
  void take(const Level& level, const std::filesystem::directory_entry& entry);
  bool holds(TCategory* category, const std::string& path);

  BookImport in_;
  Kind kind_;
  std::string category_;
  std::vector<std::unique_ptr<Level>> stack_;
  std::set<std::pair<std::uintmax_t, std::uintmax_t>> visited_;
  // The file names of the target of "Add directory", so that a large tree
  // does not search the category once per file; made again whenever the
  // category changed behind the walk's back.
  TCategory* target_ = nullptr;
  std::unordered_set<std::string> targetFiles_;
  std::size_t targetCount_ = 0;
  std::size_t seen_ = 0;
  int added_ = 0;
  int categoriesMade_ = 0;
  std::string currentDir_;
  bool done_ = false;
};

}  // namespace orv
