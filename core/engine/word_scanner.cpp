#include "engine/word_scanner.h"

#include "common/ascii.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/reader_settings.h"
#include "engine/text_source.h"
#include "engine/word_timing.h"

namespace orv {

namespace {

constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kSpace = 32;

bool isBlank(int c) {
  return c == kSpace || c == kTab || c == kLineFeed;
}

#if defined(__x86_64__)
// The plain bits of 32 bytes: the low nibble of each byte picks its row of the
// two tables, the high nibble the bit in the row.
[[gnu::target("avx2")]] inline std::uint32_t PlainBits32(const unsigned char* q, __m256i lowTable,
                                                         __m256i highTable, __m256i bitOf) {
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  const __m256i lo = _mm256_and_si256(v, nibble);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  // A byte from 128 on has its top bit set: it takes its row from the high table.
  const __m256i row =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(lowTable, lo), _mm256_shuffle_epi8(highTable, lo), v);
  const __m256i bit = _mm256_shuffle_epi8(bitOf, hi);
  const __m256i hit = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

// The plain bits of `words` groups of 64 bytes.
[[gnu::target("avx2")]] void PlainBitsAvx2(const unsigned char* from, std::int64_t words,
                                           const unsigned char* low, const unsigned char* high,
                                           std::uint64_t* out) {
  const __m256i lowTable =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low)));
  const __m256i highTable =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high)));
  const __m256i bitOf =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  for (std::int64_t w = 0; w < words; ++w) {
    const unsigned char* q = from + w * 64;
    out[w] = PlainBits32(q, lowTable, highTable, bitOf) |
             static_cast<std::uint64_t>(PlainBits32(q + 32, lowTable, highTable, bitOf)) << 32;
  }
}
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#else
const bool kHaveAvx2 = false;
#endif

}  // namespace

WordScanner::WordScanner() {
  for (std::size_t i = 0; i < identity_.size(); ++i) identity_[i] = static_cast<unsigned char>(i);
  table_ = identity_.data();
  setVectorLookups(true);
}

void WordScanner::setVectorLookups(bool on) {
  vectorLookups_ = on && kHaveAvx2;
  forgetWindow();
}

void WordScanner::Reset() {
  length_ = 0;
  lastWordLength_ = 0;
  pendingExtraWait_ = 0;
  lastExtraWait_ = 0;
  previous_ = -1;
  current_ = -1;
  phase_ = Phase::kStepStart;
  tagLength_ = 0;
  tagOverflow_ = false;
  ahead_.count = 0;
}

void WordScanner::rebuildDelimiters(const DelimiterList& delimiters) {
  delimSource_ = &delimiters;
  delimRevision_ = delimiters.revision();
  plainBuilt_ = false;
  forgetWindow();
  class_.fill(0);
  delayOf_.fill(0);
  // The first delimiter in list order wins, as a walk of the list would find it.
  for (int b = 0; b < 256; ++b) {
    const std::int32_t code = DelimiterCode(static_cast<unsigned char>(b));
    for (const TDelim& d : delimiters) {
      if (d.code == code) {
        class_[static_cast<std::size_t>(b)] = kDelimiter;
        delayOf_[static_cast<std::size_t>(b)] = d.delay;
        break;
      }
    }
  }
}

void WordScanner::rebuildPlain(const ScannerOptions& o) {
  plainLow_.fill(0);
  plainHigh_.fill(0);
  for (int b = 0; b < 256; ++b) {
    std::uint8_t& k = class_[static_cast<std::size_t>(b)];
    // In a Unicode text the key of the characters outside the code page is a letter.
    const bool delimiter = (k & kDelimiter) && !(unicode_ && b == otherKey_);
    k = delimiter ? kDelimiter : 0;
    const bool ruled = (o.htmlTags && (b == '<' || b == '&')) ||
                       ((o.emdashes || o.hyphens) && b == '-') || (o.underscores && b == '_');
    if (b >= kSpace && !delimiter && !ruled) {
      k |= kPlain;
      auto& half = b < 128 ? plainLow_ : plainHigh_;
      half[static_cast<std::size_t>(b & 15)] |= static_cast<unsigned char>(1u << ((b >> 4) & 7));
    }
    if (delimiter && !ruled) k |= kSimpleDelimiter;
    if (b == kLineFeed || b == kCarriageReturn || b == kTab || b == kSpace) k |= kBlank;
  }
  plainRules_ = o.ruleKey();
  plainBuilt_ = true;
  forgetWindow();
}

