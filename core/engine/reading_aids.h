#pragma once
// The reading aids' arithmetic: the focus letter of a shown word, the words
// of a stretch of the text with where each one starts and whether it ends a
// sentence or a paragraph, and the targets of the word and sentence steps
// and of the text shown around a word on a pause. The words come from a
// probe (WordProbe) that runs the reading's own scanner over a stretch of the
// text with its own reader, never from the text's start: a step back scans a
// window before the word, growing it until the window holds the target.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/delimiters.h"
#include "engine/scanner_types.h"

namespace orv {

class TText;
class WordScanner;
struct UnicodeKeyMap;

// A letter or a digit of any script, as the focus letter counts them. Marks,
// punctuation, symbols, blanks and controls are not.
bool IsLetterOrDigit(char32_t c);

// The focus letter of a word, as an index into its characters: the characters
// before the first letter or digit are passed over; with n letters and digits
// in the word, the letter or digit k places after the first of them is taken
// (counting letters and digits only), k = 0 for n <= 1, 1 for 2..5, 2 for 6..9,
// 3 for 10..13 and 4 from 14 on. A word without a letter or digit has its
// focus on its first character; an empty one has none (-1).
int FocusLetterIndex(std::u32string_view word);

// The characters of UTF-8 text; a byte that starts no valid sequence is one
// character U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// One word of the text as the reading shows it.
struct TextWord {
  std::int64_t start = 0;  // file offset where its step starts
  std::int64_t end = 0;    // file offset after its step
  std::string text;        // screen text: drawn bytes, or UTF-8 in a Unicode text
  bool sentenceEnd = false;
  bool paragraphEnd = false;
};

// Whether the delimiter keys that end a word end a sentence: walking back over
// the word's trailing delimiters, one of them is ".", "!", "?" or the ellipsis
// (byte 0x85 of the Windows code pages), or one the user made (no default
// delimiter has its code) with at least the delay of the full stop. The tag
// brackets never end one.
class SentenceEnds {
 public:
  explicit SentenceEnds(const DelimiterList& delimiters);
  bool EndsSentence(std::string_view keys) const;

 private:
  std::int32_t delay_[256];
  bool delimiter_[256];
  bool ends_[256];
};

// The index of the word the reading stands on at offset: the last word that
// starts at or before it (0 when every word starts after it). words is in
// text order and not empty.
std::size_t WordIndexAt(const std::vector<TextWord>& words, std::int64_t offset);
// The word n words from `at` (n < 0: back), held within the list.
std::size_t WordStepTarget(const std::vector<TextWord>& words, std::size_t at, std::int64_t n);
// A sentence starts at the first word of the list when firstStartsSentence,
// and after every word that ends one. Back (n < 0): the |n|-th sentence start
// before `at`, so one step back from inside a sentence goes to its start and
// from its first word to the start of the sentence before. Forward: the n-th
// sentence start after `at`. Nothing (-1) when the list holds too few.
std::int64_t SentenceStepTarget(const std::vector<TextWord>& words, std::size_t at, std::int64_t n,
                                bool firstStartsSentence);
// The words shown around `at` on a pause: its paragraph, held to `reach`
// words on either side. Half-open [first, last).
struct WordRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
WordRange ContextRange(const std::vector<TextWord>& words, std::size_t at, std::size_t reach);

// What a probe reads the text with; it follows the reading session.
struct ProbeSetup {
  // What the reading reads: a file, or a text held in memory (a book that
  // could not be kept as a file), which wins when set.
  std::string fileName;
  std::shared_ptr<const std::string> text;
  std::int32_t cacheSize = 1000;
  const unsigned char* table = nullptr;    // text byte to drawn byte; null: unchanged
  const UnicodeKeyMap* unicode = nullptr;  // a Unicode text's key map
  ScannerOptions options;
  const DelimiterList* delimiters = nullptr;
  const std::vector<std::string>* exclusionTags = nullptr;
};

// Scans stretches of the open text with a reader and a scanner of its own,
// so the reading's own position and state stay as they are.
class WordProbe {
 public:
  WordProbe();
  ~WordProbe();
  WordProbe(const WordProbe&) = delete;
  WordProbe& operator=(const WordProbe&) = delete;

  // Words whose steps start at from or later, up to the first word that
  // starts at or after `until` and then `wordsAfter` more (or the end of the
  // text). Unless it is known to start a word's step, `from` moves on to the
  // character after a blank, and out of a tag, so the scan begins between two
  // words. Steps that show nothing are left out. With syncAt, a known word
  // start, the scan starts afresh there, so that a word starts there whatever
  // the window's start made of the words before (a word cut by length alone
  // is cut where its run began); a word of the window that runs across it is
  // left out.
  std::vector<TextWord> Scan(const ProbeSetup& setup, std::int64_t from, std::int64_t until,
                             std::size_t wordsAfter, bool fromWordStart = false,
                             std::int64_t syncAt = -1);

  // The word that starts at or before offset and the words around it, found
  // with windows before it that double from `window` bytes until `wordsBack`
  // words stand before it (or the text's start or `maxWindow` is reached).
  // atStart: the list begins at the text's start. With offsetIsWordStart the
  // scan is in step with a word that starts at offset (see Scan's syncAt).
  struct Around {
    std::vector<TextWord> words;
    std::size_t at = 0;
    bool atStart = false;
  };
  Around WordsAround(const ProbeSetup& setup, std::int64_t offset, std::size_t wordsBack,
                     std::size_t wordsAfter, bool offsetIsWordStart, std::int64_t window = 4096,
                     std::int64_t maxWindow = 1 << 22);
  // The same, growing the window until `sentencesBack` sentence starts stand
  // before the word, which starts at offset.
  Around SentencesAround(const ProbeSetup& setup, std::int64_t offset, std::size_t sentencesBack,
                         std::size_t wordsAfter, std::int64_t window = 4096,
                         std::int64_t maxWindow = 1 << 22);

 private:
  std::int64_t scanStart(std::int64_t from);
  std::unique_ptr<TText> text_;
  std::unique_ptr<WordScanner> scanner_;
  std::string openName_;
  const std::string* openText_ = nullptr;
  std::int32_t openCache_ = 0;
  std::vector<unsigned char> raw_;
};

}  // namespace orv
