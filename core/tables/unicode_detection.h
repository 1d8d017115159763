#pragma once
// Whether a text is Unicode, looked at before any frequency trial: a
// byte-order mark (UTF-8, UTF-16 little or big endian) says so whatever else
// holds, and a sample that is valid UTF-8 and holds a multi-byte character
// is taken for UTF-8 (a text of ASCII alone reads the same in every table).

#include <cstddef>
#include <string>

#include "common/text_sample.h"

namespace orv {

enum class UnicodeSniff { kNone, kByteOrderMark, kUtf8 };

// The bytes of a text's start that the UTF-8 test looks at.
inline constexpr std::size_t kUnicodeSampleSize = 64 * 1024;

// For the file at path; a file that cannot be read is kNone.
UnicodeSniff SniffUnicodeText(const std::string& path);
// For a sample of the text's first bytes (at least kUnicodeSampleSize + 1 of
// them, or the whole text).
UnicodeSniff SniffUnicodeText(const TextSample& sample);
// For a sample of a text's first bytes; cutAtEnd: the text goes on after
// it, so a sequence cut by its end is no fault.
UnicodeSniff SniffUnicodeBytes(const unsigned char* bytes, std::size_t n, bool cutAtEnd);

}  // namespace orv
