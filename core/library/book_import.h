#pragma once
// Putting books into the library: one file, a whole directory tree poured into
// one category, and the import of a directory whose sub-directories become
// categories. Only .txt, .htm and .html files and the books .epub, .fb2 and
// .fb2.zip (any case) are taken, and by the
// walks only regular files (or links to them). The walks never change the
// process's current directory; a directory that cannot be listed adds nothing
// and the walk goes on with the rest.

#include <cstdint>
#include <string>

#include "common/date_time.h"

namespace orv {

class MessageCatalogue;
class TLibrary;
class TCategory;

// Whether the extension (from the last "." on), upper-cased, is exactly
// ".TXT", ".HTM", ".HTML", ".EPUB" or ".FB2", or the name ends in ".FB2.ZIP".
bool IsSupportedBookFile(const std::string& name);

struct BookImport {
  TLibrary& library;
  const MessageCatalogue& messages;
  std::int32_t speed;  // the current SpeedMultiplier, given to every new record
  DateTime now;
};

// Adds a record for the file to the named category unless that category has
// no such name or already lists the file. True when a book was added.
bool AddOneFile(const BookImport& in, const std::string& path, const std::string& category);
// AddOneFile for every supported file of the directory and, depth first, of
// its sub-directories, in the order the file system lists them. Returns the
// number of books added.
int AddDirectoryTree(const BookImport& in, const std::string& dir, const std::string& category);
// For every sub-directory S of dir except one named "History": the category
// named S (made when missing) receives a new record for every supported file
// directly in S, without looking for books already there. Files directly in
// dir and deeper directories are not taken. Returns the number of books added.
// newCategories, when given, counts the categories made.
int ImportDirectory(const BookImport& in, const std::string& dir, int* newCategories = nullptr);

// The category that "Add directory" and "Import directory" fill: the current
// one, unless that is the history; then category 1, or, when the library has
// no other category, "Unsorted" (made here). created tells whether it was made.
std::string TreeTargetCategory(TLibrary& library, const TCategory* current,
                               const MessageCatalogue& messages, bool* created = nullptr);

// A path inside a directory, without doubling the separator after "/".
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace orv
