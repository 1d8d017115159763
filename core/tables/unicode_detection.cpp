/*
 * Both SniffUnicodeText forms limit their input to kUnicodeSampleSize bytes, note whether the text
 * goes on past them, and leave the verdict to SniffUnicodeBytes.
 */
#include "tables/unicode_detection.h"

#include <algorithm>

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
    bool cut = false;
    const std::size_t length = Utf8Sequence(b + i, n - i, cut);
    // The cut sequence itself proves nothing: with cutAtEnd, a complete multi-byte character
    // before it gives kUtf8, but ASCII alone before it gives kNone.
    if (cut) return cutAtEnd && multiByte ? UnicodeSniff::kUtf8 : UnicodeSniff::kNone;
    if (length == 0) return UnicodeSniff::kNone;
    multiByte = true;
    i += length;
  }
  return multiByte ? UnicodeSniff::kUtf8 : UnicodeSniff::kNone;
}

UnicodeSniff SniffUnicodeText(const std::string& path) {
  int error = 0;
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return UnicodeSniff::kNone;
  // The extra byte is never tested, it only shows that the file goes on: 65536 bytes got leave
  // more false, 65537 make it true.
  std::vector<unsigned char> sample(kUnicodeSampleSize + 1);
  const std::size_t got = std::fread(sample.data(), 1, sample.size(), file);
  std::fclose(file);
  const bool more = got > kUnicodeSampleSize;
  return SniffUnicodeBytes(sample.data(), more ? kUnicodeSampleSize : got, more);
}

UnicodeSniff SniffUnicodeText(const TextSample& sample) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(sample.bytes.data());
  // A sample not marked whole counts as cut even when shorter than the limit.
  const bool more = sample.bytes.size() > kUnicodeSampleSize || !sample.whole;
  return SniffUnicodeBytes(bytes, std::min(sample.bytes.size(), kUnicodeSampleSize), more);
}

}  // namespace orv