bool WordScanner::isExclusionTag(std::size_t skip, const std::vector<std::string>& tags) const {
  if (tagOverflow_) return false;
  // Tag names are compared in upper case; only ASCII letters change, so an
  // entry written in lower case can never match.
  char upper[kTagNameCapacity];
  const std::size_t start = std::min(skip, tagLength_);
  const std::size_t n = tagLength_ - start;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = tagName_[start + i];
    upper[i] = UpperAscii(c);
  }
  const std::string_view name(upper, n);
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return t == name; });
}

void WordScanner::analyze(std::uint64_t block, const unsigned char* from, const char32_t* codes,
                          std::int64_t n) {
  ahead_.count = 0;
  window_.block = block;
  window_.begin = from;
  window_.size = n;
  const std::int64_t full = n / 64;
  std::uint64_t* bits = window_.plain.data();
  if (vectorLookups_) {
#if defined(__x86_64__)
    PlainBitsAvx2(from, full, plainLow_.data(), plainHigh_.data(), bits);
#endif
  } else {
    for (std::int64_t w = 0; w < full; ++w) {
      const unsigned char* q = from + w * 64;
      std::uint64_t m = 0;
      for (int k = 0; k < 64; ++k)
        m |= static_cast<std::uint64_t>((class_[q[k]] & kPlain) != 0) << k;
      bits[w] = m;
    }
  }
  std::uint64_t m = 0;
  for (std::int64_t k = full * 64; k < n; ++k) {
    m |= static_cast<std::uint64_t>((class_[from[k]] & kPlain) != 0) << (k - full * 64);
  }
  bits[full] = m;
  if (full + 1 < static_cast<std::int64_t>(window_.plain.size())) bits[full + 1] = 0;
  window_.codes = codes;
  window_.others = unicode_ && std::memchr(from, otherKey_, static_cast<std::size_t>(n)) != nullptr;
  unsigned char* drawn = window_.drawn.data();
  if (table_ == identity_.data()) {
    std::memcpy(drawn, from, static_cast<std::size_t>(n));
  } else {
    const unsigned char* table = table_;
    for (std::int64_t k = 0; k < n; ++k) drawn[k] = table[from[k]];
  }
}

// The common steps, taken straight from the window: runs of plain characters,
// each of which only appends its drawn byte, and delimiters that no rule looks
// at, which end the word (before a character that is no delimiter, in a word
// longer than MinLength) or extend it. Every step does exactly what the
// general step below would do; the first step that needs more ends the scan.
template <bool kCodes>
[[gnu::always_inline]] inline WordScanner::Scanned WordScanner::scanWord(
    std::int64_t pos, std::int64_t len, std::int64_t limit, std::int64_t extendLimit,
    const ScannerOptions& o, ScannerShared& shared, unsigned char* out, char32_t* outCodes) const {
  const unsigned char* base = window_.begin;
  const unsigned char* drawn = window_.drawn.data();
  const char32_t* codes = window_.codes;
  for (;;) {
    // A plain character extends the word while it holds at most extendLimit.
    const std::int64_t stop = std::min(
        {nextNonPlain(pos), limit, pos + std::max<std::int64_t>(extendLimit - len + 1, 0)});
    std::memcpy(out + len, drawn + pos, 32);
    for (std::int64_t k = 32; k < stop - pos; k += 32)
      std::memcpy(out + len + k, drawn + pos + k, 32);
    if constexpr (kCodes) {
      std::memcpy(outCodes + len, codes + pos,
                  static_cast<std::size_t>(stop - pos) * sizeof(char32_t));
    }
    len += stop - pos;
    pos = stop;
    if (pos + 1 >= limit) break;
    const unsigned char c = base[pos];
    if (!(class_[c] & kSimpleDelimiter)) break;
    const unsigned char next = base[pos + 1];
    const bool nextIsDelimiter = class_[next] & kDelimiter;
    if (!nextIsDelimiter && len > o.minLength) {
      // The word ends here. When delimiters accumulate, the character before
      // is looked up as well; that is left to the general step.
      if (o.multipleDelimiters) break;
      shared.currentDelimiterDelay = delayOf_[c];
      if (!(class_[c] & kBlank)) {
        if constexpr (kCodes) outCodes[len] = codes[pos];
        out[len++] = drawn[pos];
      }
      return {pos + 1, len, true};
    }
    if (len > extendLimit) break;  // the general step cuts the word
    // The delimiter extends the word: it was looked up, and so was the next
    // character when it is a delimiter too; the last lookup that found one
    // sets the delay.
    shared.currentDelimiterDelay = delayOf_[nextIsDelimiter ? next : c];
    if (c >= kSpace) {
      if constexpr (kCodes) outCodes[len] = codes[pos];
      out[len++] = drawn[pos];
    }
    ++pos;
  }
  return {pos, len, false};
}

