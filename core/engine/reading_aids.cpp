/*
 * Finds the words, sentences and paragraphs around a place in a text, and the letter of a word to
 * focus on. WordProbe runs a scanner of its own over a window of the text and returns words with
 * their offsets, marked where a sentence or paragraph ends. The step and range functions then work
 * on that list alone, without going back to the file. When a window holds too little before the
 * wanted place, the probe scans again from further back. It keeps its text open between scans and
 * reopens it only when the setup names another one.
 */
#include "engine/reading_aids.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/file_system.h"
#include "engine/text_source.h"
#include "engine/unicode_text.h"
#include "engine/word_scanner.h"

namespace orv {

namespace {

// Both ends belong to the range.
struct Range32 {
  char32_t from;
  char32_t to;
};

// Blocks of punctuation, symbols and marks above ASCII. Everything else from
// U+00C0 on counts as a letter: the scripts a reader reads are letters, and a
// letter-like symbol taken for a letter only moves the focus by a place.
constexpr Range32 kNotLetters[] = {
    {0x00D7, 0x00D7}, {0x00F7, 0x00F7},   {0x02B0, 0x036F},  // modifiers, combining marks
    {0x0374, 0x0375}, {0x037E, 0x037E},   {0x0384, 0x0385}, {0x0387, 0x0387}, {0x0482, 0x0489},
    {0x055A, 0x055F}, {0x0589, 0x058A},   {0x0591, 0x05C7}, {0x05F3, 0x05F4}, {0x0600, 0x061F},
    {0x064B, 0x065F}, {0x066A, 0x066D},   {0x06D4, 0x06D4}, {0x0E3F, 0x0E3F}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x2000, 0x2BFF},  // punctuation, super- and subscripts, symbols
    {0x2E00, 0x2E7F}, {0x3000, 0x3003},   {0x3008, 0x3020}, {0x3030, 0x3030}, {0xD800, 0xF8FF},
    {0xFE00, 0xFE6F}, {0xFF00, 0xFF0F},   {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
    {0xFFF0, 0xFFFF}, {0x1F000, 0x1FBFF},  // emoji and other pictographs
};

bool isBlankByte(unsigned char b) {
  return b == ' ' || b == '\t' || b == '\r' || b == 0;
}

char lowerAscii(unsigned char c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// A tag that starts a block of an HTML text: a paragraph, a line break, a
// heading, a list item, a division.
bool blockTagAt(const unsigned char* p, std::size_t n) {
  // Starts past the "<"; a "/" is skipped too, so a closing tag counts like an opening one.
  std::size_t i = 1;
  if (i < n && p[i] == '/') ++i;
  if (i >= n) return false;
  const char a = lowerAscii(p[i]);
  const char b = i + 1 < n ? lowerAscii(p[i + 1]) : '\0';
  // "p" needs the end of the name after it, so "<p>" and "<p class" match but "<pre>" does not.
  // The later tests look at two characters only.
  const auto nameEnds = [](char c) { return !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')); };
  if (a == 'p' && nameEnds(b)) return true;
  if (a == 'b' && b == 'r') return true;
  if (a == 'h' && b >= '1' && b <= '6') return true;
  if (a == 'l' && b == 'i') return true;
  if (a == 'd' && b == 'i') return true;
  return false;
}

// Whether a step's bytes hold the end of a paragraph: an empty line (two line
// feeds with only blanks between) or a tag that starts a block.
bool endsParagraph(const unsigned char* p, std::size_t n, bool html) {
  bool lineFeed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    if (c == '\n') {
      if (lineFeed) return true;
      lineFeed = true;
    } else if (!isBlankByte(c)) {
      // Anything but a blank breaks the run, so "\n \n" ends a paragraph and "\na\n" does not.
      lineFeed = false;
      if (html && c == '<' && blockTagAt(p + i, n - i)) return true;
    }
  }
  return false;
}

}  // namespace

bool IsLetterOrDigit(char32_t c) {
  if (c < 0x80) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c > 0x10FFFF) return false;
  for (const Range32& r : kNotLetters) {
    // Lying below this range and above the ones before it, the character is in none of them. A
    // range added out of order would break this early exit.
    if (c < r.from) return true;  // the ranges are sorted
    if (c <= r.to) return false;
  }
  return true;
}

// Returns a position in the whole word but counts only letters and digits. In a word of an opening
// quote and "Reading", the 7 letters choose the third one, "a", at index 3. An empty word gives
// -1, and one without letters gives 0.
int FocusLetterIndex(std::u32string_view word) {
  if (word.empty()) return -1;
  std::size_t n = 0;
  for (const char32_t c : word) n += IsLetterOrDigit(c) ? 1 : 0;
  if (n == 0) return 0;
  const std::size_t k = n <= 1 ? 0 : n <= 5 ? 1 : n <= 9 ? 2 : n <= 13 ? 3 : 4;
  std::size_t seen = 0;
  int last = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (!IsLetterOrDigit(word[i])) continue;
    last = static_cast<int>(i);
    if (seen++ == k) return last;
  }
  return last;
}

