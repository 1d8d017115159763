#include "engine/unicode_text.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orv {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kEndOfText = 26;

bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Each ASCII character's key: itself.
constexpr std::array<unsigned char, 0x80> kAsciiKeys = [] {
  std::array<unsigned char, 0x80> a{};
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<unsigned char>(k);
  return a;
}();

// What 64 bytes of UTF-8 are, one bit per byte: lead bytes of two-byte
// characters (C2-DF), continuation bytes (80-BF), and bytes the quick steps
// leave to the careful ones (carriage return, Ctrl-Z, every other byte from
// 128 on).
struct Utf8Bits {
  std::uint64_t lead = 0;
  std::uint64_t cont = 0;
  std::uint64_t other = 0;
};

// The characters of 64 bytes that the quick steps take: where they start,
// and the bytes they take (64, 65 when the last one ends in q[64], or fewer
// when a byte needs the careful steps: the characters before it).
struct QuickRun {
  std::uint64_t starts = 0;
  std::size_t length = 0;
};

[[gnu::always_inline]] inline QuickRun quickRun(const Utf8Bits& b, const unsigned char* q) {
  // A continuation byte must follow every lead byte, and only them.
  const std::uint64_t wrong = b.other | (b.cont ^ (b.lead << 1));
  const std::uint64_t carry = b.lead >> 63;
  QuickRun run{~b.cont, 64 + carry};
  if (wrong != 0 || (carry != 0 && !isContinuation(q[64]))) {
    // A lead byte just before the first wrong byte has lost its continuation.
    auto first = static_cast<unsigned>(wrong != 0 ? std::countr_zero(wrong) : 64);
    if (first > 0 && (b.lead >> (first - 1) & 1) != 0) --first;
    run.starts &= (std::uint64_t{1} << first) - 1;
    run.length = first;
  }
  return run;
}

// The keys of the run's characters one by one, each found without a branch
// on its kind: ASCII and two-byte characters mix too often for a branch to
// guess well. The map gives ASCII itself.
[[gnu::always_inline]] inline void quickKeys(const unsigned char* q, std::uint64_t starts,
                                             const unsigned char* table, unsigned char other,
                                             unsigned char* keys, char32_t* codes,
                                             unsigned char* widths, std::size_t& out) {
  for (; starts != 0; starts &= starts - 1) {
    const auto k = static_cast<unsigned>(std::countr_zero(starts));
    const unsigned c = q[k];
    const unsigned c1 = q[k + 1];
    const unsigned two = 0u - (c >> 7);
    const unsigned code = (((c & 0x1Fu) << 6 | (c1 & 0x3Fu)) & two) | (c & ~two);
    const unsigned char key = table[code];
    keys[out] = key;
    if (key == other && c >= 0x80) [[unlikely]] {
      codes[out] = code;
      widths[out] = 2;
    }
    ++out;
  }
}

#if defined(__x86_64__)
// Takes the ASCII and two-byte characters of q[0..64) as far as they go (q[64]
// must be readable); returns the bytes taken. The bytes are classified in one
// go with AVX-512, and where the lead bytes of the run are at most four
// neighbours (as in a text of one alphabet) the keys of all its characters are
// looked up at once in the 256 map entries of those leads and packed together.
// Keys writes 64 bytes from out on, however few characters there are.
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt")]] std::size_t quick64Avx512(
    const unsigned char* q, const unsigned char* table, unsigned char other, unsigned char* keys,
    char32_t* codes, unsigned char* widths, std::size_t& out) {
  const __m512i v = _mm512_loadu_si512(q);
  const __mmask64 cont =
      _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(-64)), _mm512_set1_epi8(-128));
  const __mmask64 lead = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xC2))) &
                         _mm512_cmple_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xDF)));
  const __mmask64 high = _mm512_movepi8_mask(v);
  const __mmask64 ctl =
      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(kCarriageReturn))) |
      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(kEndOfText)));
  Utf8Bits b;
  b.lead = lead;
  b.cont = cont;
  b.other = ctl | (high & ~(cont | lead));
  const QuickRun run = quickRun(b, q);
  const std::uint64_t leads = lead & run.starts;
  if (leads == 0) {
    // ASCII only: the keys are the bytes.
    _mm512_storeu_si512(keys + out, _mm512_maskz_compress_epi8(run.starts, v));
    out += static_cast<std::size_t>(std::popcount(run.starts));
    return run.length;
  }
  // The leads from the one before the first on: the map's entries of the
  // characters they begin stand together, 64 for each.
  const unsigned from = q[std::countr_zero(leads)] - 1u;
  const __m512i offset = _mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(from)));
  if ((_mm512_cmplt_epu8_mask(offset, _mm512_set1_epi8(4)) & leads) != leads) {
    quickKeys(q, run.starts, table, other, keys, codes, widths, out);
    return run.length;
  }
  // Entry of a two-byte character: its lead's place among the four, and the
  // low six bits of its second byte.
  const __m512i next = _mm512_loadu_si512(q + 1);
  const __m512i index =
      _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(offset, _mm512_set1_epi8(3)), 6),
                      _mm512_and_si512(next, _mm512_set1_epi8(0x3F)));
  const unsigned char* entries = table + ((from & 0x1Fu) << 6);
  const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(entries), index,
                                               _mm512_loadu_si512(entries + 64));
  const __m512i upper = _mm512_permutex2var_epi8(_mm512_loadu_si512(entries + 128), index,
                                                 _mm512_loadu_si512(entries + 192));
  const __m512i two = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, upper);
  const __m512i all = _mm512_mask_blend_epi8(leads, v, two);
  if ((_mm512_cmpeq_epi8_mask(two, _mm512_set1_epi8(static_cast<char>(other))) & leads) != 0) {
    // A character outside the code page: its character goes beside its key.
    quickKeys(q, run.starts, table, other, keys, codes, widths, out);
    return run.length;
  }
  _mm512_storeu_si512(keys + out, _mm512_maskz_compress_epi8(run.starts, all));
  out += static_cast<std::size_t>(std::popcount(run.starts));
  return run.length;
}
#endif