// Finds the words that follow window position pos, until a step needs the
// general step or the window ends. The steps are those of scanWord for a word
// that starts empty; a word with a control character in it is left to
// scanWord itself, which copies it.
// Aligned to a cache line, so that its loops keep their place whatever code
// the linker puts before it (unrelated changes moved its speed by 7 %).
[[gnu::aligned(64)]] void WordScanner::findWordsAhead(std::int64_t pos, const ScannerOptions& o,
                                                      std::int64_t extendLimit) {
  const unsigned char* base = window_.begin;
  const std::int64_t size = window_.size;
  ahead_.pos = pos;
  ahead_.options = o;
  ahead_.next = 0;
  std::size_t n = 0;
  if (o.multipleDelimiters) {
    ahead_.count = 0;
    return;
  }
  std::int32_t copied = 0;
  std::int64_t from = pos;  // where the word starts
  std::int64_t len = 0;
  while (n < kWordsAhead) {
    const std::int64_t stop = nextNonPlain(pos);
    len += stop - pos;
    pos = stop;
    if (len > extendLimit + 1 || pos + 1 >= size) break;
    const unsigned char c = base[pos];
    const std::uint8_t k = class_[c];
    if (!(k & kSimpleDelimiter)) break;
    if (!(class_[base[pos + 1]] & kDelimiter) && len > o.minLength) {
      if (!(k & kBlank)) ++len;
      if (len == 0) break;  // an empty word end shows nothing
      ++pos;
      ahead_.words[n++] = {static_cast<std::int32_t>(pos), static_cast<std::int32_t>(len), -1};
      from = pos;
      len = 0;
      continue;
    }
    if (len > extendLimit) break;  // the general step cuts the word
    if (c < kSpace) {
      ScannerShared scratch;
      const Scanned w = scanAny(from, 0, size, extendLimit, o, scratch,
                                ahead_.bytes.data() + copied, ahead_.codes.data() + copied);
      if (!w.finished || w.len == 0) break;
      ahead_.words[n++] = {static_cast<std::int32_t>(w.pos), static_cast<std::int32_t>(w.len),
                           copied};
      copied += static_cast<std::int32_t>(w.len);
      pos = from = w.pos;
      len = 0;
      continue;
    }
    ++len;
    ++pos;
  }
  ahead_.count = n;
}

// Takes the common steps of one word; returns true when a word was finished.
// Otherwise the next step is left to the general step.
bool WordScanner::fastSteps(TText& text, const ScannerOptions& o, ScannerShared& shared,
                            std::int64_t& budget) {
  const unsigned char* p = text.buffered();
  if (window_.block != text.block() ||
      static_cast<std::uint64_t>(p - window_.begin) >= static_cast<std::uint64_t>(window_.size)) {
    analyze(text.block(), p, text.unicode() ? text.codesBuffered() : nullptr,
            std::min<std::int64_t>(text.bufferedCount(), kWindowSize));
  }
  const unsigned char* base = window_.begin;
  const std::int64_t start = p - base;
  const std::int64_t limit = budget < window_.size - start ? start + budget : window_.size;
  const std::int64_t extendLimit = ExtendLimit(o);
  const auto len = static_cast<std::int64_t>(length_);
  const Scanned w =
      scanWord<false>(start, len, limit, extendLimit, o, shared, word_.data(), nullptr);
  // The characters of a Unicode text are needed only beside the keys of the
  // characters outside the code page: the same steps again, for them.
  if (window_.others && w.len > len &&
      std::memchr(word_.data() + len, otherKey_, static_cast<std::size_t>(w.len - len))) {
    ScannerShared scratch;
    scanWord<true>(start, len, limit, extendLimit, o, scratch, word_.data(), wordCodes_.data());
  }
  const std::int64_t taken = w.pos - start;
  if (taken == 0) return false;
  previous_ = taken >= 2 ? base[w.pos - 2] : current_;
  current_ = base[w.pos - 1];
  shared.pause = true;
  text.skip(static_cast<std::int32_t>(taken));
  budget -= taken;
  if (!w.finished || w.len == 0) {  // an empty word end shows nothing
    length_ = static_cast<std::size_t>(w.len);
    return false;
  }
  wordData_ = word_.data();
  wordCodesData_ = wordCodes_.data();
  lastWordLength_ = static_cast<std::size_t>(w.len);
  lastExtraWait_ = pendingExtraWait_;
  pendingExtraWait_ = 0;
  length_ = 0;
  findWordsAhead(w.pos, o, extendLimit);
  return true;
}

