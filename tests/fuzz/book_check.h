#pragma once
// What every book the fuzzers read must hold: the same bytes give the same
// text, and the chapters stand in order inside it.

#include <cstdio>
#include <string>

#include "books/book_reader.h"

namespace orv::fuzz {

inline void CheckBook(const std::string& bytes) {
  books::SniffBookBytes(bytes);
  const books::BookResult r = books::ReadBookBytes(bytes);
  books::ReadBookBytes(bytes, true);
  if (!r.book) {
    if (r.error.empty()) {
      std::fprintf(stderr, "a refused book without a reason\n");
      __builtin_trap();
    }
    return;
  }
  const std::string& text = *r.book->text;
  if (text.find('\x1a') != std::string::npos || text.find('\r') != std::string::npos) {
    std::fprintf(stderr, "a book's text holds a byte that ends or changes a text\n");
    __builtin_trap();
  }
  std::int64_t last = 0;
  for (const auto& c : r.book->chapters) {
    if (c.position < last || c.position > static_cast<std::int64_t>(text.size())) {
      std::fprintf(stderr, "chapter \"%s\" at %lld is out of order\n", c.title.c_str(),
                   static_cast<long long>(c.position));
      __builtin_trap();
    }
    last = c.position;
  }
  const books::BookResult again = books::ReadBookBytes(bytes);
  if (!again.book || *again.book->text != text) {
    std::fprintf(stderr, "the same book read twice gave two texts\n");
    __builtin_trap();
  }
}

}  // namespace orv::fuzz