// A byte that starts no valid sequence becomes one U+FFFD and decoding goes on at the very next
// byte, so damage does not swallow the good characters after it.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (t & 0x3F);
    }
    // The least code each length may carry, indexed by length. It refuses overlong forms: C0 80
    // decodes to 0, below 0x80, and gives two U+FFFD.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

SentenceEnds::SentenceEnds(const DelimiterList& delimiters) {
  std::fill(std::begin(delay_), std::end(delay_), 0);
  std::fill(std::begin(delimiter_), std::end(delimiter_), false);
  std::fill(std::begin(ends_), std::end(ends_), false);
  // Walked from the last entry to the first, so that an earlier entry with the same code
  // overwrites a later one.
  for (auto it = delimiters.items().rbegin(); it != delimiters.items().rend(); ++it) {
    if (it->code < -128 || it->code > 127) continue;
    const auto key = static_cast<unsigned char>(it->code);
    delimiter_[key] = true;
    delay_[key] = it->delay;  // the first in list order wins, as in the scanner
  }
  bool ownDefault[256] = {};
  for (const TDelim& d : DefaultDelimiters()) ownDefault[static_cast<unsigned char>(d.code)] = true;
  // The delay a delimiter of the user's own must reach to end a sentence: that of the full stop,
  // or 130 when the list has none.
  const std::int32_t stop =
      delimiter_[static_cast<unsigned char>('.')] ? delay_[static_cast<unsigned char>('.')] : 130;
  for (int key = 0; key < 256; ++key) {
    if (!delimiter_[key] || key == '<' || key == '>') continue;
    const bool marks = key == '.' || key == '!' || key == '?' || key == 0x85;
    // The marks end a sentence whatever their delay, other default delimiters do not, and an added
    // one does by its delay. With a full stop of 200, an added delimiter of 200 counts and one of
    // 150 does not.
    ends_[key] = marks || (!ownDefault[key] && delay_[key] >= stop);
  }
}

// Looks back through the delimiters that close the step and stops at the first other key. With ")"
// and the space in the list, "end.) " is a sentence end; "3.5" is not, as the "5" stops the
// search.
bool SentenceEnds::EndsSentence(std::string_view keys) const {
  for (std::size_t i = keys.size(); i-- > 0;) {
    const auto key = static_cast<unsigned char>(keys[i]);
    if (!delimiter_[key]) return false;
    if (ends_[key]) return true;
  }
  return false;
}

// Needs the words in order of start. With starts 0, 10 and 20, offset 15 gives word 1; an offset
// before the first word gives 0, and so does an empty list.
std::size_t WordIndexAt(const std::vector<TextWord>& words, std::int64_t offset) {
  const auto it = std::upper_bound(words.begin(), words.end(), offset,
                                   [](std::int64_t o, const TextWord& w) { return o < w.start; });
  return it == words.begin() ? 0 : static_cast<std::size_t>(it - words.begin()) - 1;
}

std::size_t WordStepTarget(const std::vector<TextWord>& words, std::size_t at, std::int64_t n) {
  if (words.empty()) return 0;
  const std::int64_t last = static_cast<std::int64_t>(words.size()) - 1;
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(at) + n, 0, last));
}

