#include "engine/word_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/text_source.h"
#include "engine/word_timing.h"
#include "settings/reader_settings.h"

namespace orv {

namespace {

constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kSpace = 32;

bool isBlank(int c) { return c == kSpace || c == kTab || c == kLineFeed; }

// A word is cut before it can outgrow the buffer: the character that ends it
// and a dialogue dash may each still add one.
constexpr std::size_t kForcedCut = WordScanner::kWordBufferSize - 2;

}  // namespace

WordScanner::WordScanner() {
  for (std::size_t i = 0; i < identity_.size(); ++i) identity_[i] = static_cast<unsigned char>(i);
  table_ = identity_.data();
  delimIndex_.fill(-1);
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
}

void WordScanner::rebuildDelimiters(const DelimiterList& delimiters) {
  delimSource_ = &delimiters;
  delimRevision_ = delimiters.revision();
  plainBuilt_ = false;
  delimDelay_.clear();
  delimIndex_.fill(-1);
  for (const auto& d : delimiters) delimDelay_.push_back(d.delay);
  // The first delimiter in list order wins, as a walk of the list would find it.
  for (int b = 0; b < 256; ++b) {
    const std::int32_t code = DelimiterCode(static_cast<unsigned char>(b));
    for (std::size_t i = 0; i < delimiters.size() && i < 32767; ++i) {
      if (delimiters[i].code == code) {
        delimIndex_[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
}

void WordScanner::rebuildPlain(const ScannerOptions& o) {
  for (int b = 0; b < 256; ++b) {
    bool p = b >= kSpace && delimIndex_[static_cast<std::size_t>(b)] < 0;
    if (o.htmlTags && (b == '<' || b == '&')) p = false;
    if ((o.emdashes || o.hyphens) && b == '-') p = false;
    if (o.underscores && b == '_') p = false;
    plain_[static_cast<std::size_t>(b)] = p;
    bool simple = delimIndex_[static_cast<std::size_t>(b)] >= 0;
    if (o.htmlTags && (b == '<' || b == '&')) simple = false;
    if ((o.emdashes || o.hyphens) && b == '-') simple = false;
    if (o.underscores && b == '_') simple = false;
    simpleDelimiter_[static_cast<std::size_t>(b)] = simple;
  }
  plainRules_ = o.ruleKey();
  plainBuilt_ = true;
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
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view name(upper, n);
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return t == name; });
}

// Takes the common steps straight from the text source's cache: runs of plain
// characters, each of which only appends its translation, and delimiters that
// no rule looks at, which end the word (before a character that is no
// delimiter, in a word longer than MinLength) or extend it. Every step
// does exactly what the general step below would do. Returns true when a word
// was finished; otherwise the next step is left to the general step.
[[gnu::always_inline]] inline bool WordScanner::fastSteps(TText& text, const ScannerOptions& o, ScannerShared& shared,
                            std::int64_t& budget, std::int64_t extendLimit) {
  const unsigned char* p = text.buffered();
  const std::int64_t avail = std::min<std::int64_t>(text.bufferedCount(), budget);
  const unsigned char* table = table_;
  const std::uint8_t* plain = plain_.data();
  unsigned char* out = word_.data();
  std::int64_t len = static_cast<std::int64_t>(length_);
  std::int64_t i = 0;
  bool finished = false;
  for (;;) {
    // A plain character extends the word while it holds at most extendLimit.
    const std::int64_t stop = std::min(avail, i + std::max<std::int64_t>(extendLimit - len + 1, 0));
    // Eight characters at a time: classify and translate all eight, then keep
    // the plain ones at the front. This keeps the branches predictable.
    while (i + 8 <= stop) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p + i, sizeof chunk);
      std::uint64_t drawn = 0;
      unsigned mask = 0;
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) {
        const unsigned c = static_cast<unsigned>(chunk >> (8 * k)) & 0xffu;
        mask |= static_cast<unsigned>(plain[c]) << k;
        drawn |= static_cast<std::uint64_t>(table[c]) << (8 * k);
      }
      std::memcpy(out + len, &drawn, sizeof drawn);
      const int run = std::countr_one(mask);
      i += run;
      len += run;
      if (run < 8) goto runDone;
    }
    while (i < stop && plain[p[i]]) out[len++] = table[p[i++]];
  runDone:
    if (i + 1 >= avail || !simpleDelimiter_[p[i]]) break;
    const unsigned char c = p[i];
    const int next = delimIndex_[p[i + 1]];
    if (next < 0 && len > o.minLength) {
      // The word ends here. When delimiters accumulate, the character before
      // is looked up as well; that is left to the general step.
      if (o.multipleDelimiters) break;
      shared.currentDelimiterDelay = delimDelay_[static_cast<std::size_t>(delimIndex_[c])];
      if (c != kLineFeed && c != kCarriageReturn && c != kTab && c != kSpace) out[len++] = table[c];
      ++i;
      finished = true;
      break;
    }
    if (len > extendLimit) break;  // the general step cuts the word
    // The delimiter extends the word: it was looked up, and so was the next
    // character when it is a delimiter too; the last lookup that found one
    // sets the delay.
    shared.currentDelimiterDelay =
        delimDelay_[static_cast<std::size_t>(next >= 0 ? next : delimIndex_[c])];
    if (c >= kSpace) out[len++] = table[c];
    ++i;
  }
  if (i == 0) return false;
  previous_ = i >= 2 ? p[i - 2] : current_;
  current_ = p[i - 1];
  shared.pause = true;
  text.skip(static_cast<std::int32_t>(i));
  budget -= i;
  if (!finished || len == 0) {  // an empty word end shows nothing
    length_ = static_cast<std::size_t>(len);
    return false;
  }
  lastWordLength_ = static_cast<std::size_t>(len);
  lastExtraWait_ = pendingExtraWait_;
  pendingExtraWait_ = 0;
  length_ = 0;
  return true;
}