std::int64_t WordScanner::RunWords(TText& text, const ScannerOptions& options,
                                   const DelimiterList& delimiters,
                                   const std::vector<std::string>& exclusionTags,
                                   ScannerShared& shared, std::int64_t budget,
                                   std::int64_t maxWords, Outcome& last) {
  std::int64_t taken = 0;
  last = Outcome::kWord;
  while (taken < maxWords) {
    if (!canTakeWordAhead(text, options, delimiters, budget)) {
      last = Run(text, options, delimiters, exclusionTags, shared, budget);
      if (last != Outcome::kWord) break;
      ++taken;
      continue;
    }
    // The words ahead that each Run would take, up to the last one wanted:
    // all but that one are passed over, and it is taken as Run takes it.
    const std::size_t first = ahead_.next;
    const std::size_t stop =
        first + static_cast<std::size_t>(std::min<std::int64_t>(
                    static_cast<std::int64_t>(ahead_.count - first), maxWords - taken));
    std::size_t final = first;
    while (final + 1 < stop && ahead_.words[final + 1].end - ahead_.words[final].end < budget)
      ++final;
    if (final > first) {
      const std::int64_t to = ahead_.words[final - 1].end;
      text.skip(static_cast<std::int32_t>(to - ahead_.pos));
      ahead_.pos = to;
      ahead_.next = final;
      pendingExtraWait_ = 0;  // the first word took it
    }
    lastWordLength_ = 0;
    lastExtraWait_ = 0;
    takeWordAhead(text, shared);
    taken += static_cast<std::int64_t>(final - first) + 1;
  }
  return taken;
}

