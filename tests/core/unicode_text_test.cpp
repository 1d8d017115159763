// Unicode texts read through the text source: characters, byte counts, the
// byte-order marks, bad input and seeking.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/text_source.h"
#include "engine/unicode_text.h"
#include "support/temp_dir.h"
#include "tables/code_pages.h"

namespace orv {
namespace {

// Built once and kept for the whole run, so the address handed to each TText stays valid.
const UnicodeKeyMap& cyrillicKeys() {
  static const UnicodeKeyMap map = [] {
    UnicodeKeyMap m;
    BuildUnicodeKeyMap(1251, m);
    return m;
  }();
  return map;
}

// Every character the source delivers, with the count after it.
struct Taken {
  std::u32string chars;
  std::vector<std::int64_t> counts;
};

// Needs a map to be set on the text, since it dereferences text.unicode().
Taken takeAll(TText& text) {
  const UnicodeKeyMap& map = *text.unicode();
  Taken t;
  for (int key; (key = text.get()) != TText::kEnd;) {
    const auto k = static_cast<unsigned char>(key);
    // get() delivers a one-byte key. Most keys lead back to one character through codeOf, but
    // map.other is shared by everything outside the code page, so the character must be fetched
    // with lastCode() before the next get().
    t.chars += k == map.other ? text.lastCode() : map.codeOf[k];
    t.counts.push_back(text.count());
  }
  return t;
}

Taken readWith(const std::string& file, std::int32_t cacheSize) {
  TText text;
  text.setUnicode(&cyrillicKeys());
  text.open(file, cacheSize);
  return takeAll(text);
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string chars;
  std::int64_t finalCount;  // the bytes counted once all is taken
};

constexpr char32_t kBad = kReplacementCharacter;

TEST(UnicodeText, DecodesTheSameWhereverTheBlocksEnd) {
  // Each byte that belongs to no valid sequence gives one replacement character and counts as one
  // byte, so the five overlong bytes give five. In the UTF-16LE case the mark (2), A (2), the pair
  // (4), the lone half (2) and the line feed (2) make 12; the dropped CR is left out. Literals are
  // split where a hex escape would swallow the next letter.
  const DecodeCase cases[] = {
      {"ascii, cyrillic, a dash, an emoji", "a\xd0\xaf\xe2\x80\x94\xf0\x9f\x98\x80z",
       U"a\u042f\u2014\U0001F600z", 11},
      {"a sequence cut by the end of the file", "ab\xe2\x80", {U'a', U'b', kBad, kBad}, 4},
      {"a lone lead byte never takes the next word",
       "\xe2"
       "A \xd0"
       "B",
       {kBad, U'A', U' ', kBad, U'B'},
       5},
      {"overlong forms", "\xc0\x80\xe0\x80\x80", {kBad, kBad, kBad, kBad, kBad}, 5},
      {"a surrogate half", "\xed\xa0\x80x", {kBad, kBad, kBad, U'x'}, 4},
      {"past U+10FFFF, and bytes no sequence starts with",
       "\xf4\x90\x80\x80\xff",
       {kBad, kBad, kBad, kBad, kBad},
       5},
      {"stray continuation bytes", "\x80\xbfok", {kBad, kBad, U'o', U'k'}, 4},
      {"carriage returns are dropped and not counted", "a\r\nb\r", U"a\nb", 3},
      {"Ctrl-Z ends the text",
       "ab\x1a"
       "cd",
       U"ab", 2},
      {"a UTF-8 byte-order mark counts with the first character", "\xef\xbb\xbfhi", U"hi", 5},
      {"UTF-16LE with a pair and a lone half",
       std::string("\xff\xfe\x41\x00\x3d\xd8\x00\xde\x00\xdc\x0d\x00\x0a\x00", 14),
       {U'A', U'\U0001F600', kBad, U'\n'},
       12},
      {"UTF-16BE of odd length", std::string("\xfe\xff\x04\x2f\x00", 5), {U'\u042f', kBad}, 5},
  };
  test::TempDir dir;
  for (const DecodeCase& c : cases) {
    const std::string file = dir.write("t.txt", c.bytes);
    // Caches below four bytes cannot hold the emoji whole, so its sequence has to be joined across
    // blocks; 1000 takes any of these files at once.
    for (const std::int32_t cache : {1, 2, 3, 5, 1000}) {
      const Taken t = readWith(file, cache);
      EXPECT_EQ(t.chars, c.chars) << c.name << ", cache " << cache;
      // back() on an empty vector is undefined, so a reading that delivered nothing must stop
      // here.
      ASSERT_FALSE(t.counts.empty()) << c.name;
      EXPECT_EQ(t.counts.back(), c.finalCount) << c.name << ", cache " << cache;
    }
  }
}

// Long runs of letters are taken many bytes at a time; a byte that needs more
// must come out the same wherever in such a run it stands.
TEST(UnicodeText, LongRunsDecodeTheSameWhereverABadByteStands) {
  struct Piece {
    std::string bytes;
    std::u32string chars;  // the characters they read as
    int counted;           // the bytes counted
  };
  // Letters of neighbouring and distant lead bytes, ASCII, a no-break space.
  const Piece filler[] = {{"\xd0\xaf", U"\u042f", 2},
                          {"a", U"a", 1},
                          {" ", U" ", 1},
                          {"\xc2\xab", U"\u00ab", 2},
                          {"\xd1\x91", U"\u0451", 2},
                          {"\n", U"\n", 1},
                          {"\xd2\x90", U"\u0490", 2},
                          {"\xc2\xa0", U"\u00a0", 2}};
  // These stay odd only because every filler piece is a whole character starting with ASCII or a
  // lead byte. A filler starting with a continuation byte could complete the lone \xd0.
  const Piece odd[] = {
      {"\r", U"", 0},
      {"\xe2\x80\x94", U"\u2014", 3},
      {"\x80", {kBad}, 1},
      {"\xd0", {kBad}, 1},  // a lead byte without its continuation
      {"\xc0\x80", {kBad, kBad}, 2},
      {"\xc3\xa9", U"\u00e9", 2},  // outside the code page
      {"\xf0\x9f\x98\x80", U"\U0001F600", 4},
  };
  // Appends count pieces, starting at filler[from % 8] and going round, and keeps the expected
  // characters and byte count in step with the bytes.
  auto fill = [&](std::size_t count, std::size_t from, std::string& bytes, std::u32string& chars,
                  std::int64_t& counted) {
    for (std::size_t k = 0; k < count; ++k) {
      const Piece& p = filler[(from + k) % std::size(filler)];
      bytes += p.bytes;
      chars += p.chars;
      counted += p.counted;
    }
  };
  test::TempDir dir;
  for (const Piece& bad : odd) {
    for (std::size_t before = 0; before < 90; ++before) {
      std::string bytes;
      std::u32string chars;
      std::int64_t counted = 0;
      // The start moves along with the length: 10 pieces begin at filler 2 and end at filler 3, so
      // the odd piece meets different neighbours as well as different offsets.
      fill(before, before, bytes, chars, counted);
      bytes += bad.bytes;
      chars += bad.chars;
      counted += bad.counted;
      fill(60, 3 * before, bytes, chars, counted);
      const std::string file = dir.write("long.txt", bytes);
      // Blocks of 33 and 40 bytes can end inside a run. With at most 149 fillers of up to two
      // bytes and four odd bytes, a file stays under 1000 and fits the largest cache whole.
      for (const std::int32_t cache : {33, 40, 1000}) {
        const Taken t = readWith(file, cache);
        ASSERT_EQ(t.chars, chars) << bad.bytes.size() << " odd bytes after " << before
                                  << " pieces, cache " << cache;
        ASSERT_FALSE(t.counts.empty());
        EXPECT_EQ(t.counts.back(), counted) << before << " pieces, cache " << cache;
      }
    }
  }
}

// What a decoder makes of a text fed in blocks of `block` bytes: each call's
// result, and the keys with the character and width beside each `other` key.
struct Decoded {
  std::vector<std::size_t> used, chars, counted, lead;
  std::vector<bool> ended;
  std::string keys;
  std::u32string others;
  std::vector<int> widths;
  bool operator==(const Decoded&) const = default;
};

Decoded decodeInBlocks(Utf8Path path, const std::string& text, std::size_t block,
                       const UnicodeKeyMap& map, std::uint32_t skip, bool resync) {
  UnicodeDecoder decoder;
  decoder.UsePath(path);
  decoder.Restart(UnicodeForm::kUtf8, skip, resync);
  Decoded d;
  std::size_t at = 0;
  std::string carry;
  while (true) {
    // As the text source does: what a call did not take comes first next time.
    const std::size_t fresh = std::min(block, text.size() - at);
    std::string in = carry + std::string(text, at, fresh);
    at += fresh;
    const bool final = at == text.size();
    std::vector<unsigned char> keys(in.size() + 64);
    std::vector<char32_t> codes(in.size() + 64);
    std::vector<unsigned char> widths(in.size() + 64);
    const auto r = decoder.Decode(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                                  final, map, keys.data(), codes.data(), widths.data());
    d.used.push_back(r.used);
    d.chars.push_back(r.chars);
    d.counted.push_back(r.counted);
    d.lead.push_back(r.lead);
    d.ended.push_back(r.ended);
    for (std::size_t k = 0; k < r.chars; ++k) {
      d.keys += static_cast<char>(keys[k]);
      if (keys[k] == map.other) {
        d.others += codes[k];
        d.widths.push_back(widths[k]);
      }
    }
    carry = in.substr(r.used);
    if (final || r.ended) break;
  }
  return d;
}

// Every path the processor runs must decode exactly as the portable loop,
// wherever the blocks end: long runs of one alphabet and of several (leads far
// apart), characters outside the code page, and every kind of byte the quick
// steps leave to the careful ones, at random places.
TEST(UnicodeText, EveryPathDecodesAsThePortableLoop) {
  const std::vector<Utf8Path> paths = Utf8Paths();
  ASSERT_EQ(paths.front(), Utf8Path::kPortable);
  const char* const pieces[] = {
      "\xd0\xaf",
      "\xd1\x8f",
      "\xd0\xb0",
      "\xd2\x91",
      "\xd1\x91",
      "a",
      "Z",
      " ",
      "\n",
      ".",
      "\xc2\xab",
      "\xc2\xa0",
      "\xc3\xa9",
      "\xce\xb1",
      "\xdf\xbf",
      "\xc2\x80",  // far leads
      "\xe2\x80\x94",
      "\xf0\x9f\x98\x80",
      "\r",
      "\x80",
      "\xd0",
      "\xc0\x80",
      "\xc1\xbf",
      "\xff",
      "\xed\xa0\x80",
      "\xe2\x80",
      "\xe2\x80\x9c",  // three bytes with a key
      "\xe0\xa0\x80",  // the first three-byte character, outside the code page
      "\xe0\x80\x80",  // overlong
      "\xe0\x9f\xbf",  // overlong
      "\xed\x9f\xbf",  // the last before the surrogates
      "\xe3\x81\x82",
      "\xef\xbf\xbf",
      "\xd0\x81",  // Ё and Џ: Cyrillic, with keys apart from the alphabet's
      "\xd0\x8f",
      "\xd0\x90",  // А, the first of the alphabet
  };
  // Mostly letters of one alphabet and ASCII, now and then anything.
  std::mt19937 random(2027);
  const auto text = [&](std::size_t n, std::size_t common) {
    std::string t;
    while (t.size() < n) {
      const bool rare = random() % 40 == 0;
      t += pieces[rare ? random() % std::size(pieces) : random() % common];
    }
    return t;
  };
  UnicodeKeyMap western;
  ASSERT_TRUE(BuildUnicodeKeyMap(1252, western));
  const UnicodeKeyMap* maps[] = {&cyrillicKeys(), &western};
  std::vector<std::string> texts;
  for (int k = 0; k < 12; ++k) texts.push_back(text(3000, k % 2 == 0 ? 10 : 16));
  texts.push_back(text(2000, 10) + "\x1a" + text(200, 10));  // Ctrl-Z ends the text
  // Letters with dashes and quotation marks of three bytes among them, often
  // enough that every place in 64 bytes gets one, good and bad ones now and then.
  const char* const punctuated[] = {"\xd0\xb0",     "\xd1\x8f",     "\xd0\xaf", " ",
                                    "\xe2\x80\x94", "\xe2\x80\x9e", "\xd0\x81", "\xc2\xab"};
  for (int k = 0; k < 6; ++k) {
    std::string t;
    while (t.size() < 3000) {
      const bool rare = random() % 60 == 0;
      t += rare ? pieces[random() % std::size(pieces)]
                : punctuated[random() % (k < 3 ? 5 : std::size(punctuated))];
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    for (const UnicodeKeyMap* map : maps) {
      for (const std::size_t block : {std::size_t{63}, std::size_t{65}, std::size_t{130},
                                      std::size_t{2000}, std::size_t{4096}}) {
        for (const bool resync : {false, true}) {
          const std::string in = resync ? "\x80\x80" + t : t;
          const Decoded portable = decodeInBlocks(Utf8Path::kPortable, in, block, *map, 3, resync);
          for (const Utf8Path path : paths) {
            EXPECT_TRUE(decodeInBlocks(path, in, block, *map, 3, resync) == portable)
                << Utf8PathName(path) << ", blocks of " << block << ", map " << (map == maps[0]);
          }
        }
      }
    }
  }
}

// A decoder keeps facts about the map from one call to the next; a map
// changed in place between two calls is read as it is now, on every path.
TEST(UnicodeText, AMapChangedBetweenCallsIsReadAsItIsNow) {
  UnicodeKeyMap map = cyrillicKeys();
  std::string text;
  for (int k = 0; k < 40; ++k) text += "\xd0\xb0\xd0\xb1\xd0\xb2 \xd1\x8f\xd0\xaf\xe2\x80\x94 ";
  const auto decode = [&](UnicodeDecoder& decoder) {
    std::vector<unsigned char> keys(text.size() + 64);
    std::vector<char32_t> codes(text.size() + 64);
    std::vector<unsigned char> widths(text.size() + 64);
    const auto r = decoder.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                  true, map, keys.data(), codes.data(), widths.data());
    return std::string(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(r.chars));
  };
  UnicodeDecoder portable;
  portable.UsePath(Utf8Path::kPortable);
  for (const Utf8Path path : Utf8Paths()) {
    map = cyrillicKeys();
    UnicodeDecoder decoder;
    decoder.UsePath(path);
    EXPECT_EQ(decode(decoder), decode(portable)) << Utf8PathName(path);
    // а and б trade keys, and я leaves the code page.
    std::swap(map.key[0x430], map.key[0x431]);
    map.key[0x44F] = map.other;
    EXPECT_EQ(decode(decoder), decode(portable)) << Utf8PathName(path);
  }
}

// The count after each character is the bytes up to it, in long blocks of
// one-, two- and three-byte characters (counted many keys at a time) and in
// blocks with characters outside the code page among them.
TEST(UnicodeText, TheCountFollowsEveryCharactersBytes) {
  test::TempDir dir;
  const char* const pieces[] = {"a", " ", "\xd0\xaf", "\xd1\x8f", "\xe2\x80\x94", "\xe2\x84\x96"};
  for (const bool others : {false, true}) {
    std::mt19937 random(others ? 7 : 5);
    std::string text;
    std::vector<std::int64_t> expected;
    while (text.size() < 5000) {
      const bool outside = others && random() % 50 == 0;
      text += outside ? "\xc3\xa9" : pieces[random() % std::size(pieces)];
      expected.push_back(static_cast<std::int64_t>(text.size()));
    }
    const std::string file = dir.write(others ? "others.txt" : "plain.txt", text);
    for (const std::int32_t cache : {1000, 7}) {
      EXPECT_EQ(readWith(file, cache).counts, expected)
          << "cache " << cache << ", others " << others;
    }
  }
}

TEST(UnicodeText, KeysAreTheWindowsCodePageBytes) {
  const UnicodeKeyMap& map = cyrillicKeys();
  EXPECT_EQ(map.of(U'A'), 'A');
  EXPECT_EQ(map.of(U'\u042f'), 0xDF);  // Я
  EXPECT_EQ(map.of(U'\u2014'), 0x97);  // em dash
  EXPECT_EQ(map.of(U'\u00a0'), 0xA0);  // no-break space
  EXPECT_EQ(map.other, 0x98);          // the byte Windows-1251 leaves undefined
  // Three unrelated characters share this key, so a key equal to map.other does not tell which one
  // was read.
  EXPECT_EQ(map.of(U'\u00e9'), map.other);
  EXPECT_EQ(map.of(U'\U0001F600'), map.other);
  EXPECT_EQ(map.of(kReplacementCharacter), map.other);
  EXPECT_EQ(map.codeOf[0xDF], U'\u042f');
}

TEST(UnicodeText, ASeekGoesOnAtTheNextCharacter) {
  test::TempDir dir;
  // "Яя ok" after a byte-order mark: Я at 3-4, я at 5-6.
  const std::string file = dir.write("s.txt", "\xef\xbb\xbf\xd0\xaf\xd1\x8f ok");
  TText text;
  text.setUnicode(&cyrillicKeys());
  text.open(file, 4);
  struct Seek {
    std::int64_t offset;
    std::u32string rest;
  };
  // Offset 1 lies inside the mark and goes on at the first letter. Offsets 4 and 6 hit the second
  // byte of a letter, which is skipped, not delivered as a bad character.
  const Seek seeks[] = {{0, U"\u042f\u044f ok"},
                        {1, U"\u042f\u044f ok"},
                        {3, U"\u042f\u044f ok"},
                        {4, U"\u044f ok"},
                        {6, U" ok"},
                        {100, U""}};
  for (const Seek& s : seeks) {
    text.seekg(s.offset);
    // Right after the seek the count is the offset as given, even inside a character or past the
    // end.
    EXPECT_EQ(text.count(), s.offset);
    EXPECT_EQ(takeAll(text).chars, s.rest) << "offset " << s.offset;
    EXPECT_GE(text.count(), s.offset);
  }
  // Into the second byte of a UTF-16 unit and onto the low half of a pair.
  const std::string wide =
      dir.write("w.txt", std::string("\xff\xfe\x41\x00\x3d\xd8\x00\xde\x42\x00", 10));
  // The map is taken off for the open and set afterwards: the UTF-16 mark must still be recognised
  // when Unicode reading starts on a file already open.
  text.setUnicode(nullptr);
  text.open(wide, 4);
  text.setUnicode(&cyrillicKeys());
  // A is at 2-3, the pair at 4-7 and B at 8-9. From 3 the reading moves up to 4 and takes the pair
  // whole; from 6, the low half, it moves on to 8.
  text.seekg(3);
  EXPECT_EQ(takeAll(text).chars, U"\U0001F600B");
  text.seekg(6);
  EXPECT_EQ(takeAll(text).chars, U"B");
}

TEST(UnicodeText, SwitchingTheReadingGoesOnAtTheSameCount) {
  test::TempDir dir;
  const std::string file = dir.write("m.txt", "ab\xd0\xaf\xd1\x8f");
  TText text;
  text.open(file, 1000);
  EXPECT_EQ(text.get(), 'a');
  EXPECT_EQ(text.get(), 'b');
  // The six-byte file fits the cache, yet reading must resume behind the two bytes taken, not
  // behind what was loaded. The two letters then add four bytes, giving 6.
  text.setUnicode(&cyrillicKeys());
  EXPECT_EQ(text.count(), 2);
  EXPECT_EQ(takeAll(text).chars, U"\u042f\u044f");
  EXPECT_EQ(text.count(), 6);
}

}  // namespace
}  // namespace orv
