#pragma once
// The word scanner: cuts the character stream of the text source into the words
// the reading loop flashes. Words end at the user's delimiters, adjusted by the
// minimum and maximum length and the characters-per-line limit, and four rules:
// hyphens at a line end join, underscores show as spaces, dialogue dashes are
// marked, and HTML tags and script blocks are stripped. Every character that
// goes into a word is drawn through the current character table.
//
// A Unicode text comes as one key per character (engine/unicode_text.h): the
// steps are the same on the keys, a word's length is its characters, and the
// characters themselves are kept beside the keys (wordCodes) to be drawn. The
// key of the characters outside the language's code page is always a letter.
//
// The scanner is driven in slices: Run takes steps until a word is finished,
// the text ends or a budget of characters is used, and a later Run resumes
// exactly where the slice stopped, even inside a tag or a script block. So a
// huge tag never holds up the window that drives it.
//
// This header is the engine's own: it shows the fast steps' private state, so
// only the reading session and the scanner's tests include it; everything
// else sees the session (engine/reading_session.h) and engine/scanner_types.h.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/reader_settings.h"
#include "engine/delimiters.h"
#include "engine/scanner_types.h"
#include "engine/text_source.h"

namespace orv {

class WordScanner {
 public:
  static constexpr std::size_t kWordBufferSize = orv::kWordBufferSize;
  // A word is cut before it can outgrow the buffer: the character that ends it
  // and a dialogue dash may each still add one.
  static constexpr std::size_t kForcedCut = kWordBufferSize - 2;

  enum class Outcome {
    kWord,    // a word is finished: word() and extraWaitMs() describe it
    kBudget,  // the slice used its characters; call Run again
    kEnd,     // the text source is at its end at the start of a step
  };

  WordScanner();
  // A finished word may point into the scanner's own buffers.
  WordScanner(const WordScanner&) = delete;
  WordScanner& operator=(const WordScanner&) = delete;

  // Empties the word buffer and forgets the previous and current characters
  // and any step in progress. Start calls it for every run.
  void Reset();

  // Takes steps until an outcome. budget bounds the characters taken.
  Outcome Run(TText& text, const ScannerOptions& options, const DelimiterList& delimiters,
              const std::vector<std::string>& exclusionTags, ScannerShared& shared,
              std::int64_t budget) {
    lastWordLength_ = 0;
    lastExtraWait_ = 0;
    // Most words are found by the fast steps alone, between two steps and with
    // the tables as they were for the last word; most of those were already
    // found ahead, when the fast steps found the word before.
    if (canTakeWordAhead(text, options, delimiters, budget)) {
      takeWordAhead(text, shared);
      return Outcome::kWord;
    }
    return RunSteps(text, options, delimiters, exclusionTags, shared, budget);
  }

  // Takes up to maxWords words as as many calls of Run with this budget each
  // would, for a caller that looks at none of them but the last: word() and
  // extraWaitMs() describe that one. Returns the words taken; last is the
  // outcome of the last Run (kWord when maxWords were taken).
  std::int64_t RunWords(TText& text, const ScannerOptions& options, const DelimiterList& delimiters,
                        const std::vector<std::string>& exclusionTags, ScannerShared& shared,
                        std::int64_t budget, std::int64_t maxWords, Outcome& last);

  // The finished word (translated bytes), valid until the next Run or Reset.
  std::string_view word() const {
    return {reinterpret_cast<const char*>(wordData_), lastWordLength_};
  }
  // In a Unicode text: beside each key of the finished word whose key is the
  // map's `other`, its character (see UnicodeScreenText).
  std::u32string_view wordCodes() const { return {wordCodesData_, lastWordLength_}; }
  // The extra wait of accumulated delimiters before the word is displayed.
  std::int64_t extraWaitMs() const { return lastExtraWait_; }

  // The character table: 256 bytes, text byte to drawn byte. Null draws bytes
  // unchanged. The table must outlive the scanner's use of it, and be set
  // again whenever its bytes change.
  // With a Unicode key map the text source delivers keys (see
  // TText::setUnicode): nothing is translated, and the map's `other` key is
  // no delimiter whatever the delimiters say.
  void setTranslation(const unsigned char* table, const UnicodeKeyMap* unicode = nullptr) {
    const bool on = unicode != nullptr;
    const unsigned char other = on ? unicode->other : 0;
    if (on != unicode_ || other != otherKey_) {
      unicode_ = on;
      otherKey_ = other;
      plainBuilt_ = false;
    }
    table_ = table && !on ? table : identity_.data();
    forgetWindow();
  }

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
  // The fast steps classify the cache with vector instructions where the
  // processor has them (AVX2), byte by byte otherwise; off, always byte by
  // byte. Both give the same classes.
  void setVectorLookups(bool on);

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

