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

// As quickRun, where the bytes may also hold three-byte characters: lead3
// marks their leads (E0-EF, left out of b.other), and two continuation bytes
// must follow each. One that would run past q[63] is left to the careful
// steps. Whether a three-byte character is the shortest form and no
// surrogate is not checked here.
[[gnu::always_inline]] inline QuickRun quickRun3(const Utf8Bits& b, std::uint64_t lead3,
                                                 const unsigned char* q) {
  const std::uint64_t expected = b.lead << 1 | lead3 << 1 | lead3 << 2;
  const std::uint64_t wrong = b.other | (lead3 >> 62 << 62) | (b.cont ^ expected);
  const std::uint64_t carry = b.lead >> 63;
  QuickRun run{~b.cont, 64 + carry};
  if (wrong != 0 || (carry != 0 && !isContinuation(q[64]))) {
    // A character begun just before the first wrong byte has lost its
    // continuation bytes.
    auto first = static_cast<unsigned>(wrong != 0 ? std::countr_zero(wrong) : 64);
    if (first > 0 && ((b.lead | lead3) >> (first - 1) & 1) != 0) {
      --first;
    } else if (first > 1 && (lead3 >> (first - 2) & 1) != 0) {
      first -= 2;
    }
    run.starts &= (std::uint64_t{1} << first) - 1;
    run.length = first;
  }
  return run;
}

// Ends the run before byte k, a character's first.
inline void cutRun(QuickRun& run, unsigned k) {
  run.starts &= (std::uint64_t{1} << k) - 1;
  run.length = k;
}

// The keys of the run's characters one by one, each found without a branch
// on its kind: ASCII and two-byte characters mix too often for a branch to
// guess well. The map gives ASCII itself.
[[gnu::always_inline]] inline void quickKeys(const unsigned char* q, std::uint64_t starts,
                                             const unsigned char* table, unsigned char other,
                                             unsigned char* keys, char32_t* codes,
                                             unsigned char* widths, std::size_t& count) {
  // A local count: the stores to keys could alias a referenced one.
  std::size_t out = count;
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
  count = out;
}

#if defined(__x86_64__)
// Takes the ASCII and two-byte characters of q[0..64) as far as they go (q[64]
// must be readable); returns the bytes taken. The bytes are classified in one
// go with AVX-512, and where the lead bytes of the run are at most four
// neighbours (as in a text of one alphabet) the keys of all its characters are
// looked up at once in the 256 map entries of those leads and packed together.
// Keys writes 64 bytes from out on, however few characters there are.
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt"),
  gnu::always_inline]] inline std::size_t
quick64Avx512(const unsigned char* q, const unsigned char* table, unsigned char other,
              unsigned char* keys, char32_t* codes, unsigned char* widths, std::size_t& out,
              Utf8KeyRuns& /*runs*/) {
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

// Classifies 16 bytes for the quick steps: the bits of Utf8Bits for them.
[[gnu::always_inline]] inline void classify16(__m128i v, unsigned at, Utf8Bits& b) {
  // Signed bytes: continuation bytes are -128..-65, leads of two-byte
  // characters -62..-33.
  const __m128i cont = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
  const __m128i lead =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)));
  const __m128i ctl =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kCarriageReturn))),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kEndOfText))));
  const auto bits = [](__m128i m) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
  };
  const std::uint64_t high = bits(v);
  const std::uint64_t c = bits(cont);
  const std::uint64_t l = bits(lead);
  b.cont |= c << at;
  b.lead |= l << at;
  b.other |= (bits(ctl) | (high & ~(c | l))) << at;
}

