/*
 * Adds books to the library one file at a time or by folder. The two folder functions run a
 * BookWalk to its end in a single call and return its count, while a single file is checked and
 * added here directly.
 */
#include "library/book_import.h"

#include "common/ascii.h"
#include "library/book_walk.h"
#include "library/library.h"
#include "localization/message_catalogue.h"

namespace orv {

std::string JoinPath(const std::string& dir, const std::string& name) {
  // Books are matched by their exact path text, so "/a//b.txt" would pass for a different book
  // than "/a/b.txt".
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsSupportedBookFile(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = UpperAsciiCopy(name.substr(dot));
  if (ext == ".ZIP") {
    const std::string upper = UpperAsciiCopy(name);
    // ".fb2.zip" alone is 8 characters and is refused; "a.fb2.zip" has 9 and passes.
    return upper.size() > 8 && upper.compare(upper.size() - 8, 8, ".FB2.ZIP") == 0;
  }
  return ext == ".TXT" || ext == ".HTM" || ext == ".HTML" || ext == ".EPUB" || ext == ".FB2";
}

bool AddOneFile(const BookImport& in, const std::string& path, const std::string& category) {
  TCategory* c = FindCategory(in.library, category);
  // Checked before NewBook, which takes a record from the library's pool and reads the file.
  if (!c || FindBook(*c, path)) return false;
  AddBook(*c, NewBook(in.library, path, in.speed, in.messages, in.now));
  return true;
}

int AddDirectoryTree(const BookImport& in, const std::string& dir, const std::string& category) {
  BookWalk walk(in, BookWalk::Kind::kAddTree, dir, category);
  walk.Run();
  return walk.booksAdded();
}

int ImportDirectory(const BookImport& in, const std::string& dir, int* newCategories) {
  BookWalk walk(in, BookWalk::Kind::kImport, dir);
  walk.Run();
  if (newCategories) *newCategories = walk.categoriesMade();
  return walk.booksAdded();
}

std::string TreeTargetCategory(TLibrary& library, const TCategory* current,
                               const MessageCatalogue& messages, bool* created) {
  if (created) *created = false;
  // The history is category 0, so with a count above 1, index 1 below exists.
  if (current && current != library.history()) return current->Name;
  if (library.count() <= 1) {
    return FindOrAddCategory(library, messages.Text(Msg::Unsorted), created)->Name;
  }
  return library.at(1)->Name;
}

}  // namespace orv