WordScanner::Outcome WordScanner::RunSteps(TText& text, const ScannerOptions& o,
                                           const DelimiterList& delimiters,
                                           const std::vector<std::string>& exclusionTags,
                                           ScannerShared& shared, std::int64_t budget) {
  refreshTables(delimiters, o);
  for (;;) {
    switch (phase_) {
      case Phase::kStepStart: {
        if (text.eof()) return Outcome::kEnd;
        if (budget <= 0) return Outcome::kBudget;
        if (fastStepsOn_ && fastSteps(text, o, shared, budget)) return Outcome::kWord;
        if (budget <= 0 || text.eof()) break;
        --budget;
        previous_ = current_;
        current_ = text.get();
        shared.pause = true;
        if (o.htmlTags && current_ == '<') {
          tagContext_ = TagContext::kOpening;
          tagLength_ = 0;
          tagOverflow_ = false;
          phase_ = Phase::kTagName;
          break;
        }
        if (finishStep(text, o, shared)) return Outcome::kWord;
        break;
      }

      case Phase::kTagName: {
        int c;
        for (;;) {
          if (budget-- <= 0) return Outcome::kBudget;
          c = text.get();
          if (c == TText::kEnd || c == '>' || c == kSpace || c == kTab) break;
          if (tagLength_ < kTagNameCapacity) {
            tagName_[tagLength_++] = static_cast<char>(c);
          } else {
            tagOverflow_ = true;
          }
        }
        if (c == TText::kEnd) {  // the text ends inside the tag: so does the step
          phase_ = Phase::kStepStart;
          break;
        }
        tagTerminator_ = c;
        if (tagContext_ == TagContext::kOpening) {
          if (isExclusionTag(0, exclusionTags)) {
            afterSkip_ = Phase::kSeekLt;
            phase_ = tagTerminator_ != '>' ? Phase::kSkipToGt : Phase::kSeekLt;
          } else {
            afterSkip_ = Phase::kAfterTag;
            phase_ = tagTerminator_ == kSpace ? Phase::kSkipToGt : Phase::kAfterTag;
          }
        } else if (isExclusionTag(1, exclusionTags)) {  // the closing tag of the block
          shared.pause = false;
          phase_ = Phase::kAfterTag;
        } else {
          afterSkip_ = Phase::kSeekLt;
          phase_ = tagTerminator_ == kSpace ? Phase::kSkipToGt : Phase::kSeekLt;
        }
        break;
      }

      case Phase::kSkipToGt:
      case Phase::kSeekLt: {
        const int stop = phase_ == Phase::kSkipToGt ? '>' : '<';
        int c;
        do {
          if (budget-- <= 0) return Outcome::kBudget;
          c = text.get();
        } while (c != stop && c != TText::kEnd);
        if (c == TText::kEnd) {
          phase_ = Phase::kStepStart;
        } else if (phase_ == Phase::kSkipToGt) {
          phase_ = afterSkip_;
        } else {
          tagContext_ = TagContext::kClosing;
          tagLength_ = 0;
          tagOverflow_ = false;
          phase_ = Phase::kTagName;
        }
        break;
      }

      case Phase::kAfterTag: {
        if (budget-- <= 0) return Outcome::kBudget;
        current_ = text.get();
        if (current_ == TText::kEnd) {
          phase_ = Phase::kStepStart;
          break;
        }
        if (current_ == '<') {
          tagContext_ = TagContext::kOpening;
          tagLength_ = 0;
          tagOverflow_ = false;
          phase_ = Phase::kTagName;
          break;
        }
        if (isBlank(current_)) shared.pause = false;
        phase_ = Phase::kStepStart;
        if (finishStep(text, o, shared)) return Outcome::kWord;
        break;
      }
    }
  }
}

// The rest of a step once its current character is known: entities, dashes,
// hyphens and the end or growth of the word. True when a word was finished.
bool WordScanner::finishStep(TText& text, const ScannerOptions& o, ScannerShared& shared) {
  // The character of the current key, taken before a peek may read on.
  char32_t code = unicode_ && text.unicode() ? text.lastCode() : 0;
  if (o.htmlTags && current_ == '&' && text.peek() == 'n') {
    for (int i = 0; i < 5; ++i) {
      if (text.get() == TText::kEnd) return false;
    }
    previous_ = kSpace;
    current_ = kSpace;
    code = U' ';
  }
  if (o.emdashes && current_ == '-' && (previous_ == kSpace || previous_ == kTab) &&
      text.peek() == kSpace) {
    append('-', U'-');
  }
  if (o.hyphens && current_ == '-' && text.peek() == kLineFeed) {
    text.get();
    return false;
  }

  const auto n = static_cast<std::int64_t>(length_);
  bool ends = false;
  // The current character is looked up first and the peeked one only when the
  // current one is a delimiter: each lookup that finds one sets the delay.
  if (lookup(current_, shared) && !lookup(text.peek(), shared) && n > o.minLength) {
    ends = true;
  } else if (n > o.charsPerLine || n > o.maxLength || length_ >= kForcedCut) {
    ends = true;
  }
  if (!ends) {
    if (current_ >= kSpace) {
      if (o.underscores && current_ == '_') {
        current_ = kSpace;
        code = U' ';
      }
      append(table_[static_cast<unsigned char>(current_)], code);
    }
    return false;
  }

  if (o.multipleDelimiters && lookup(previous_, shared)) {
    pendingExtraWait_ += MultipleDelimiterWaitMs(shared.currentDelimiterDelay);
  }
  if (current_ != kLineFeed && current_ != kCarriageReturn && current_ != kTab &&
      current_ != kSpace) {
    append(table_[static_cast<unsigned char>(current_)], code);
  }
  if (length_ == 0) return false;
  wordData_ = word_.data();
  wordCodesData_ = wordCodes_.data();
  lastWordLength_ = length_;
  lastExtraWait_ = pendingExtraWait_;
  pendingExtraWait_ = 0;
  length_ = 0;
  return true;
}

}  // namespace orv