WordScanner::Outcome WordScanner::Run(TText& text, const ScannerOptions& o,
                                      const DelimiterList& delimiters,
                                      const std::vector<std::string>& exclusionTags,
                                      ScannerShared& shared, std::int64_t budget) {
  refreshTables(delimiters, o);
  lastWordLength_ = 0;
  lastExtraWait_ = 0;
  // A plain character extends the word while it holds at most this many.
  const std::int64_t extendLimit =
      std::min<std::int64_t>({o.charsPerLine, o.maxLength, std::int64_t{kForcedCut} - 1});

  for (;;) {
    switch (phase_) {
      case Phase::kStepStart: {
        if (text.eof()) return Outcome::kEnd;
        if (budget <= 0) return Outcome::kBudget;
        if (fastStepsOn_ && fastSteps(text, o, shared, budget, extendLimit)) return Outcome::kWord;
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
  if (o.htmlTags && current_ == '&' && text.peek() == 'n') {
    for (int i = 0; i < 5; ++i) {
      if (text.get() == TText::kEnd) return false;
    }
    previous_ = kSpace;
    current_ = kSpace;
  }
  if (o.emdashes && current_ == '-' && (previous_ == kSpace || previous_ == kTab) &&
      text.peek() == kSpace) {
    append('-');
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
      if (o.underscores && current_ == '_') current_ = kSpace;
      append(table_[static_cast<unsigned char>(current_)]);
    }
    return false;
  }

  if (o.multipleDelimiters && lookup(previous_, shared)) {
    pendingExtraWait_ += MultipleDelimiterWaitMs(shared.currentDelimiterDelay);
  }
  if (current_ != kLineFeed && current_ != kCarriageReturn && current_ != kTab &&
      current_ != kSpace) {
    append(table_[static_cast<unsigned char>(current_)]);
  }
  if (length_ == 0) return false;
  lastWordLength_ = length_;
  lastExtraWait_ = pendingExtraWait_;
  pendingExtraWait_ = 0;
  length_ = 0;
  return true;
}

}  // namespace orv
