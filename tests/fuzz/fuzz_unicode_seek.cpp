// Unicode texts through the text source with caches of a few bytes.
//   byte 0: bits 0-2 the small cache (1 + value), bits 3-4 the form (UTF-8
//           without and with its byte-order mark, UTF-16 LE, UTF-16 BE, both
//           with theirs), bit 5: the rest is the text's bytes as they are
//           rather than characters
// As bytes, the rest is read with the small cache and with a cache of 1000:
// the same characters with the same counts after each. As characters (three
// bytes each, a code point modulo U+110000; surrogate halves, carriage
// returns and Ctrl-Z, which have rules of their own, become letters), the
// text is written in the form chosen and read whole; then a seek to every
// byte offset must go on at the first character that starts there or later,
// with the count at the offset and the same counts after it as the whole
// read had.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_source.h"
#include "engine/unicode_text.h"
#include "support/temp_dir.h"
#include "tables/code_pages.h"

namespace {

const orv::UnicodeKeyMap& Keys() {
  static const orv::UnicodeKeyMap map = [] {
    orv::UnicodeKeyMap m;
    orv::BuildUnicodeKeyMap(1251, m);
    return m;
  }();
  return map;
}

struct Taken {
  std::vector<char32_t> chars;
  std::vector<int> keys;
  std::vector<std::int64_t> counts;  // the count after each character
};

Taken TakeAll(orv::TText& text) {
  const orv::UnicodeKeyMap& map = Keys();
  Taken t;
  for (int key; (key = text.get()) != orv::TText::kEnd;) {
    const auto k = static_cast<unsigned char>(key);
    t.keys.push_back(key);
    t.chars.push_back(k == map.other ? text.lastCode() : map.codeOf[k]);
    t.counts.push_back(text.count());
    if (t.chars.size() > (1u << 20)) break;
  }
  return t;
}

void Check(bool ok, const char* what, std::int64_t at = -1) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_unicode_seek: %s (at %lld)\n", what, static_cast<long long>(at));
    __builtin_trap();
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUnit(std::string& out, std::uint16_t u, bool big) {
  const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
  out.push_back(big ? hi : lo);
  out.push_back(big ? lo : hi);
}

void AppendUtf16(std::string& out, char32_t c, bool big) {
  if (c < 0x10000) {
    AppendUnit(out, static_cast<std::uint16_t>(c), big);
    return;
  }
  c -= 0x10000;
  AppendUnit(out, static_cast<std::uint16_t>(0xD800 | (c >> 10)), big);
  AppendUnit(out, static_cast<std::uint16_t>(0xDC00 | (c & 0x3FF)), big);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const orv::test::TempDir dir;
  const std::int32_t small = 1 + (data[0] & 7);
  const int form = (data[0] >> 3) & 3;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (data[0] & 32) {
    const std::string file = dir.write("bytes.txt", rest);
    orv::TText a, b;
    a.setUnicode(&Keys());
    b.setUnicode(&Keys());
    a.open(file, 1000);
    b.open(file, small);
    const Taken whole = TakeAll(a);
    const Taken tiny = TakeAll(b);
    Check(whole.chars == tiny.chars, "a small cache read other characters");
    Check(whole.keys == tiny.keys, "a small cache read other keys");
    Check(whole.counts == tiny.counts, "a small cache counted otherwise");
    return 0;
  }

  // The characters, and the byte offset where each starts.
  std::string bytes;
  if (form == 1) bytes = "\xEF\xBB\xBF";
  if (form == 2) bytes = "\xFF\xFE";
  if (form == 3) bytes = "\xFE\xFF";
  std::vector<char32_t> chars;
  std::vector<std::int64_t> starts;
  for (std::size_t i = 0; i + 3 <= rest.size(); i += 3) {
    char32_t c = (static_cast<char32_t>(static_cast<unsigned char>(rest[i])) << 16 |
                  static_cast<char32_t>(static_cast<unsigned char>(rest[i + 1])) << 8 |
                  static_cast<unsigned char>(rest[i + 2])) %
                 0x110000;
    if ((c >= 0xD800 && c < 0xE000) || c == '\r' || c == 0x1A) c = 'x';
    // A byte-order mark of the text's own form after the first one is a
    // character like any other; at the start it would be taken as the mark.
    if (c == 0xFEFF && chars.empty() && form == 0) c = 'x';
    starts.push_back(static_cast<std::int64_t>(bytes.size()));
    chars.push_back(c);
    if (form <= 1) {
      AppendUtf8(bytes, c);
    } else {
      AppendUtf16(bytes, c, form == 3);
    }
  }
  const std::string file = dir.write("chars.txt", bytes);
  const auto end = static_cast<std::int64_t>(bytes.size());

  orv::TText text;
  text.setUnicode(&Keys());
  text.open(file, small);
  const Taken whole = TakeAll(text);
  Check(whole.chars == chars, "the characters read are not those written");
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::int64_t after = i + 1 < chars.size() ? starts[i + 1] : end;
    Check(whole.counts[i] == after, "the count after a character is not where the next starts",
          static_cast<std::int64_t>(i));
  }
  // Every offset, from the one before the first character to the end.
  std::size_t next = 0;
  for (std::int64_t offset = 0; offset <= end; ++offset) {
    while (next < chars.size() && starts[next] < offset) ++next;
    text.seekg(offset);
    Check(text.count() == offset, "the count after a seek is not its offset", offset);
    const Taken after = TakeAll(text);
    const std::size_t n = chars.size() - next;
    Check(after.chars.size() == n, "a seek went on elsewhere", offset);
    for (std::size_t i = 0; i < n; ++i) {
      Check(after.chars[i] == chars[next + i], "a seek read another character", offset);
      Check(after.counts[i] == whole.counts[next + i], "a seek counted otherwise", offset);
    }
  }
  return 0;
}
