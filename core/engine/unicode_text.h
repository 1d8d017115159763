#pragma once
// Unicode texts (UTF-8, and UTF-16 with its byte-order mark) as the reading
// engine takes them. The text source decodes such a text into one key byte per
// character: the character's byte in the language's Windows code page where it
// has one, so the scanner's delimiters, rules and length limits work on the
// Unicode text exactly as on that code page. A character outside the page gets
// the map's `other` key, which the scanner always takes as a letter. Beside each
// key the source keeps the character itself, which is what is drawn, and the
// bytes it took in the file, since positions stay in bytes. A key other than
// `other` stands for exactly one character (codeOf), so only the characters
// of the `other` key need to be kept.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Character to key. Built by the character tables for a language's Windows
// code page; the map stays at one address while a text source uses it.
struct UnicodeKeyMap {
  // key[c] for the characters below 0x10000; those above get `other`.
  std::array<unsigned char, 0x10000> key{};
  // A byte from 128 on that no character of the page has, where the page
  // leaves one undefined.
  unsigned char other = 0x80;
  // The character of each key but `other`.
  std::array<char32_t, 256> codeOf{};
  unsigned char of(char32_t c) const { return c < 0x10000 ? key[c] : other; }
};

enum class UnicodeForm { kUtf8, kUtf16Le, kUtf16Be };

// How the UTF-8 decoder takes its ASCII and two-byte characters: one at a
// time (kPortable), or 64 bytes at a time with the vector instructions of
// x86-64 (SSE2, which every such processor has; AVX2; AVX-512 with VBMI2).
// Every path gives the same result; a decoder takes the fastest one the
// processor runs.
enum class Utf8Path { kPortable, kSse2, kAvx2, kAvx512 };
const char* Utf8PathName(Utf8Path path);
// The paths this processor runs, the portable one first and the fastest last.
std::vector<Utf8Path> Utf8Paths();
Utf8Path FastestUtf8Path();

// What the AVX2 steps keep of a key map from one call to the next: for each
// pair of neighbouring lead bytes of two-byte characters (C2-C3, D0-D1 and so
// on), the longest stretch of the pair's 128 map entries (see
// Utf8KeyRuns::entriesOf) whose keys rise one by one with the characters, as
// the capital and small letters of most alphabets do: their keys are then
// the entry's place plus a shift, with no table to look in. What was found
// is checked against the map's entries once per call before it is used.
struct Utf8KeyRuns {
  struct Run {
    std::array<unsigned char, 128> entries{};  // the entries it was found for
    bool found = false;
    unsigned char first = 1;  // the stretch's first and last entry; none when first > last
    unsigned char last = 0;
    unsigned char shift = 0;  // key minus the entry's place
    unsigned char other = 0;  // the map's `other` key
    bool holdsOther = false;  // whether a key of the stretch is `other`
  };
  std::array<Run, 16> pairs{};
  std::uint16_t checked = 0;      // the pairs checked in this call
  unsigned char lastFrom = 0xC2;  // the first lead of the pair the last call began with
  // The map entries of the pair whose first lead is `from` (even): the
  // characters from ((from & 0x1F) << 6) on.
  static const unsigned char* entriesOf(const unsigned char* table, unsigned from) {
    return table + ((from & 0x1Fu) << 6);
  }
  const Run& of(const unsigned char* table, unsigned from, unsigned char other) {
    const unsigned pair = (from & 0x1Fu) >> 1;
    if ((checked >> pair & 1) == 0) [[unlikely]]
      check(table, from, other);
    return pairs[pair];
  }

 private:
  void check(const unsigned char* table, unsigned from, unsigned char other);
};

// What the first bytes of a text say: the form and how many bytes its
// byte-order mark takes (0: none, read as UTF-8).
struct ByteOrderMark {
  UnicodeForm form = UnicodeForm::kUtf8;
  int length = 0;
};
ByteOrderMark FindByteOrderMark(const unsigned char* bytes, std::size_t n);

// The bytes of the valid UTF-8 sequence that starts at p[0] (a byte from 128
// on), or 0 when they are none; cut: valid as far as the n bytes go, but the
// sequence runs past them.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, bool& cut);

