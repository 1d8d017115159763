// Any bytes as a book file: a zip (an EPUB or a zipped FB2) or an FB2, read
// as opening it reads it. See book_check.h for what must hold.

#include <cstddef>
#include <cstdint>
#include <string>

#include "book_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::CheckBook(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