  Outcome RunSteps(TText& text, const ScannerOptions& o, const DelimiterList& delimiters,
                   const std::vector<std::string>& exclusionTags, ScannerShared& shared,
                   std::int64_t budget);
  bool finishStep(TText& text, const ScannerOptions& o, ScannerShared& shared);
  bool fastSteps(TText& text, const ScannerOptions& o, ScannerShared& shared, std::int64_t& budget);
  // A plain character extends a word while it holds at most this many.
  static std::int64_t ExtendLimit(const ScannerOptions& o) {
    return std::min<std::int64_t>({o.charsPerLine, o.maxLength, std::int64_t{kForcedCut} - 1});
  }
  bool lookup(int c, ScannerShared& shared) const {
    if (c < 0 || !(class_[static_cast<unsigned char>(c)] & kDelimiter)) return false;
    shared.currentDelimiterDelay = delayOf_[static_cast<unsigned char>(c)];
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
  void append(unsigned char c, char32_t code) {
    if (length_ < kWordBufferSize) {
      wordCodes_[length_] = code;
      word_[length_++] = c;
    }
  }
  // What the fast steps know of a stretch of the text source's cache, found
  // for all its bytes at once: which of them are plain, and how each is drawn.
  // It holds for one filling of the cache (the text source's block) under the
  // current tables and translation, and is dropped when any of them changes.
  static constexpr std::int64_t kWindowSize = 4096;
  struct Window {
    std::uint64_t block = 0;  // 0: nothing known
    const unsigned char* begin = nullptr;
    std::int64_t size = 0;
    // Bit k of word w: byte 64 w + k is plain. Past the end every bit is 0,
    // and one more word of zeros ends every search.
    std::array<std::uint64_t, kWindowSize / 64 + 1> plain{};
    // The drawn bytes, with room for copies of 32 bytes that run past the end.
    std::array<unsigned char, kWindowSize + 32> drawn{};
    // In a Unicode text, the characters beside the keys in the text source's
    // cache, valid while its block is the window's.
    const char32_t* codes = nullptr;
    // Whether any key of a Unicode text is the map's `other`: only then do
    // its words need their characters.
    bool others = false;
  };
  void analyze(std::uint64_t block, const unsigned char* from, const char32_t* codes,
               std::int64_t n);
  // Drops the window and the words found ahead in it.
  void forgetWindow() {
    window_.block = 0;
    ahead_.count = 0;
  }

  // Words of the window found ahead by the fast steps, each as the fast steps
  // would find it when the text source stands at its start between two steps,
  // under the same tables, translation and options, and with a budget above
  // the characters it takes. Most words are a view of the window's drawn
  // bytes; one whose bytes do not stand together there (a control character
  // in it is not drawn) is copied.
  static constexpr std::size_t kWordsAhead = 512;
  struct WordAhead {
    std::int32_t end;     // the window position after its last character
    std::int32_t length;  // its length in bytes
    std::int32_t copy;    // where its copy starts in Ahead::bytes; -1: none
  };
  struct Ahead {
    std::size_t count = 0;  // 0: nothing found ahead
    std::size_t next = 0;
    std::int64_t pos = 0;  // where the next word starts in the window
    ScannerOptions options;
    std::array<WordAhead, kWordsAhead> words{};
    // The copies, with room for copies of 32 bytes that run past the end.
    std::array<unsigned char, kWindowSize + 64> bytes{};
    std::array<char32_t, kWindowSize + 64> codes{};  // their characters, in a Unicode text
  };
  // The words ahead are dropped whenever the tables are rebuilt. An edit of
  // the delimiter list rebuilds them only when a step next sees the edit, so
  // the list is checked here.
  bool canTakeWordAhead(const TText& text, const ScannerOptions& o, const DelimiterList& delimiters,
                        std::int64_t budget) const {
    return ahead_.next < ahead_.count && text.block() == window_.block &&
           text.buffered() == window_.begin + ahead_.pos &&
           ahead_.words[ahead_.next].end - ahead_.pos < budget && delimSource_ == &delimiters &&
           delimRevision_ == delimiters.revision() && phase_ == Phase::kStepStart &&
           ahead_.options == o;
  }
  void takeWordAhead(TText& text, ScannerShared& shared) {
    const WordAhead w = ahead_.words[ahead_.next++];
    const unsigned char* base = window_.begin;
    wordData_ = w.copy < 0 ? window_.drawn.data() + ahead_.pos : ahead_.bytes.data() + w.copy;
    if (unicode_) [[unlikely]]
      takeAheadCodes(w);
    lastWordLength_ = static_cast<std::size_t>(w.length);
    lastExtraWait_ = pendingExtraWait_;
    pendingExtraWait_ = 0;
    length_ = 0;
    previous_ = base[w.end - 2];
    current_ = base[w.end - 1];
    shared.pause = true;
    // The word's last character was the last lookup that found a delimiter.
    shared.currentDelimiterDelay = delayOf_[base[w.end - 1]];
    text.skip(static_cast<std::int32_t>(w.end - ahead_.pos));
    ahead_.pos = w.end;
  }
  // The characters beside a word ahead's keys, in a Unicode text.
  void takeAheadCodes(const WordAhead& w) {
    if (w.copy >= 0) {
      wordCodesData_ = ahead_.codes.data() + w.copy;
      return;
    }
    wordCodesData_ = wordCodes_.data();
    // Only a word with a character outside the code page needs them.
    if (window_.others && std::memchr(wordData_, otherKey_, static_cast<std::size_t>(w.length))) {
      std::memcpy(wordCodes_.data(), window_.codes + ahead_.pos,
                  static_cast<std::size_t>(w.length) * sizeof(char32_t));
    }
  }
  // One word's steps from window position pos with len bytes in out, as far as
  // the fast steps take them: the position and length after them, and whether
  // they finished the word.
  struct Scanned {
    std::int64_t pos;
    std::int64_t len;
    bool finished;
  };
  // With kCodes the characters go to outCodes beside the bytes to out.
  template <bool kCodes>
  Scanned scanWord(std::int64_t pos, std::int64_t len, std::int64_t limit, std::int64_t extendLimit,
                   const ScannerOptions& o, ScannerShared& shared, unsigned char* out,
                   char32_t* outCodes) const;
  Scanned scanAny(std::int64_t pos, std::int64_t len, std::int64_t limit, std::int64_t extendLimit,
                  const ScannerOptions& o, ScannerShared& shared, unsigned char* out,
                  char32_t* outCodes) const {
    return unicode_ ? scanWord<true>(pos, len, limit, extendLimit, o, shared, out, outCodes)
                    : scanWord<false>(pos, len, limit, extendLimit, o, shared, out, outCodes);
  }
  void findWordsAhead(std::int64_t pos, const ScannerOptions& o, std::int64_t extendLimit);
  // The first byte at or after pos that is not plain; the window's size when
  // every byte from pos on is plain.
  std::int64_t nextNonPlain(std::int64_t pos) const {
    std::size_t w = static_cast<std::size_t>(pos >> 6);
    std::uint64_t m = ~window_.plain[w] >> (pos & 63);
    if (m != 0) return pos + std::countr_zero(m);
    for (;;) {
      m = ~window_.plain[++w];
      if (m != 0) return static_cast<std::int64_t>(w) * 64 + std::countr_zero(m);
    }
  }

  std::array<unsigned char, 256> identity_{};
  const unsigned char* table_;

  // What each byte is, under the delimiters and the rules the tables were
  // built for.
  enum : std::uint8_t {
    kDelimiter = 1,        // some delimiter has its code
    kPlain = 2,            // can only extend a word: no delimiter, no control
                           // character, none that a rule looks at
    kSimpleDelimiter = 4,  // a delimiter whose step no rule changes
    kBlank = 8,            // line feed, carriage return, tab or space
  };
  std::array<std::uint8_t, 256> class_{};
  // The delay of the first delimiter in list order with the byte's code.
  std::array<std::int32_t, 256> delayOf_{};
  const DelimiterList* delimSource_ = nullptr;
  std::uint64_t delimRevision_ = 0;
  // The plain bytes as two tables of 16 bytes for a vector lookup: entry L of
  // the low table has bit h set when byte 16 h + L is plain (h below 8), the
  // high table the same for h from 8 on.
  std::array<unsigned char, 16> plainLow_{};
  std::array<unsigned char, 16> plainHigh_{};
  std::uint32_t plainRules_ = 0;
  bool fastStepsOn_ = true;
  bool vectorLookups_ = false;
  bool plainBuilt_ = false;
  bool unicode_ = false;
  unsigned char otherKey_ = 0;

  Window window_;
  Ahead ahead_;

  // Room past the buffer's end for the copies of 32 bytes at once.
  std::array<unsigned char, kWordBufferSize + 48> word_{};
  std::size_t length_ = 0;
  std::size_t lastWordLength_ = 0;
  const unsigned char* wordData_ = word_.data();
  std::array<char32_t, kWordBufferSize> wordCodes_{};
  const char32_t* wordCodesData_ = wordCodes_.data();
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
