#include "engine/reading_aids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/reader_settings.h"
#include "engine/text_source.h"
#include "engine/unicode_text.h"
#include "settings/option_keys.h"
#include "support/reading.h"
#include "tables/code_pages.h"

namespace orv {
namespace {

using test::Reading;

TEST(FocusLetter, IndexFollowsTheCountOfLettersAndDigits) {
  const struct {
    std::u32string word;
    int index;
  } cases[] = {
      {U"", -1},
      {U"a", 0},
      {U"to", 1},
      {U"hello", 1},           // 5 letters: the second
      {U"reader", 2},          // 6: the third
      {U"sentence", 2},        // 8
      {U"paragraphs", 3},      // 10: the fourth
      {U"international", 3},   // 13
      {U"understandings", 4},  // 14: the fifth
      {U"extraordinarily", 4},
      {U"\"Hello,", 2},  // the quote is passed over
      {U"...", 0},       // no letter: the first character
      {U"e.g.", 2},      // letters only are counted: e, g
      {U"don't", 1},
      {U"2027", 1},
      {U"\u043f\u0440\u0438\u0432\u0435\u0442", 2},  // привет
      {U"\u00abДа\u00bb", 2},                        // «Да»
      {U"e\u0301te", 2},                             // a combining accent is no letter
      {U"\u2014", 0},                                // a dash alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FocusLetterIndex(c.word), c.index) << std::string(c.word.begin(), c.word.end());
  }
}

TEST(FocusLetter, LettersOfEveryScriptButNoPunctuation) {
  for (const char32_t c : {U'A', U'z', U'7', U'\u00df', U'\u0416', U'\u03a9', U'\u05d0', U'\u0663',
                           U'\u4e2d', U'\u00e9'}) {
    EXPECT_TRUE(IsLetterOrDigit(c)) << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U' ', U'.', U'-', U'\u00ab', U'\u2014', U'\u2026', U'\u20ac', U'\u0301',
                           U'\u3002', U'\U0001F600', U'\uFFFD'}) {
    EXPECT_FALSE(IsLetterOrDigit(c)) << static_cast<unsigned>(c);
  }
}

TEST(FocusLetter, Utf8DecodingGivesOneCharacterPerBadByte) {
  EXPECT_EQ(DecodeUtf8("a\xd0\x96\xe2\x80\xa6"), U"a\u0416\u2026");
  EXPECT_EQ(DecodeUtf8("\x80z"), U"\uFFFDz");
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(DecodeUtf8("\xe2\x80"), U"\uFFFD\uFFFD");  // cut short
}

TEST(SentenceEnds, TheTrailingDelimitersDecide) {
  DelimiterList delimiters = DefaultDelimiters();
  delimiters.push_back({"BAR", '|', '|', 200});     // the user's, long: ends one
  delimiters.push_back({"SLASH", '/', '/', 50});    // the user's, short: does not
  delimiters.push_back({"GT", '>', '>', 500});      // a tag bracket never does
  delimiters.push_back({"DOTS", '\x85', -123, 0});  // the ellipsis always does
  const SentenceEnds ends(delimiters);
  const struct {
    const char* keys;
    bool ends;
  } cases[] = {
      {"here.", true}, {"comma!", true}, {"third?", true}, {"one,", false}, {"word", false},
      {"end. ", true}, {"x.)", false},   {"a:", false},    {"a|", true},    {"a/", false},
      {"a>", false},   {"so\x85", true}, {"wait.,", true}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ends.EndsSentence(c.keys), c.ends) << c.keys;

  // A default delimiter with a long delay is still no sentence end.
  DelimiterList slowSemicolon = DefaultDelimiters();
  for (TDelim& d : slowSemicolon) {
    if (d.symbol == ';') d.delay = 900;
  }
  EXPECT_FALSE(SentenceEnds(slowSemicolon).EndsSentence("a;"));
}

// Words with their sentence and paragraph ends, as a probe finds them.
std::vector<TextWord> wordsOf(const std::vector<std::string>& texts) {
  std::vector<TextWord> words;
  std::int64_t at = 0;
  for (const std::string& t : texts) {
    TextWord w;
    w.start = at;
    w.text = t;
    w.sentenceEnd = !t.empty() && (t.back() == '.' || t.back() == '|');
    w.paragraphEnd = !t.empty() && t.back() == '|';
    at += static_cast<std::int64_t>(t.size()) + 1;
    w.end = at;
    words.push_back(w);
  }
  return words;
}

TEST(Steps, SentenceTargets) {
  //                                   0      1     2     3     4       5     6
  const std::vector<TextWord> words =
      wordsOf({"One", "two.", "Three", "four", "five.", "Six", "."});
  const struct {
    std::size_t at;
    std::int64_t n;
    bool firstStarts;
    std::int64_t target;
  } cases[] = {
      {3, -1, true, 2},                       // inside a sentence: its start
      {2, -1, true, 0},                       // on its first word: the sentence before
      {3, -2, true, 0},  {3, -2, false, -1},  // the list's first word is not known to start one
      {0, -1, true, -1}, {0, 1, true, 2},
      {2, 1, true, 5},   {3, 2, true, -1},  // a sentence of "." alone starts nowhere
      {4, 1, false, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SentenceStepTarget(words, c.at, c.n, c.firstStarts), c.target)
        << "at " << c.at << " n " << c.n;
  }
  EXPECT_EQ(WordStepTarget(words, 3, -2), 1u);
  EXPECT_EQ(WordStepTarget(words, 1, -5), 0u);
  EXPECT_EQ(WordStepTarget(words, 5, 9), 6u);
  EXPECT_EQ(WordIndexAt(words, words[3].start), 3u);
  EXPECT_EQ(WordIndexAt(words, words[3].start + 2), 3u);  // inside the word
  EXPECT_EQ(WordIndexAt(words, -1), 0u);
}

TEST(Steps, TheContextIsTheParagraphHeldToTheReach) {
  // Paragraphs end with "|": [0, 3), [3, 8), [8, 10).
  const std::vector<TextWord> words = wordsOf({"a", "b", "c|", "d", "e", "f", "g", "h|", "i", "j"});
  const struct {
    std::size_t at;
    std::size_t reach;
    std::size_t first;
    std::size_t last;
  } cases[] = {
      {1, 40, 0, 3},  {5, 40, 3, 8}, {3, 40, 3, 8}, {7, 40, 3, 8},
      {9, 40, 8, 10}, {5, 1, 4, 7},  {3, 2, 3, 6},
  };
  for (const auto& c : cases) {
    const WordRange r = ContextRange(words, c.at, c.reach);
    EXPECT_EQ(r.first, c.first) << "at " << c.at << " reach " << c.reach;
    EXPECT_EQ(r.last, c.last) << "at " << c.at << " reach " << c.reach;
  }
}

TEST(TextSource, FileOffsetCountsTheDroppedCarriageReturns) {
  test::TempDir dir;
  UnicodeKeyMap keys;
  ASSERT_TRUE(BuildUnicodeKeyMap(1251, keys));
  // The same characters as 8-bit bytes, as UTF-8 (two bytes for the
  // Cyrillic letters) and as UTF-16 with its byte-order mark.
  const std::string eight = "ab\r\ncd\r\n\r\r\nef\rg\r";
  const std::string utf8 =
      "a\xd0\x96\r\ncd\r\n\r\r\n\xd0\x96"
      "f\rg\r";
  std::string utf16 = "\xff\xfe";
  for (const char c : std::string("ab\r\ncd\r\n\r\r\nef\rg\r")) {
    utf16 += c;
    utf16 += '\0';
  }
  const struct {
    const char* name;
    const std::string& text;
    const UnicodeKeyMap* keys;
    int unit;  // bytes of a carriage return
  } forms[] = {
      {"8-bit", eight, nullptr, 1}, {"UTF-8", utf8, &keys, 1}, {"UTF-16", utf16, &keys, 2}};
  for (const auto& form : forms) {
    const std::string path = dir.write(std::string(form.name) + ".txt", form.text);
    for (const std::int32_t cache : {1, 2, 3, 5, 1000}) {
      SCOPED_TRACE(std::string(form.name) + " cache " + std::to_string(cache));
      TText t;
      t.setUnicode(form.keys);
      t.open(path, cache);
      std::int64_t last = -1;
      for (;;) {
        const std::int64_t at = t.fileOffset();
        if (t.get() == TText::kEnd) break;
        // A seek to the offset comes back to the same character: only the
        // returns that text mode drops may stand between.
        auto k = static_cast<std::size_t>(at);
        while (k < form.text.size() && form.text[k] == '\r')
          k += static_cast<std::size_t>(form.unit);
        ASSERT_LT(k, form.text.size()) << at;
        EXPECT_GT(at, last);
        TText again;
        again.setUnicode(form.keys);
        again.open(path, cache);
        again.seekg(at);
        TText exact;
        exact.setUnicode(form.keys);
        exact.open(path, cache);
        exact.seekg(static_cast<std::int64_t>(k));
        EXPECT_EQ(again.get(), exact.get()) << at;
        last = static_cast<std::int64_t>(k);
      }
    }
  }
  TText t;
  t.open(dir.write("plain.txt", eight), 3);
  t.seekg(4);
  EXPECT_EQ(t.fileOffset(), 4);
  EXPECT_EQ(t.get(), 'c');
  EXPECT_EQ(t.fileOffset(), 5);
}

// Reads until the main label shows `word`, then pauses.
void readUntil(Reading& r, const std::string& word) {
  ASSERT_TRUE(r.core.Start());
  for (int guard = 0; guard < 10000; ++guard) {
    const auto step = r.core.Advance();
    ASSERT_NE(step.kind, ReadingSession::Step::kEnd) << word;
    if (step.kind != ReadingSession::Step::kWord) continue;
    r.core.Display();
    if (r.core.session().mainText() == word) {
      r.core.Pause();
      return;
    }
  }
  FAIL() << word;
}

// The main texts of the next steps of a run started now.
std::vector<std::string> nextMains(Reading& r, std::size_t n) {
  std::vector<std::string> out;
  for (const auto& step : r.ReadAll(n + 1)) {
    if (!step.main.empty()) out.push_back(step.main);
  }
  return out;
}

TEST(Steps, TheSessionStepsAndReadsOnFromTheTarget) {
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"plain", "The first one. Second sentence here now! Third comes next? Yes.\n"},
      // Line ends of two bytes: the positions must still land on the words.
      {"crlf", "The first one.\r\nSecond sentence\r\nhere now! Third\r\ncomes next? Yes.\r\n"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    Reading r;
    r.Open(t.text);
    readUntil(r, "now!");
    ReadingSession& s = r.core.session();
    ASSERT_TRUE(s.StepSentences(-1));
    EXPECT_EQ(s.labels().MainWord, "Second");
    // The new place shows at once, as a move of the bar does.
    EXPECT_EQ(s.labels().TotalLabel, std::to_string(s.position()) + " bytes read");
    ASSERT_TRUE(s.StepWords(1));
    EXPECT_EQ(s.labels().MainWord, "sentence");
    ASSERT_TRUE(s.StepSentences(1));
    EXPECT_EQ(s.labels().MainWord, "Third");
    ASSERT_TRUE(s.StepWords(-3));
    EXPECT_EQ(s.labels().MainWord, "sentence");
    // The target stays for the first step, then the words after it follow.
    EXPECT_EQ(nextMains(r, 2), (std::vector<std::string>{"here", "now!"}));
  }
}

