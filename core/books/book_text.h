#pragma once
// A book turned into one text: the words of its documents in reading order,
// as the reading engine reads a text file, and the chapters as positions in
// that text. The same book gives the same text byte for byte every time,
// since the reading history stores positions in it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::books {

enum class BookKind { kNone, kEpub, kFb2, kZippedFb2 };

struct BookChapter {
  std::string title;      // UTF-8
  std::int64_t position;  // a byte offset of the text, where the chapter starts
  int depth = 0;          // 0 for a top-level chapter
};

struct BookText {
  BookKind kind = BookKind::kNone;
  // The text: UTF-8 unless encoding names an 8-bit code page, whose bytes it
  // then keeps as the book had them.
  std::shared_ptr<const std::string> text;
  // The encoding the text is in, as the book declared it ("utf-8",
  // "windows-1251", "koi8-r", ...); empty when it declared none, so the
  // table is detected as for a text file.
  std::string encoding;
  // The chapters in reading order, positions ascending.
  std::vector<BookChapter> chapters;
  // From the book's metadata, UTF-8; empty when it names none.
  std::string title;
  std::string author;
};

}  // namespace orv::books
