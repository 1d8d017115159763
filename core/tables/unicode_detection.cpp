#include "tables/unicode_detection.h"

#include <cstdio>
#include <vector>

#include "common/file_system.h"
#include "engine/unicode_text.h"

namespace orv {

UnicodeSniff SniffUnicodeBytes(const unsigned char* b, std::size_t n, bool cutAtEnd) {
  if (FindByteOrderMark(b, n).length > 0) return UnicodeSniff::kByteOrderMark;
  bool multiByte = false;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return UnicodeSniff::kNone;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n) return cutAtEnd && multiByte ? UnicodeSniff::kUtf8 : UnicodeSniff::kNone;
      const unsigned char x = b[i + k];
      if (k == 1 ? (x < low || x > high) : (x & 0xC0) != 0x80) return UnicodeSniff::kNone;
    }
    multiByte = true;
    i += length;
  }
  return multiByte ? UnicodeSniff::kUtf8 : UnicodeSniff::kNone;
}

UnicodeSniff SniffUnicodeText(const std::string& path) {
  int error = 0;
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return UnicodeSniff::kNone;
  std::vector<unsigned char> sample(kUnicodeSampleSize + 1);
  const std::size_t got = std::fread(sample.data(), 1, sample.size(), file);
  std::fclose(file);
  const bool more = got > kUnicodeSampleSize;
  return SniffUnicodeBytes(sample.data(), more ? kUnicodeSampleSize : got, more);
}

}  // namespace orv
