/*
 * Writes text into settings fields and reads it back, turning bytes that would end a field into
 * three-byte escapes. The caller of AppendStoredText names the bytes to escape, while
 * UnescapeStoredText undoes only the fixed set in escapable. A byte added to one side therefore
 * has to be added to the other, or it is not restored. The section header test stands apart and
 * shares no state with them.
 */
#include "common/settings_text.h"

#include <cstring>

namespace orv {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The bytes the writer ever escapes: a line end, a carriage return, Ctrl-Z,
// the escape byte, the two separators of a book line, and ";".
bool escapable(unsigned char b) {
  return b == 0x0A || b == 0x0D || b == 0x1A || b == 0x1B || b == 0x1D || b == 0x1E || b == ';';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void AppendStoredText(std::string& out, std::string_view v, std::string_view cutting,
                      std::size_t limit, bool escapeLeading) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    const bool escape = c == kStoredEscape || (i == 0 && escapeLeading) ||
                        std::memchr(cutting.data(), c, cutting.size()) != nullptr;
    const std::size_t width = escape ? 3 : 1;
    // Writing stops at the first piece that does not fit: with limit 4, two line feeds to be
    // escaped leave one escape of 3 bytes.
    if (written + width > limit) return;
    written += width;
    if (!escape) {
      out.push_back(c);
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kStoredEscape);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
}

void UnescapeStoredText(std::string& s) {
  std::size_t r = s.find(kStoredEscape);
  if (r == std::string::npos) return;
  // The write place never passes the read place, since an escape shrinks three bytes to one, so
  // the text can be rewritten in place.
  std::size_t w = r;
  while (r < s.size()) {
    if (s[r] == kStoredEscape && r + 2 < s.size()) {
      const int hi = hexDigit(s[r + 1]), lo = hexDigit(s[r + 2]);
      if (hi >= 0 && lo >= 0 && escapable(static_cast<unsigned char>(hi * 16 + lo))) {
        s[w++] = static_cast<char>(hi * 16 + lo);
        r += 3;
        continue;
      }
    }
    s[w++] = s[r++];
  }
  s.resize(w);
}

bool IsSectionHeaderLine(std::string_view line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    const char c = line[i];
    if (c == '[' || c == ']' || c == 0x1D || c == 0x1E) return false;
  }
  return true;
}

}  // namespace orv