TEST(Steps, StepsFarFromTheStartAndOutOfTags) {
  // A long text of HTML whose tags are long: the windows before the word
  // start inside tags, and the probe must find the reading's own words.
  std::string text;
  for (int i = 0; i < 4000; ++i) {
    text += "<span class=\"a b c d e f g h\">Word" + std::to_string(i) + "</span> ";
    if (i % 50 == 49) text += "End.\n";
  }
  Reading r;
  r.Open(text, "long.html");
  ReadingSession& s = r.core.session();
  ASSERT_TRUE(s.MoveToWord(static_cast<std::int64_t>(text.find("Word3020<"))));
  EXPECT_EQ(s.labels().MainWord, "Word3020");
  ASSERT_TRUE(s.StepSentences(-1));
  EXPECT_EQ(s.labels().MainWord, "Word3000");
  ASSERT_TRUE(s.StepSentences(-2));
  EXPECT_EQ(s.labels().MainWord, "Word2900");
  ASSERT_TRUE(s.StepWords(-1));
  EXPECT_EQ(s.labels().MainWord, "End.");
  EXPECT_EQ(s.labels().WordBefore, "Word2899");
  ASSERT_TRUE(s.StepSentences(3));
  EXPECT_EQ(s.labels().MainWord, "Word3000");

  r.core.ApplyOption(OptionKey::ContextOnPause, 1);
  s.UpdateContext();
  const ReadingContext& c = s.context();
  ASSERT_TRUE(c.shown);
  ASSERT_EQ(c.words.size(), 2 * ReadingSession::kContextReach + 1);
  EXPECT_EQ(c.words[c.current].text, "Word3000");
  for (const TextWord& w : c.words) EXPECT_EQ(w.text.find('='), std::string::npos) << w.text;
}

