#pragma once
// Books: EPUB (2 and 3), FB2 and zipped FB2, recognised by their content and
// turned into one text in reading order with its chapters (book_text.h).
// Everything outside comes in through libzip and expat, within the bounds of
// book_limits.h; a book that breaks one, is damaged or is protected is
// refused with a sentence that says why.

#include <optional>
#include <string>
#include <string_view>

#include "books/book_text.h"

namespace orv::books {

// What the file at path is by its content: a zip whose first entry is
// "mimetype" naming application/epub+zip, or that holds
// META-INF/container.xml, is an EPUB; a zip that holds one .fb2 entry a
// zipped FB2; an XML document whose root is FictionBook an FB2.
BookKind SniffBook(const std::string& path);
// The same for bytes in memory (a whole file).
BookKind SniffBookBytes(const std::string& bytes);
// False when a file starting with these bytes is surely no book (no zip, no
// XML), so that its name need not be looked at again.
bool MayBeBook(std::string_view head);

struct BookResult {
  std::optional<BookText> book;
  std::string error;  // why the book is refused, when it is
};

// The book at path read whole. metadataOnly: only its title and author
// (the text and chapters stay empty), which costs far less.
BookResult ReadBook(const std::string& path, bool metadataOnly = false);
// The same from a whole file's bytes, for the fuzzers and the tests.
BookResult ReadBookBytes(const std::string& bytes, bool metadataOnly = false);

// "Author — Title", or whichever of the two the book names; empty for none.
std::string BookDisplayTitle(const BookText& book);

}  // namespace orv::books