// SSE2, which every x86-64 processor has: the bytes are classified 16 at a
// time, an ASCII run is stored as it stands, and the keys of a run with
// two-byte characters are looked up one by one, the checks already done. Same contract as
// quick64Avx512.
std::size_t quick64Sse2(const unsigned char* q, const unsigned char* table, unsigned char other,
                        unsigned char* keys, char32_t* codes, unsigned char* widths,
                        std::size_t& out, Utf8KeyRuns& /*runs*/) {
  __m128i v[4];
  Utf8Bits b;
  for (unsigned k = 0; k < 4; ++k) {
    v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
    classify16(v[k], 16 * k, b);
  }
  const QuickRun run = quickRun(b, q);
  if ((b.lead & run.starts) == 0) {
    // ASCII only: the keys are the bytes, as many as the run takes.
    for (unsigned k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + out + 16 * k), v[k]);
    out += run.length;
    return run.length;
  }
  // The run's characters one by one, as the careful steps take them but
  // without their checks: long runs of one kind are common here, and a
  // branch on the kind guesses them well.
  std::size_t o = out;
  for (std::size_t k = 0; k < run.length;) {
    const unsigned c = q[k];
    if (c < 0x80) {
      keys[o++] = static_cast<unsigned char>(c);
      ++k;
      continue;
    }
    const unsigned code = (c & 0x1Fu) << 6 | (q[k + 1] & 0x3Fu);
    const unsigned char key = table[code];
    if (key == other) {
      codes[o] = code;
      widths[o] = 2;
    }
    keys[o++] = key;
    k += 2;
  }
  out = o;
  return run.length;
}

// For each byte of 8 kept bits, where the kept bytes of 8 come from: the
// shuffle that packs them to the front.
constexpr std::array<std::array<unsigned char, 8>, 256> kPackShuffles = [] {
  std::array<std::array<unsigned char, 8>, 256> a{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned n = 0;
    for (unsigned k = 0; k < 8; ++k)
      if ((m >> k & 1) != 0) a[m][n++] = static_cast<unsigned char>(k);
    while (n < 8) a[m][n++] = 0x80;
  }
  return a;
}();

// The same for the second 8 bytes of 16.
constexpr std::array<std::array<unsigned char, 8>, 256> kPackShufflesHigh = [] {
  std::array<std::array<unsigned char, 8>, 256> a = kPackShuffles;
  for (auto& shuffle : a)
    for (unsigned char& from : shuffle)
      if (from != 0x80) from = static_cast<unsigned char>(from + 8);
  return a;
}();

[[gnu::target("avx2")]] inline __m256i leadBits32(__m256i v) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-63)),
                          _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), v));
}

[[gnu::target("avx2")]] inline __m256i contBits32(__m256i v) {
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v);
}

[[gnu::target("avx2")]] inline __m256i controlBits32(__m256i v) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kCarriageReturn))),
                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kEndOfText))));
}

// The bytes that are one of the window's two leads.
[[gnu::target("avx2")]] inline __m256i nearBits32(__m256i offset) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(1)), offset);
}

// Entry of a two-byte character among the window's 128: which of the two
// leads it has, and the low six bits of its second byte.
[[gnu::target("avx2")]] inline __m256i entryIndex32(__m256i offset, const unsigned char* next) {
  return _mm256_or_si256(
      _mm256_slli_epi16(_mm256_and_si256(offset, _mm256_set1_epi8(1)), 6),
      _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(next)),
                       _mm256_set1_epi8(0x3F)));
}

// The map entries of 32 window indices (see entryIndex32) into key where
// inWindow is set: each of the 8 rows of 16 entries is a byte shuffle by the
// index's low nibble, taken where the high nibble is the row.
[[gnu::target("avx2")]] inline void windowKeys(const unsigned char* entries, __m256i index,
                                               __m256i inWindow, __m256i& key) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i row = _mm256_and_si256(_mm256_srli_epi16(index, 4), nibble);
  const __m256i column = _mm256_and_si256(index, nibble);
  __m256i found = key;
