#pragma once
// Bytes of a code page as UTF-8 text, through iconv: what the language files
// and the drawn words both need, below the character tables.

#include <iconv.h>
#include <array>
#include <string>
#include <string_view>

namespace orv {

// The iconv name of a code page number (866 -> "CP866", 10007 -> "MAC-CYRILLIC").
std::string IconvCodePageName(int codePage);
// The double-byte pages of East Asia, which no byte-wise table can draw.
bool IsMultiByteCodePage(int codePage);

// One iconv conversion, closed with the object.
class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from);
  ~Iconv();
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of in; false when a byte could not be converted.
  bool convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

// Bytes of a code page as UTF-8; bytes the page does not define become
// U+FFFD. Keeps the last single-byte page's 256 texts, so a word costs no
// iconv call.
class CodePageDecoder {
 public:
  std::string Decode(std::string_view bytes, int codePage);

 private:
  int cachedPage_ = -1;
  std::array<std::string, 256> cache_;
};

}  // namespace orv