TEST(Steps, WordsCutByLengthKeepTheWordOnScreen) {
  // Words end by length alone here, so where a scan starts decides where
  // they are cut: the probe's windows must keep in step with the word shown.
  Reading r;
  r.core.ApplyOption(OptionKey::MinLength, 90);
  r.core.ApplyOption(OptionKey::MaxLength, 2);
  r.core.ApplyOption(OptionKey::ContextOnPause, 1);
  std::string text;
  for (int i = 0; i < 600; ++i) text += "a bc def ghij ";
  r.Open(text);
  ReadingSession& s = r.core.session();
  for (std::int64_t at = 4100; at < 4130; ++at) {
    ASSERT_TRUE(s.MoveToWord(at));
    for (int step = 0; step < 3; ++step) {
      if (step == 1) {
        ASSERT_TRUE(s.StepWords(-1));
      }
      if (step == 2) {
        ASSERT_TRUE(s.StepWords(2));
      }
      const ReadingContext& c = s.context();
      ASSERT_TRUE(c.shown);
      EXPECT_EQ(c.words[c.current].start, s.currentWordStart()) << at << " " << step;
      EXPECT_EQ(c.words[c.current].text, s.labels().MainWord) << at << " " << step;
    }
  }
}

TEST(Steps, RewindOnResumeAndTheContextOnPause) {
  Reading r;
  r.Open("Alpha beta gamma delta.\n\nEpsilon zeta eta theta iota kappa lambda.\n");
  r.core.ApplyOption(OptionKey::ContextOnPause, 1);
  EXPECT_TRUE(r.core.ApplyOption(OptionKey::RewindWords, "2"));
  readUntil(r, "iota");
  ReadingSession& s = r.core.session();
  // Paused: the paragraph around the word, the word marked.
  ASSERT_TRUE(s.context().shown);
  std::vector<std::string> shown;
  for (const TextWord& w : s.context().words) shown.push_back(w.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Epsilon", "zeta", "eta", "theta", "iota", "kappa",
                                             "lambda."}));
  EXPECT_EQ(shown[s.context().current], "iota");
  // A start goes back two words first, and hides the context.
  EXPECT_EQ(nextMains(r, 2), (std::vector<std::string>{"theta", "iota"}));
  EXPECT_FALSE(s.context().shown);

  // Off, a start goes on where the reading stopped, as it always has.
  Reading plain;
  plain.Open("Alpha beta gamma delta epsilon zeta eta theta.\n");
  readUntil(plain, "delta");
  EXPECT_FALSE(plain.core.session().context().shown);
  EXPECT_EQ(nextMains(plain, 2), (std::vector<std::string>{"zeta", "eta"}));
}

}  // namespace
}  // namespace orv