#pragma GCC unroll 8
  for (int r = 0; r < 8; ++r) {
    const __m256i entriesOfRow = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * r)));
    found = _mm256_blendv_epi8(found, _mm256_shuffle_epi8(entriesOfRow, column),
                               _mm256_cmpeq_epi8(row, _mm256_set1_epi8(static_cast<char>(r))));
  }
  key = _mm256_blendv_epi8(key, found, inWindow);
}

[[gnu::target("avx2")]] inline std::uint64_t bits64(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The leads of three-byte characters (E0-EF; signed, -32 to -17).
[[gnu::target("avx2")]] inline __m256i lead3Bits32(__m256i v) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-33)),
                          _mm256_cmpgt_epi8(_mm256_set1_epi8(-16), v));
}

// AVX2: the bytes are classified 32 at a time; where the lead bytes of the
// run's two-byte characters fall into at most three windows of two
// neighbours, their keys are found together for each window: as the entry's
// place plus a shift where all of them lie in the window's rising stretch of
// keys (Utf8KeyRuns), else looked up in the window's 128 map entries. The
// three-byte characters (dashes and quotation marks, mostly) are checked and
// looked up one by one, and the keys of the run's characters are packed 8
// bytes at a time. Same contract as quick64Avx512.
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline std::size_t quick64Avx2(
    const unsigned char* q, const unsigned char* table, unsigned char other, unsigned char* keys,
    char32_t* codes, unsigned char* widths, std::size_t& out, Utf8KeyRuns& runs,
    std::uint64_t beyond = 0) {
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
  const __m256i lead0 = leadBits32(v0);
  const __m256i lead1 = leadBits32(v1);
  Utf8Bits b;
  b.lead = bits64(lead0, lead1);
  b.cont = bits64(contBits32(v0), contBits32(v1));
  const std::uint64_t lead3 = bits64(lead3Bits32(v0), lead3Bits32(v1));
  b.other = beyond | bits64(controlBits32(v0), controlBits32(v1)) |
            (bits64(v0, v1) & ~(b.cont | b.lead | lead3));
  QuickRun run = quickRun3(b, lead3, q);
  // The three-byte characters: a form that is not the shortest, a surrogate
  // half, or a character outside the code page ends the run before it.
  std::uint64_t threes = lead3 & run.starts;
  unsigned char threeAt[22];
  unsigned char threeKey[22];
  unsigned threeCount = 0;
  for (std::uint64_t t = threes; t != 0; t &= t - 1) {
    const auto k = static_cast<unsigned>(std::countr_zero(t));
    const unsigned c = q[k];
    const unsigned c1 = q[k + 1];
    const unsigned code = (c & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (q[k + 2] & 0x3Fu);
    const unsigned char key = table[code];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || key == other) {
      cutRun(run, k);
      threes &= run.starts;
      break;
    }
    threeAt[threeCount] = static_cast<unsigned char>(k);
    threeKey[threeCount++] = key;
  }
  const std::uint64_t leads = b.lead & run.starts;
  if ((leads | threes) == 0) {
    // ASCII only: the keys are the bytes, as many as the run takes.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + out), v0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + out + 32), v1);
    out += run.length;
    return run.length;
  }
  // The one-by-one steps take ASCII and two-byte characters only.
  const auto oneByOne = [&] {
    if (threes != 0) cutRun(run, static_cast<unsigned>(std::countr_zero(threes)));
    quickKeys(q, run.starts, table, other, keys, codes, widths, out);
    return run.length;
  };
  // The keys of the leads of one window (a pair of neighbouring leads, C2-C3,
  // D0-D1 and so on: most alphabets take one or two), then of the next for
  // the leads still left (a text's own letters and its quotation marks, say);
  // a fourth is rare enough for the one-by-one steps.
  __m256i key0 = _mm256_setzero_si256();
  __m256i key1 = _mm256_setzero_si256();
  std::uint64_t left = leads;
  bool mayBeOther = false;  // whether a key found may be `other`
  // The first window is the one the last call began with, so that its keys
  // need not wait for the leads to be found; where it holds none of them, the
  // window of the first lead is the one to begin with next time.
  unsigned from = runs.lastFrom;
  for (int window = 0; window < 4 && left != 0; ++window) {
    if (window > 0) {
      from = q[std::countr_zero(left)] & ~1u;
      if (window == 1 && left == leads) runs.lastFrom = static_cast<unsigned char>(from);
    }
    const __m256i base = _mm256_set1_epi8(static_cast<char>(from));
    const __m256i offset0 = _mm256_sub_epi8(v0, base);
    const __m256i offset1 = _mm256_sub_epi8(v1, base);
    const __m256i near0 = nearBits32(offset0);
    const __m256i near1 = nearBits32(offset1);
    const std::uint64_t covered = left & bits64(near0, near1);
    if (covered == 0) continue;
    left &= ~covered;
    const __m256i index0 = entryIndex32(offset0, q + 1);
    const __m256i index1 = entryIndex32(offset1, q + 33);
    const Utf8KeyRuns::Run& rising = runs.of(table, from, other);
    if (rising.first <= rising.last) {
      const __m256i first = _mm256_set1_epi8(static_cast<char>(rising.first));
      const __m256i span = _mm256_set1_epi8(static_cast<char>(rising.last - rising.first));
      const __m256i place0 = _mm256_sub_epi8(index0, first);
      const __m256i place1 = _mm256_sub_epi8(index1, first);
      const __m256i in0 = _mm256_cmpeq_epi8(_mm256_min_epu8(place0, span), place0);
      const __m256i in1 = _mm256_cmpeq_epi8(_mm256_min_epu8(place1, span), place1);
      if (bits64(_mm256_andnot_si256(in0, near0), _mm256_andnot_si256(in1, near1)) == 0) {
        const __m256i shift = _mm256_set1_epi8(static_cast<char>(rising.shift));
        key0 = _mm256_blendv_epi8(key0, _mm256_add_epi8(index0, shift), near0);
        key1 = _mm256_blendv_epi8(key1, _mm256_add_epi8(index1, shift), near1);
        mayBeOther = mayBeOther || rising.holdsOther;
        continue;
      }
    }
    const unsigned char* entries = Utf8KeyRuns::entriesOf(table, from);
    windowKeys(entries, index0, near0, key0);
    windowKeys(entries, index1, near1, key1);
    mayBeOther = true;
  }
  if (left != 0) return oneByOne();
  const __m256i otherKey = _mm256_set1_epi8(static_cast<char>(other));
  if (mayBeOther &&
      (bits64(_mm256_cmpeq_epi8(key0, otherKey), _mm256_cmpeq_epi8(key1, otherKey)) & leads) != 0) {
    // A character outside the code page: its character goes beside its key.
    return oneByOne();
  }
  __m256i all0 = _mm256_blendv_epi8(v0, key0, lead0);
  __m256i all1 = _mm256_blendv_epi8(v1, key1, lead1);
  // The keys of the three-byte characters go in place, each where the
  // byte's place is its own (no trip through memory, whose store and load
  // of a different width would stall).
  const __m256i place0 =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i place1 = _mm256_add_epi8(place0, _mm256_set1_epi8(32));
  for (unsigned k = 0; k < threeCount; ++k) {
    const __m256i at = _mm256_set1_epi8(static_cast<char>(threeAt[k]));
    const __m256i key = _mm256_set1_epi8(static_cast<char>(threeKey[k]));
    all0 = _mm256_blendv_epi8(all0, key, _mm256_cmpeq_epi8(place0, at));
    all1 = _mm256_blendv_epi8(all1, key, _mm256_cmpeq_epi8(place1, at));
  }
  // The keys of the characters' first bytes packed 16 bytes at a time: each
  // half of 8 to the front of its own 8, stored one after the other.
  const __m128i lanes[4] = {_mm256_castsi256_si128(all0), _mm256_extracti128_si256(all0, 1),
                            _mm256_castsi256_si128(all1), _mm256_extracti128_si256(all1, 1)};
  std::size_t packed = out;
#pragma GCC unroll 4
  for (unsigned k = 0; k < 4; ++k) {
    const auto low = static_cast<unsigned>(run.starts >> (16 * k) & 0xFF);
    const auto high = static_cast<unsigned>(run.starts >> (16 * k + 8) & 0xFF);
    const __m128i shuffle = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackShuffles[low].data())),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackShufflesHigh[high].data())));
    const __m128i bytes = _mm_shuffle_epi8(lanes[k], shuffle);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + packed), bytes);
    packed += static_cast<std::size_t>(std::popcount(low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(keys + packed), _mm_unpackhi_epi64(bytes, bytes));
    packed += static_cast<std::size_t>(std::popcount(high));
  }
  out = packed;
  return run.length;
}
#endif

