#pragma once
// TCoding: one character table, a name and 256 entries from the byte found in a
// text to the byte drawn in the OEM code page of the table's language. The
// frequency data of a language has the same shape: its entries are expected
// letter frequencies scaled to 0..254, and 255 marks a code that takes no part
// in detection.

#include <array>
#include <string>

namespace orv {

struct TCoding {
  std::string name;
  std::array<unsigned char, 256> entries{};
  // The Unicode table: the text is read as UTF-8 (or UTF-16 by its
  // byte-order mark) and drawn as its own characters; entries are unused.
  bool unicode = false;
};

// The name of every language's Unicode table, as lists and records show it.
inline constexpr const char* kUnicodeTableName = "UTF-8";

// A frequency value that means "ignore this code".
inline constexpr unsigned char kIgnoreCode = 255;

// The two code pages of a language: the OEM page it draws in and the Windows
// (ANSI) page whose texts its built-in Windows table converts. 0 = not known.
struct CodePagePair {
  int oem = 0;
  int windows = 0;
  bool operator==(const CodePagePair&) const = default;
};

}  // namespace orv