// Steps to the start of the n-th sentence before or after. Going back by one from the middle of a
// sentence lands on its own first word, and from that first word on the start of the one before.
// -1 means the list does not reach that far.
std::int64_t SentenceStepTarget(const std::vector<TextWord>& words, std::size_t at, std::int64_t n,
                                bool firstStartsSentence) {
  const auto startsSentence = [&](std::size_t i) {
    // The first word has no neighbour to ask, so the caller says whether it starts a sentence.
    return i == 0 ? firstStartsSentence : words[i - 1].sentenceEnd;
  };
  if (n == 0 || at >= words.size()) return static_cast<std::int64_t>(at);
  std::int64_t left = n < 0 ? -n : n;
  if (n < 0) {
    for (std::size_t i = at; i-- > 0;) {
      if (startsSentence(i) && --left == 0) return static_cast<std::int64_t>(i);
    }
    return -1;
  }
  for (std::size_t i = at + 1; i < words.size(); ++i) {
    if (startsSentence(i) && --left == 0) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Takes up to reach words on each side without leaving the paragraph. The end is exclusive: word 5
// with reach 2 gives {3, 8} when no paragraph ends between.
WordRange ContextRange(const std::vector<TextWord>& words, std::size_t at, std::size_t reach) {
  if (words.empty()) return {};
  at = std::min(at, words.size() - 1);
  std::size_t first = at;
  while (first > 0 && !words[first - 1].paragraphEnd && at - first < reach) --first;
  std::size_t last = at;
  while (last + 1 < words.size() && !words[last].paragraphEnd && last - at < reach) ++last;
  return {first, last + 1};
}

WordProbe::WordProbe()
    : text_(std::make_unique<TText>()), scanner_(std::make_unique<WordScanner>()) {}

WordProbe::~WordProbe() = default;

std::int64_t WordProbe::scanStart(std::int64_t from) {
  if (from <= 0 || !text_->is_open()) return 0;
  // A window may start inside a word or a tag: the scan begins after a
  // blank, and after the tag it is in.
  int error = 0;
  std::FILE* f = OpenRegularFile(openName_, error);
  if (!f) return from;
  // The byte before from and up to 512 after it. Should from already follow a blank, the search
  // stops at once and from is kept.
  unsigned char head[513];
  const ssize_t got = pread(fileno(f), head, sizeof head, static_cast<off_t>(from - 1));
  std::fclose(f);
  if (got <= 1) return from;
  const auto n = static_cast<std::size_t>(got);
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t'; };
  std::size_t i = 0;  // head[i] is the byte before the start
  while (i + 1 < n && !blank(head[i])) ++i;
  // No blank within reach, or nothing read after it: the start stays as asked.
  if (i + 1 >= n) return from;
  std::size_t next = i + 1;
  // A ">" met before any "<" means the start lay inside a tag, so the scan begins behind it. A "<"
  // met first means it did not.
  for (std::size_t k = next; k < n; ++k) {
    if (head[k] == '<') break;
    if (head[k] == '>') {
      next = k + 1;
      break;
    }
  }
  return from - 1 + static_cast<std::int64_t>(next);
}

// Lists the words from the start place up to the first one starting at or after until, and
// wordsAfter more. Unless fromWordStart is set, the start is first moved to a likely word start.
// syncAt, when not negative, is an offset known to start a word, which the list is made to
// respect. Missing lists or a text that does not open give an empty result.
std::vector<TextWord> WordProbe::Scan(const ProbeSetup& setup, std::int64_t from,
                                      std::int64_t until, std::size_t wordsAfter,
                                      bool fromWordStart, std::int64_t syncAt) {
  std::vector<TextWord> words;
  if (!setup.delimiters || !setup.exclusionTags) return words;
  if (openName_ != setup.fileName || openText_ != setup.text.get() ||
      openCache_ != setup.cacheSize || !text_->is_open()) {
    text_->setUnicode(nullptr);
    if (setup.text) {
      text_->open(setup.text, setup.cacheSize);
    } else {
      text_->open(setup.fileName, setup.cacheSize);
    }
    openName_ = setup.fileName;
    openText_ = setup.text.get();
    openCache_ = setup.cacheSize;
  }
  if (!text_->is_open()) return words;
  text_->setUnicode(setup.unicode);
  // The scanner keeps the text's own keys, so its words say which delimiters
  // ended them; the screen text is drawn from them here.
  scanner_->setTranslation(nullptr, setup.unicode);
  scanner_->Reset();
  const std::int64_t start = fromWordStart ? from : scanStart(from);
  text_->seekg(start);
  ScannerShared shared;
  const SentenceEnds sentences(*setup.delimiters);
  std::size_t after = 0;
  bool reached = false;
  std::int64_t wordStart = text_->fileOffset();
  char screen[4 * kWordBufferSize];
  for (;;) {
    const auto outcome = scanner_->Run(*text_, setup.options, *setup.delimiters,
                                       *setup.exclusionTags, shared, std::int64_t{1} << 30);
    // The step budget ran out in the middle of a word; the next Run goes on with it.
    if (outcome == WordScanner::Outcome::kBudget) continue;
    if (outcome == WordScanner::Outcome::kEnd) break;
    // A word's range runs from the end of the step before to where the scanner stopped, so it
    // takes in the delimiters it consumed.
    const std::int64_t end = text_->fileOffset();
    // A step from 490 to 510 with syncAt 500 is thrown away and the scan resumes at 500, so that
    // one word starts exactly there. Clearing syncAt lets this happen only once.
    if (syncAt > wordStart && end > syncAt) {
      // The window's words run across the known start: from there afresh.
      text_->seekg(syncAt);
      scanner_->Reset();
      wordStart = syncAt;
      syncAt = -1;
      continue;
    }
    const std::string_view keys = scanner_->word();
    std::size_t n = keys.size();
    while (n > 0 && (keys[n - 1] == '\n' || keys[n - 1] == ' ' || keys[n - 1] == '\t')) --n;
    // Judged on the full keys, including the blanks cut from the shown text.
    const bool ends = sentences.EndsSentence(keys);
    if (n == 0) {
      // A step that shows nothing: what it ends belongs to the word before.
      if (!words.empty()) {
        // Also widens that word's range, so that the paragraph check below sees the bytes of the
        // empty step.
        words.back().sentenceEnd = words.back().sentenceEnd || ends;
        words.back().end = end;
      }
      wordStart = end;
      continue;
    }
    TextWord w;
    w.start = wordStart;
    w.end = end;
    w.sentenceEnd = ends;
    if (setup.unicode) {
      const std::size_t len =
          UnicodeScreenText(reinterpret_cast<const unsigned char*>(keys.data()),
                            scanner_->wordCodes().data(), n, *setup.unicode, screen);
      w.text.assign(screen, len);
    } else {
      w.text.resize(n);
      for (std::size_t k = 0; k < n; ++k) {
        // Without a table the byte is shown as it is.
        const auto b = static_cast<unsigned char>(keys[k]);
        w.text[k] = static_cast<char>(setup.table ? setup.table[b] : b);
      }
    }
    // Counted before reached is set, so the word that reaches until is not among the wordsAfter:
    // with 2, three words from until on are kept.
    if (reached) ++after;
    if (w.start >= until) reached = true;
    words.push_back(std::move(w));
    wordStart = end;
    if (reached && after >= wordsAfter) break;
  }
  // Paragraph ends are read from the file's own bytes between the words.
  if (!words.empty()) {
    int error = 0;
    if (std::FILE* f = OpenRegularFile(setup.fileName, error)) {
      const std::int64_t first = words.front().start;
      const auto size = static_cast<std::size_t>(words.back().end - first);
      // One read covers the span of all the words, and each word is then checked in its own slice
      // of it.
      raw_.resize(size);
      const ssize_t got = size ? pread(fileno(f), raw_.data(), size, static_cast<off_t>(first)) : 0;
      std::fclose(f);
      const auto have = got > 0 ? static_cast<std::size_t>(got) : 0;
      for (TextWord& w : words) {
        const auto a = static_cast<std::size_t>(w.start - first);
        // After a short read, words beyond the bytes obtained are left unmarked.
        const auto b = std::min(have, static_cast<std::size_t>(w.end - first));
        if (a < b) w.paragraphEnd = endsParagraph(raw_.data() + a, b - a, setup.options.htmlTags);
      }
    }
  }
  return words;
}

// Doubles the window until wordsBack words lie before the one at offset. With offset 5000 and
// window 1000, the scans start near 4000, 3000, 1000 and then at 0. At the start of the text or at
// maxWindow it returns what it has, so the caller may get fewer words than asked for.
WordProbe::Around WordProbe::WordsAround(const ProbeSetup& setup, std::int64_t offset,
                                         std::size_t wordsBack, std::size_t wordsAfter,
                                         bool offsetIsWordStart, std::int64_t window,
                                         std::int64_t maxWindow) {
  Around out;
  // The floor of 64 keeps a zero or negative window from never growing.
  for (std::int64_t w = std::max<std::int64_t>(window, 64);; w *= 2) {
    const std::int64_t from = std::max<std::int64_t>(0, offset - w);
    out.words = Scan(setup, from, offset, wordsAfter, false, offsetIsWordStart ? offset : -1);
    out.atStart = from == 0;
    out.at = out.words.empty() ? 0 : WordIndexAt(out.words, offset);
    if (out.at >= wordsBack || from == 0 || w >= maxWindow) return out;
  }
}

// Widens the window like WordsAround, but until the step back over sentencesBack sentences lands
// inside the list. offset has to be a word start, as it is used as the sync place. An empty scan
// returns at once.
WordProbe::Around WordProbe::SentencesAround(const ProbeSetup& setup, std::int64_t offset,
                                             std::size_t sentencesBack, std::size_t wordsAfter,
                                             std::int64_t window, std::int64_t maxWindow) {
  Around out;
  for (std::int64_t w = std::max<std::int64_t>(window, 64);; w *= 2) {
    const std::int64_t from = std::max<std::int64_t>(0, offset - w);
    out.words = Scan(setup, from, offset, wordsAfter, false, offset);
    out.atStart = from == 0;
    out.at = out.words.empty() ? 0 : WordIndexAt(out.words, offset);
    if (from == 0 || w >= maxWindow || out.words.empty()) return out;
    // Passes false for the first word, since a window that begins inside the text may begin in the
    // middle of a sentence.
    if (SentenceStepTarget(out.words, out.at, -static_cast<std::int64_t>(sentencesBack), false) >=
        0) {
      return out;
    }
  }
}

}  // namespace orv
