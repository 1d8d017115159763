#include "engine/word_scanner.h"

#include <algorithm>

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

ScannerOptions WordScanner::OptionsFrom(const ReaderSettings& settings, const RuleList& rules,
                                        std::int32_t screenWidth) {
  ScannerOptions o;
  o.minLength = settings.MinLength;
  o.maxLength = settings.MaxLength;
  o.multipleDelimiters = settings.MultipleDelimiters;
  // A font size below 1 counts as 1 point.
  o.charsPerLine = screenWidth / std::max(settings.FontSize, 1);
  o.hyphens = RuleEnabled(rules, kHyphens);
  o.underscores = RuleEnabled(rules, kUnderscores);
  o.emdashes = RuleEnabled(rules, kEmdashes);
  o.htmlTags = RuleEnabled(rules, kHtmlTags);
  return o;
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

void WordScanner::refreshDelimiters(const DelimiterList& delimiters) {
  bool same = delimBuilt_ && delimSource_.size() == delimiters.size();
  for (std::size_t i = 0; same && i < delimiters.size(); ++i) {
    same = delimSource_[i].first == delimiters[i].code &&
           delimSource_[i].second == delimiters[i].delay;
  }
  if (same) return;
  delimSource_.clear();
  delimDelay_.clear();
  delimIndex_.fill(-1);
  for (const auto& d : delimiters) {
    delimSource_.emplace_back(d.code, d.delay);
    delimDelay_.push_back(d.delay);
  }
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
  delimBuilt_ = true;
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

WordScanner::Outcome WordScanner::Run(TText& text, const ScannerOptions& o,
                                      const DelimiterList& delimiters,
                                      const std::vector<std::string>& exclusionTags,
                                      ScannerShared& shared, std::int64_t budget) {
  refreshDelimiters(delimiters);
  lastWordLength_ = 0;
  lastExtraWait_ = 0;

  for (;;) {
    switch (phase_) {
      case Phase::kStepStart: {
        if (text.eof()) return Outcome::kEnd;
        if (budget-- <= 0) return Outcome::kBudget;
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
