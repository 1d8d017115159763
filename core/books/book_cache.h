#pragma once
// The texts of the books opened lately, kept in a folder of the program's
// own, so that opening a book again (at start-up above all) reads its text
// as a text file is read, without making it anew, and holds no more of it in
// memory than a text file's reader does. Each book is two files named by a
// hash of its path: NAME.txt, the text, and NAME.idx, the book's file size
// and time, the text's length, its encoding, title, author and chapters.
// A record whose book has changed since is made anew; at most kCachedBooks
// books are kept, the least recently opened going first.

#include <cstdint>
#include <optional>
#include <string>

#include "books/book_text.h"

namespace orv::books {

constexpr std::size_t kCachedBooks = 24;

struct BookStamp {
  std::int64_t size = -1;
  std::int64_t modified = 0;
  bool operator==(const BookStamp&) const = default;
};

// The size and modification time of the book at path (size -1 when none).
BookStamp StampOf(const std::string& path);

struct CachedBook {
  BookText book;  // without its text: that is the file at textPath
  std::string textPath;
};

// The cached text of the book at path when it was made from the book as it
// stands (stamp); nothing otherwise.
std::optional<CachedBook> LoadCachedBook(const std::string& dir, const std::string& path,
                                         const BookStamp& stamp);
// Keeps the book's text; the text file's path, or nothing when the folder
// cannot be written (the book is then read from memory).
std::optional<std::string> StoreCachedBook(const std::string& dir, const std::string& path,
                                           const BookStamp& stamp, const BookText& book);

}  // namespace orv::books