// The quick steps of a path over q[0..n): runs of 64 bytes (see quick64Avx512)
// one after the other, while q[64] of the next may be read and the last one
// took all its bytes. Returns the bytes taken.
using QuickSteps = std::size_t (*)(const unsigned char* q, std::size_t n,
                                   const unsigned char* table, unsigned char other,
                                   unsigned char* keys, char32_t* codes, unsigned char* widths,
                                   std::size_t& out, Utf8KeyRuns& runs);

#define ORV_QUICK_STEPS(name, quick64, ...)                                                       \
  __VA_ARGS__ std::size_t name(const unsigned char* q, std::size_t n, const unsigned char* table, \
                               unsigned char other, unsigned char* keys, char32_t* codes,         \
                               unsigned char* widths, std::size_t& out, Utf8KeyRuns& runs) {      \
    std::size_t i = 0;                                                                            \
    std::size_t o = out; /* a local count: the stores to keys could alias out */                  \
    while (i + 64 < n) {                                                                          \
      const std::size_t length = quick64(q + i, table, other, keys, codes, widths, o, runs);      \
      i += length;                                                                                \
      if (length < 64) break;                                                                     \
    }                                                                                             \
    out = o;                                                                                      \
    return i;                                                                                     \
  }

#if defined(__x86_64__)
ORV_QUICK_STEPS(quickStepsSse2, quick64Sse2)
ORV_QUICK_STEPS(quickStepsAvx512, quick64Avx512,
                [[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,popcnt")]])
#endif
#undef ORV_QUICK_STEPS

#if defined(__x86_64__)
// The same with AVX2, and the last bytes of q (those after the last run of 64
// that may read q[64]) from a copy with room after them: the bytes past the
// end count as wrong, and the keys go to a copy too, since keys has room for
// n only.
[[gnu::target("avx2,popcnt")]] std::size_t quickStepsAvx2(const unsigned char* q, std::size_t n,
                                                          const unsigned char* table,
                                                          unsigned char other, unsigned char* keys,
                                                          char32_t* codes, unsigned char* widths,
                                                          std::size_t& out, Utf8KeyRuns& runs) {
  std::size_t i = 0;
  std::size_t o = out;  // a local count: the stores to keys could alias out
  while (i + 64 < n) {
    const std::size_t length = quick64Avx2(q + i, table, other, keys, codes, widths, o, runs);
    i += length;
    if (length < 64) {
      out = o;
      return i;
    }
  }
  const std::size_t rest = n - i;
  if (rest >= 16) {
    alignas(32) unsigned char tail[128] = {};
    alignas(32) unsigned char tailKeys[96];
    std::memcpy(tail, q + i, rest);
    std::size_t taken = 0;
    const std::uint64_t beyond = rest < 64 ? ~std::uint64_t{0} << rest : 0;
    i += quick64Avx2(tail, table, other, tailKeys, codes + o, widths + o, taken, runs, beyond);
    std::memcpy(keys + o, tailKeys, taken);
    o += taken;
  }
  out = o;
  return i;
}
#endif

// The quick steps of each path; null for the portable one.
QuickSteps quickStepsOf(Utf8Path path) {
  switch (path) {
#if defined(__x86_64__)
    case Utf8Path::kSse2:
      return &quickStepsSse2;
    case Utf8Path::kAvx2:
      return &quickStepsAvx2;
    case Utf8Path::kAvx512:
      return &quickStepsAvx512;
#endif
    default:
      return nullptr;
  }
}

const std::vector<Utf8Path>& runnablePaths() {
  static const std::vector<Utf8Path> paths = [] {
    std::vector<Utf8Path> p{Utf8Path::kPortable};
#if defined(__x86_64__)
    p.push_back(Utf8Path::kSse2);
    if (__builtin_cpu_supports("avx2")) p.push_back(Utf8Path::kAvx2);
    if (__builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512bw")) {
      p.push_back(Utf8Path::kAvx512);
    }
#endif
    return p;
  }();
  return paths;
}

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

void Utf8KeyRuns::check(const unsigned char* table, unsigned from, unsigned char other) {
  const unsigned pair = (from & 0x1Fu) >> 1;
  Run& run = pairs[pair];
  checked = static_cast<std::uint16_t>(checked | 1u << pair);
  const unsigned char* entries = entriesOf(table, from);
  if (run.found && run.other == other &&
      std::memcmp(run.entries.data(), entries, run.entries.size()) == 0) {
    return;
  }
  std::memcpy(run.entries.data(), entries, run.entries.size());
  run.found = true;
  run.other = other;
  run.first = 1;
  run.last = 0;
  // The longest stretch of entries whose keys rise by one from entry to entry.
  for (unsigned k = 0; k < 128;) {
    const auto shift = static_cast<unsigned char>(entries[k] - k);
    unsigned end = k + 1;
    while (end < 128 && static_cast<unsigned char>(entries[end] - end) == shift) ++end;
    if (end - k > static_cast<unsigned>(run.last + 1 - run.first)) {
      run.first = static_cast<unsigned char>(k);
      run.last = static_cast<unsigned char>(end - 1);
      run.shift = shift;
    }
    k = end;
  }
  run.holdsOther = false;
  for (unsigned k = run.first; k <= run.last; ++k) run.holdsOther |= entries[k] == other;
}

const char* Utf8PathName(Utf8Path path) {
  switch (path) {
    case Utf8Path::kSse2:
      return "SSE2";
    case Utf8Path::kAvx2:
      return "AVX2";
    case Utf8Path::kAvx512:
      return "AVX-512";
    default:
      return "portable";
  }
}

std::vector<Utf8Path> Utf8Paths() {
  return runnablePaths();
}

Utf8Path FastestUtf8Path() {
  return runnablePaths().back();
}

void UnicodeDecoder::UsePath(Utf8Path path) {
  for (const Utf8Path p : runnablePaths())
    if (p == path) path_ = path;
}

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
  const QuickSteps quickSteps = quickStepsOf(path_);
  const bool quick =
      quickSteps != nullptr && other >= 0x80 && std::memcmp(table, kAsciiKeys.data(), 0x80) == 0;
  if (quick) {
    if (!keyRuns_) keyRuns_ = std::make_unique<Utf8KeyRuns>();
    keyRuns_->checked = 0;  // the map may have changed since the last call
  }
  while (i < n) {
    // ASCII and two-byte characters, the most of most texts, are taken 64
    // bytes at a time (see quick64Avx512). The first byte that needs more ends the
    // run, and the careful steps below take its character.
    if (quick) i += quickSteps(in + i, n - i, table, other, keys, codes, widths, out, *keyRuns_);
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
      noteReturn(out, 1);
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
      noteReturn(out, 2);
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
