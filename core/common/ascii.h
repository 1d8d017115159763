#pragma once
// ASCII case: settings keys, section names, tag names and file extensions are
// compared in upper case, and only the 26 ASCII letters change, whatever the
// locale, so a byte of another code page is never touched.

#include <string>
#include <string_view>

namespace orv {

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void UpperAsciiInPlace(std::string& s) {
  for (char& c : s) c = UpperAscii(c);
}

inline std::string UpperAsciiCopy(std::string_view s) {
  std::string out(s);
  UpperAsciiInPlace(out);
  return out;
}

// True when upper equals name upper-cased.
constexpr bool EqualsUpperAscii(std::string_view upper, std::string_view name) {
  if (upper.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (upper[i] != UpperAscii(name[i])) return false;
  }
  return true;
}

}  // namespace orv