using Quick64 = std::size_t (*)(const unsigned char*, const unsigned char*, unsigned char,
                                unsigned char*, char32_t*, unsigned char*, std::size_t&);
// Null where the processor lacks AVX-512: a character at a time is faster
// there than 64 bytes at a time without it.
const Quick64 quick64 = []() -> Quick64 {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512bw")) {
    return &quick64Avx512;
  }
#endif
  return nullptr;
}();

// One character: its key, and beside an `other` key the character and its bytes.
inline void put(const UnicodeKeyMap& map, char32_t code, std::size_t width, unsigned char* keys,
                char32_t* codes, unsigned char* widths, std::size_t& out) {
  const unsigned char key = map.of(code);
  if (key == map.other) {
    codes[out] = code;
    widths[out] = static_cast<unsigned char>(width);
  }
  keys[out++] = key;
}

}  // namespace

ByteOrderMark FindByteOrderMark(const unsigned char* b, std::size_t n) {
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return {UnicodeForm::kUtf8, 3};
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {UnicodeForm::kUtf16Le, 2};
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {UnicodeForm::kUtf16Be, 2};
  return {};
}

std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, bool& cut) {
  cut = false;
  const unsigned char c = p[0];
  // The length the lead byte announces, and the range its second byte must
  // be in for the form to be the shortest and no surrogate.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= n) {
      cut = true;
      return 0;
    }
    const unsigned char b = p[k];
    if (k == 1 ? (b < low || b > high) : !isContinuation(b)) return 0;
  }
  return length;
}

