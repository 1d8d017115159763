#include "books/text_writer.h"

#include <iconv.h>

#include <cerrno>

#include "books/book_limits.h"

namespace orv::books {

bool SingleByteCharacters(const std::string& encoding, std::array<int, 256>& out) {
  iconv_t cd = iconv_open("UTF-32LE", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool single = true;
  for (int b = 0; b < 256; ++b) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    char* inp = &in;
    std::size_t inLeft = 1;
    unsigned char buffer[16];
    char* outp = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    const std::size_t produced = sizeof buffer - outLeft;
    if (r == static_cast<std::size_t>(-1) || produced != 4) {
      // A lead byte of a multi-byte encoding waits for more: no single-byte page.
      if (r == static_cast<std::size_t>(-1) && errno == EINVAL) single = false;
      out[static_cast<std::size_t>(b)] = -1;
      continue;
    }
    out[static_cast<std::size_t>(b)] =
        static_cast<int>(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | buffer[3] << 24);
  }
  iconv_close(cd);
  // Markup needs ASCII where it stands.
  for (int b = 0x20; b < 0x7f && single; ++b) single = out[static_cast<std::size_t>(b)] == b;
  return single;
}

TextWriter::TextWriter() {
  out_.reserve(1 << 16);
}

bool TextWriter::useCodePage(const std::string& encoding) {
  std::array<int, 256> chars;
  if (!SingleByteCharacters(encoding, chars)) return false;
  bytes_.clear();
  for (int b = 255; b >= 0; --b) {
    const int c = chars[static_cast<std::size_t>(b)];
    if (c >= 0) bytes_[static_cast<char32_t>(c)] = static_cast<unsigned char>(b);
  }
  codePage_ = true;
  return true;
}

std::size_t TextWriter::mark() {
  marks_.push_back(static_cast<std::int64_t>(out_.size()));
  waiting_.push_back(marks_.size() - 1);
  return marks_.size() - 1;
}

void TextWriter::resolvePending(std::int64_t at) {
  for (const std::size_t k : waiting_) marks_[k] = at;
  waiting_.clear();
}

void TextWriter::closeMarks() {
  resolvePending(static_cast<std::int64_t>(out_.size()));
}

void TextWriter::put(char32_t c) {
  if (full_) return;
  // White space, control characters and the no-break space are all one
  // space between words (an HTML text's &nbsp; reads so too). A byte of a
  // text kept as its own bytes is a letter of some code page.
  const bool own = ownBytes_ && c >= 0x80 && c < 0x100;
  if (c <= 0x20 || c == 0x7f ||
      (!own &&
       (c == 0xa0 || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029 || c == 0x3000))) {
    pendingSpace_ = true;
    return;
  }
  // Invisible characters: the soft hyphen, zero-width ones, the byte-order mark.
  if (!own && (c == 0xad || (c >= 0x200b && c <= 0x200f) || c == 0x2060 || c == 0xfeff)) return;
  if (static_cast<std::int64_t>(out_.size()) + 8 > kMaxBookTextBytes) {
    full_ = true;
    return;
  }
  if (pendingBreak_) {
    // The space ends a short last word of a block, which would otherwise be
    // joined to the first word of the next (the minimum word length).
    out_ += " \n";
  } else if (pendingSpace_ && !out_.empty() && out_.back() != '\n') {
    out_ += ' ';
  }
  pendingBreak_ = pendingSpace_ = false;
  if (!waiting_.empty()) resolvePending(static_cast<std::int64_t>(out_.size()));
  if (codePage_) {
    const auto found = bytes_.find(c);
    out_ += found != bytes_.end() ? static_cast<char>(found->second) : '?';
    return;
  }
  if (c < 0x80) {
    out_ += static_cast<char>(c);
  } else if (c < 0x800) {
    out_ += static_cast<char>(0xc0 | (c >> 6));
    out_ += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out_ += static_cast<char>(0xe0 | (c >> 12));
    out_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out_ += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out_ += static_cast<char>(0xf0 | (c >> 18));
    out_ += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out_ += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out_ += static_cast<char>(0x80 | (c & 0x3f));
  }
}

void TextWriter::text(const char* s, std::size_t n) {
  // expat hands over valid UTF-8 only.
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b == ' ' || b == '\n' || b == '\t' || b == '\r') {
      pendingSpace_ = true;
      ++i;
      continue;
    }
    if (b > 0x20 && b < 0x7f) {
      // A run of printable ASCII goes in at once, after its separator.
      std::size_t j = i + 1;
      while (j < n && p[j] > 0x20 && p[j] < 0x7f) ++j;
      put(b);
      if (full_) return;
      if (static_cast<std::int64_t>(out_.size() + (j - i)) + 8 > kMaxBookTextBytes) {
        full_ = true;
        return;
      }
      out_.append(s + i + 1, j - i - 1);
      i = j;
      continue;
    }
    if (b < 0x80) {
      put(b);
      ++i;
      continue;
    }
    char32_t c;
    std::size_t len;
    if (b >= 0xf0) {
      c = b & 0x07;
      len = 4;
    } else if (b >= 0xe0) {
      c = b & 0x0f;
      len = 3;
    } else {
      c = b & 0x1f;
      len = 2;
    }
    if (i + len > n) break;
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (p[i + k] & 0x3f);
    put(c);
    i += len;
  }
}

}  // namespace orv::books
