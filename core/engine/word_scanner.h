#pragma once
// The word scanner: cuts the character stream of the text source into the words
// the reading loop flashes. Words end at the user's delimiters, adjusted by the
// minimum and maximum length and the characters-per-line limit, and four rules:
// hyphens at a line end join, underscores show as spaces, dialogue dashes are
// marked, and HTML tags and script blocks are stripped. Every character that
// goes into a word is drawn through the current character table.
//
// The scanner is driven in slices: Run takes steps until a word is finished,
// the text ends or a budget of characters is used, and a later Run resumes
// exactly where the slice stopped, even inside a tag or a script block. So a
// huge tag never holds up the window that drives it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/delimiters.h"
#include "settings/reader_settings.h"

namespace orv {

class TText;

// State that the scanner sets and other parts read; it outlives a run.
struct ScannerShared {
  std::int32_t currentDelimiterDelay = 0;  // ms; set by every lookup that finds a delimiter
  bool pause = true;                       // the word timing waits only when on
};

// What the scanner needs to know about the display and the options; taken
// afresh at every slice.
struct ScannerOptions {
  bool operator==(const ScannerOptions&) const = default;
  std::int32_t minLength = 2;
  std::int32_t maxLength = 30;
  bool multipleDelimiters = false;
  std::int32_t charsPerLine = 91;  // screen width / font size
  bool hyphens = true;
  bool underscores = true;
  bool emdashes = true;
  bool htmlTags = true;
  // The four rule switches as one number, for a cheap check of whether they changed.
  std::uint32_t ruleKey() const {
    return (hyphens ? 1u : 0u) | (underscores ? 2u : 0u) | (emdashes ? 4u : 0u) |
           (htmlTags ? 8u : 0u);
  }
};

class WordScanner {
 public:
  static constexpr std::size_t kWordBufferSize = 200;

  enum class Outcome {
    kWord,    // a word is finished: word() and extraWaitMs() describe it
    kBudget,  // the slice used its characters; call Run again
    kEnd,     // the text source is at its end at the start of a step
  };

  WordScanner();

  // Empties the word buffer and forgets the previous and current characters
  // and any step in progress. Start calls it for every run.
  void Reset();

  // Takes steps until an outcome. budget bounds the characters taken.
  Outcome Run(TText& text, const ScannerOptions& options, const DelimiterList& delimiters,
              const std::vector<std::string>& exclusionTags, ScannerShared& shared,
              std::int64_t budget);

  // The finished word (translated bytes), valid until the next Run or Reset.
  std::string_view word() const {
    return {reinterpret_cast<const char*>(word_.data()), lastWordLength_};
  }
  // The extra wait of accumulated delimiters before the word is displayed.
  std::int64_t extraWaitMs() const { return lastExtraWait_; }

  // The character table: 256 bytes, text byte to drawn byte. Null draws bytes
  // unchanged. The table must outlive the scanner's use of it.
  void setTranslation(const unsigned char* table) { table_ = table ? table : identity_.data(); }

  // The longest word a line of the screen holds: screen width / font size,
  // where a font size below 1 counts as 1 point.
  static std::int32_t CharsPerLine(std::int32_t screenWidth, std::int32_t fontSize) {
    return fontSize > 1 ? screenWidth / fontSize : screenWidth;
  }
  // The options of the settings and rules; charsPerLine is left to the caller.
  // With the fast steps off every character goes through the general step.
  // Both ways give the same words, delays and flags; the switch exists so that
  // this can be checked.
  void setFastSteps(bool on) { fastStepsOn_ = on; }

  static ScannerOptions OptionsFrom(const ReaderSettings& settings, const RuleList& rules) {
    ScannerOptions o;
    o.minLength = settings.MinLength;
    o.maxLength = settings.MaxLength;
    o.multipleDelimiters = settings.MultipleDelimiters;
    o.hyphens = RuleEnabled(rules, kHyphens);
    o.underscores = RuleEnabled(rules, kUnderscores);
    o.emdashes = RuleEnabled(rules, kEmdashes);
    o.htmlTags = RuleEnabled(rules, kHtmlTags);
    return o;
  }

 private:
  enum class Phase { kStepStart, kTagName, kSkipToGt, kSeekLt, kAfterTag };
  enum class TagContext { kOpening, kClosing };

  bool finishStep(TText& text, const ScannerOptions& o, ScannerShared& shared);
  bool fastSteps(TText& text, const ScannerOptions& o, ScannerShared& shared, std::int64_t& budget,
                 std::int64_t extendLimit);
  bool lookup(int c, ScannerShared& shared) const {
    if (c < 0) return false;
    const int idx = delimIndex_[static_cast<unsigned char>(c)];
    if (idx < 0) return false;
    shared.currentDelimiterDelay = delimDelay_[static_cast<std::size_t>(idx)];
    return true;
  }
  bool isExclusionTag(std::size_t skip, const std::vector<std::string>& tags) const;
  // The lookup tables follow the delimiters and options; rebuilt only when
  // either changed since the last slice.
  void refreshTables(const DelimiterList& delimiters, const ScannerOptions& options) {
    if (delimSource_ != &delimiters || delimRevision_ != delimiters.revision()) {
      rebuildDelimiters(delimiters);
    }
    // Only the rules change which characters are plain.
    if (!plainBuilt_ || plainRules_ != options.ruleKey()) rebuildPlain(options);
  }
  void rebuildDelimiters(const DelimiterList& delimiters);
  void rebuildPlain(const ScannerOptions& options);
  void append(unsigned char c) {
    if (length_ < kWordBufferSize) word_[length_++] = c;
  }

  std::array<unsigned char, 256> identity_{};
  const unsigned char* table_;

  // Index of the first delimiter for each byte, -1 when none, and the delays,
  // rebuilt whenever the delimiter list differs from the copy they came from.
  std::array<std::int16_t, 256> delimIndex_{};
  std::vector<std::int32_t> delimDelay_;
  const DelimiterList* delimSource_ = nullptr;
  std::uint64_t delimRevision_ = 0;
  // Bytes that can only extend a word under the options of plainFor_: no
  // delimiter, no control character, and none that a rule looks at. A run of
  // them is taken straight from the text source's cache.
  std::array<std::uint8_t, 256> plain_{};
  // Delimiters whose step no rule changes.
  std::array<bool, 256> simpleDelimiter_{};
  std::uint32_t plainRules_ = 0;
  bool fastStepsOn_ = true;
  bool plainBuilt_ = false;

  // Room past the buffer's end for the eight characters translated at once.
  std::array<unsigned char, kWordBufferSize + 8> word_{};
  std::size_t length_ = 0;
  std::size_t lastWordLength_ = 0;
  std::int64_t pendingExtraWait_ = 0;
  std::int64_t lastExtraWait_ = 0;

  int previous_ = -1;  // -1: none
  int current_ = -1;

  Phase phase_ = Phase::kStepStart;
  TagContext tagContext_ = TagContext::kOpening;
  Phase afterSkip_ = Phase::kAfterTag;
  // Tag names longer than this can match no exclusion tag; the rest of such a
  // name is taken but not kept.
  static constexpr std::size_t kTagNameCapacity = 256;
  std::array<char, kTagNameCapacity> tagName_{};
  std::size_t tagLength_ = 0;
  bool tagOverflow_ = false;
  int tagTerminator_ = 0;
};

}  // namespace orv