bool IsValidUtf8(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    bool cut = false;
    const std::size_t length = Utf8Sequence(p + i, n - i, cut);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

UnicodeDecoder::Result UnicodeDecoder::Decode(const unsigned char* in, std::size_t n, bool final,
                                              const UnicodeKeyMap& map, unsigned char* keys,
                                              char32_t* codes, unsigned char* widths) {
  return form_ == UnicodeForm::kUtf8 ? decodeUtf8(in, n, final, map, keys, codes, widths)
                                     : decodeUtf16(in, n, final, map, keys, codes, widths);
}

// What the characters of one call count: the bytes taken, less those that
// were passed over; what was passed over before the first character counts
// with it.
void UnicodeDecoder::finish(Result& r, std::size_t taken, std::size_t n, std::size_t chars,
                            std::uint32_t dropped) {
  r.chars = chars;
  r.used += r.ended ? n : taken;
  const auto bytes = static_cast<std::uint32_t>(taken) - dropped;
  if (r.chars > 0) {
    r.lead = pending_;
    r.counted = pending_ + bytes;
    pending_ = 0;
  } else {
    pending_ += bytes;
  }
}

UnicodeDecoder::Result UnicodeDecoder::decodeUtf8(const unsigned char* in, std::size_t n,
                                                  bool final, const UnicodeKeyMap& map,
                                                  unsigned char* keys, char32_t* codes,
                                                  unsigned char* widths) {
  Result r;
  std::size_t i = 0;
  std::size_t out = 0;
  std::uint32_t dropped = 0;  // carriage returns: no character, and not counted
  if (resync_) {
    // The bytes that end a character begun before the reading started.
    std::size_t k = 0;
    while (k < 3 && k < n && isContinuation(in[k])) ++k;
    if (k == n && !final && k < 3) return r;  // more may follow: decide then
    resync_ = false;
    pending_ += static_cast<std::uint32_t>(k);
    in += k;
    n -= k;
    r.used = k;
  }
  std::size_t taken = n;  // where the characters end: before a Ctrl-Z
  const unsigned char* const table = map.key.data();
  const unsigned char other = map.other;
  // The quick steps look ASCII up in the map too, which must give it itself.
  const bool quick =
      quick64 != nullptr && other >= 0x80 && std::memcmp(table, kAsciiKeys.data(), 0x80) == 0;
  while (i < n) {
    // ASCII and two-byte characters, the most of most texts, are taken 64
    // bytes at a time (see quick64). The first byte that needs more ends the
    // run, and the careful steps below take its character.
    while (quick && i + 64 < n) {
      const std::size_t length = quick64(in + i, table, other, keys, codes, widths, out);
      i += length;
      if (length < 64) break;
    }
    // The rest of the block the same way, one character at a time.
    while (i + 1 < n) {
      const unsigned char c = in[i];
      if (c < 0x80) {
        if (c == kCarriageReturn || c == kEndOfText) break;
        keys[out++] = c;
        ++i;
        continue;
      }
      const unsigned char c1 = in[i + 1];
      if (c < 0xC2 || c > 0xDF || (c1 & 0xC0) != 0x80) break;
      const char32_t code = (c & 0x1Fu) << 6 | (c1 & 0x3Fu);
      const unsigned char key = table[code];
      if (key == other) {
        codes[out] = code;
        widths[out] = 2;
      }
      keys[out++] = key;
      i += 2;
    }
    if (i >= n) break;
    const unsigned char c = in[i];
    if (c < 0x80 && c != kCarriageReturn && c != kEndOfText) {
      keys[out++] = c;
      ++i;
      continue;
    }
    if (c == kCarriageReturn) {
      ++dropped;
      ++i;
      continue;
    }
    if (c == kEndOfText) {
      r.ended = true;
      taken = i;
      i = n;
      break;
    }
    bool cut = false;
    const std::size_t length = Utf8Sequence(in + i, n - i, cut);
    if (cut && !final) {
      taken = i;  // the rest comes later
      break;
    }
    char32_t code = kReplacementCharacter;
    std::size_t width = 1;
    if (length > 0) {
      width = length;
      if (length == 2) {
        code = (c & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
      } else if (length == 3) {
        code = (c & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
      } else {
        code = (c & 0x07u) << 18 | (in[i + 1] & 0x3Fu) << 12 | (in[i + 2] & 0x3Fu) << 6 |
               (in[i + 3] & 0x3Fu);
      }
    }
    put(map, code, width, keys, codes, widths, out);
    i += width;
  }
  finish(r, i < n && !r.ended ? i : taken, n, out, dropped);
  return r;
}

UnicodeDecoder::Result UnicodeDecoder::decodeUtf16(const unsigned char* in, std::size_t n,
                                                   bool final, const UnicodeKeyMap& map,
                                                   unsigned char* keys, char32_t* codes,
                                                   unsigned char* widths) {
  Result r;
  const bool little = form_ == UnicodeForm::kUtf16Le;
  auto unit = [&](std::size_t at) -> char32_t {
    return little ? static_cast<char32_t>(in[at] | in[at + 1] << 8)
                  : static_cast<char32_t>(in[at] << 8 | in[at + 1]);
  };
  std::size_t i = 0;
  std::size_t out = 0;
  std::uint32_t dropped = 0;
  if (resync_) {
    // The low half of a pair begun before the reading started.
    if (n < 2 && !final) return r;
    resync_ = false;
    if (n >= 2 && unit(0) >= 0xDC00 && unit(0) <= 0xDFFF) {
      pending_ += 2;
      in += 2;
      n -= 2;
      r.used = 2;
    }
  }
  std::size_t taken = n;
  while (i < n) {
    char32_t code = kReplacementCharacter;
    std::size_t width = 2;
    if (i + 2 > n) {
      if (!final) break;
      width = 1;  // the odd last byte
    } else {
      const char32_t u = unit(i);
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (i + 4 > n && !final) break;
        const char32_t next = i + 4 <= n ? unit(i + 2) : 0;
        if (next >= 0xDC00 && next <= 0xDFFF) {
          code = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
          width = 4;
        }
      } else if (u < 0xDC00 || u > 0xDFFF) {
        code = u;
      }
    }
    if (code == kCarriageReturn) {
      dropped += 2;
      i += width;
      continue;
    }
    if (code == kEndOfText) {
      r.ended = true;
      taken = i;
      i = n;
      break;
    }
    put(map, code, width, keys, codes, widths, out);
    i += width;
  }
  finish(r, i < n && !r.ended ? i : taken, n, out, dropped);
  return r;
}

std::array<unsigned char, 256> KeyWidths(const UnicodeKeyMap& map, UnicodeForm form) {
  std::array<unsigned char, 256> w{};
  for (std::size_t k = 0; k < w.size(); ++k) {
    const char32_t c = map.codeOf[k];
    if (form != UnicodeForm::kUtf8) {
      w[k] = 2;
    } else {
      w[k] = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
  }
  w[map.other] = 0;
  return w;
}

std::size_t UnicodeScreenText(const unsigned char* keys, const char32_t* codes, std::size_t n,
                              const UnicodeKeyMap& map, char* out) {
  char* p = out;
  for (std::size_t k = 0; k < n; ++k) {
    char32_t c = keys[k] == map.other ? codes[k] : map.codeOf[keys[k]];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | c >> 6);
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | c >> 12);
      *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | c >> 18);
      *p++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace orv