// Whether the n bytes are valid UTF-8 throughout.
bool IsValidUtf8(const unsigned char* p, std::size_t n);

// Turns a Unicode text into keys, characters and byte counts, block by block.
// A sequence cut by the end of a block waits for the next one; at the end of
// the text, and wherever a byte is no part of a valid sequence (a stray
// continuation byte, an overlong form, a surrogate half, a value past
// U+10FFFF, a lone half of a UTF-16 surrogate pair, the odd last byte of a
// UTF-16 text), that byte or unit is one character U+FFFD. Text mode applies
// to the characters: a carriage return is dropped and not counted, U+001A
// ends the text.
class UnicodeDecoder {
 public:
  // Starts anew: `skip` bytes before the first character count towards it
  // (the byte-order mark, when reading starts before it); with resync the
  // reading starts inside the text, so what belongs to a character begun
  // before is passed over the same way.
  void Restart(UnicodeForm form, std::uint32_t skip, bool resync) {
    form_ = form;
    pending_ = skip;
    resync_ = resync;
  }

  // Takes the path from now on (tests and benchmarks compare them); one the
  // processor does not run leaves the path as it was.
  void UsePath(Utf8Path path);
  Utf8Path path() const { return path_; }

  struct Result {
    std::size_t used = 0;   // bytes of in taken; the rest waits for more
    std::size_t chars = 0;  // characters written
    bool ended = false;     // a U+001A ended the text
    // The bytes the characters count for the position, and how many of them
    // lie before the first (a byte-order mark, the end of a character begun
    // before a seek, bytes of a call that made no character).
    std::uint32_t counted = 0;
    std::uint32_t lead = 0;
  };
  // Decodes in[0..n). final: no byte follows in, so nothing may wait. Writes
  // at most n characters to keys (the bytes of keys past them, up to n, may
  // be written too), and for the `other` keys their characters to codes and
  // the bytes they took to widths (the rest of codes and widths is left as it
  // was: every other key takes the same bytes each time, see KeyWidths).
  Result Decode(const unsigned char* in, std::size_t n, bool final, const UnicodeKeyMap& map,
                unsigned char* keys, char32_t* codes, unsigned char* widths);
  // Where the dropped carriage returns stood: for each byte of one, the index
  // of the key written after it, appended while there is room.
  void setReturns(std::vector<std::uint32_t>* returns) { returns_ = returns; }

 private:
  Result decodeUtf8(const unsigned char* in, std::size_t n, bool final, const UnicodeKeyMap& map,
                    unsigned char* keys, char32_t* codes, unsigned char* widths);
  Result decodeUtf16(const unsigned char* in, std::size_t n, bool final, const UnicodeKeyMap& map,
                     unsigned char* keys, char32_t* codes, unsigned char* widths);
  // taken: the bytes of in that made characters (a Ctrl-Z ends them, and
  // what waits for more is not taken); dropped: carriage returns among them.
  void finish(Result& r, std::size_t taken, std::size_t n, std::size_t chars,
              std::uint32_t dropped);

  void noteReturn(std::size_t out, int bytes) {
    if (!returns_) return;
    for (int k = 0; k < bytes && returns_->size() < returns_->capacity(); ++k) {
      returns_->push_back(static_cast<std::uint32_t>(out));
    }
  }
  std::vector<std::uint32_t>* returns_ = nullptr;
  // Made on the first call that takes quick steps; apart, so that a decoder
  // inside the text source stays small.
  std::unique_ptr<Utf8KeyRuns> keyRuns_;
  UnicodeForm form_ = UnicodeForm::kUtf8;
  Utf8Path path_ = FastestUtf8Path();
  std::uint32_t pending_ = 0;
  bool resync_ = false;
};

// The bytes each key but `other` takes in the form (its character's length
// in UTF-8, two bytes in UTF-16); 0 for `other`.
std::array<unsigned char, 256> KeyWidths(const UnicodeKeyMap& map, UnicodeForm form);

// The screen text of n keys as UTF-8: each key's character, and for the
// `other` keys the character beside it in codes. Returns the bytes written;
// out has room for 4 bytes per key.
std::size_t UnicodeScreenText(const unsigned char* keys, const char32_t* codes, std::size_t n,
                              const UnicodeKeyMap& map, char* out);

}  // namespace orv
