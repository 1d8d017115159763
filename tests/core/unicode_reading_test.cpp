// Unicode texts through the whole reading: the fast steps against the general
// step, the cut at a character boundary, the byte-order marks, detection and
// a resumed book.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/reader_settings.h"
#include "engine/word_scanner.h"
#include "settings/option_keys.h"
#include "support/reading.h"
#include "tables/code_pages.h"
#include "tables/table_registry.h"

namespace orv {
namespace {

using test::Reading;

const std::string kRussian = std::string(ORV_DATA_DIR) + "/Russian.data";

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The text with its byte-order mark, little or big endian.
std::string utf16(const std::u16string& text, bool little) {
  std::string out = little ? "\xff\xfe" : "\xfe\xff";
  for (const char16_t u : text) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    out += little ? low : high;
    out += little ? high : low;
  }
  return out;
}

constexpr const char* kReplacement = "\xef\xbf\xbd";

struct UnicodeTrace {
  std::vector<std::string> screen;
  std::vector<std::int32_t> delays;
  std::vector<bool> pauses;
  std::vector<std::int64_t> counts;
  bool operator==(const UnicodeTrace&) const = default;
};

UnicodeTrace traceUnicode(const std::string& file, const ScannerOptions& o,
                          const DelimiterList& delims, const UnicodeKeyMap& map, bool fast,
                          std::int32_t cacheSize, std::int64_t budget) {
  TText text;
  text.setUnicode(&map);
  text.open(file, cacheSize);
  WordScanner scanner;
  scanner.setFastSteps(fast);
  scanner.setTranslation(nullptr, &map);
  ScannerShared shared;
  const std::vector<std::string> tags = {"SCRIPT"};
  UnicodeTrace t;
  for (;;) {
    const auto outcome = scanner.Run(text, o, delims, tags, shared, budget);
    if (outcome == WordScanner::Outcome::kEnd) break;
    if (outcome != WordScanner::Outcome::kWord) continue;
    const std::string_view keys = scanner.word();
    std::string screen(keys.size() * 4, '\0');
    screen.resize(UnicodeScreenText(reinterpret_cast<const unsigned char*>(keys.data()),
                                    scanner.wordCodes().data(), keys.size(), map, screen.data()));
    t.screen.push_back(screen);
    t.delays.push_back(shared.currentDelimiterDelay);
    t.pauses.push_back(shared.pause);
    t.counts.push_back(text.count());
  }
  return t;
}

TEST(UnicodeReading, FastStepsMatchTheGeneralStep) {
  // Words of ASCII, Cyrillic, letters outside Windows-1251, an emoji and bad
  // bytes between the delimiters, among them an em dash and a no-break space.
  std::mt19937 gen(5);
  const std::vector<std::string> letters = {
      "a",        "z",    "\xd0\xaf", "\xd1\x8f", "\xc3\xa9", "\xf0\x9f\x98\x80",
      "\xe2\x80", "\xff", "_",        "-"};
  const std::vector<std::string> gaps = {" ",        " ",  ", ",  ". ",  "\n",  " \xe2\x80\x94 ",
                                         "\xc2\xa0", "\t", "<i>", " - ", "-\n", "&nbsp;"};
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    const std::size_t length = gen() % 60 == 0 ? 30 + gen() % 200 : 1 + gen() % 9;
    for (std::size_t k = 0; k < length; ++k) text += letters[gen() % letters.size()];
    text += gaps[gen() % gaps.size()];
  }
  test::TempDir dir;
  const std::string file = dir.write("u.txt", text);
  UnicodeKeyMap map;
  ASSERT_TRUE(BuildUnicodeKeyMap(1251, map));
  DelimiterList delims = DefaultDelimiters();
  delims.push_back({"EMDASH", '\x97', DelimiterCode(0x97), 150});
  delims.push_back({"NBSP", '\xa0', DelimiterCode(0xa0), 90});
  // The key of the characters outside the code page stays a letter.
  delims.push_back({"UNDEFINED", '\x98', DelimiterCode(map.other), 999});
  std::vector<ScannerOptions> sets(3);
  sets[1].minLength = 0;
  sets[1].maxLength = 4;
  sets[2].multipleDelimiters = true;
  sets[2].charsPerLine = 7;
  for (const ScannerOptions& o : sets) {
    for (const auto& [cache, budget] : {std::pair{1000, 1 << 16}, {7, 1000}, {20000, 5}}) {
      const UnicodeTrace general = traceUnicode(file, o, delims, map, false, cache, budget);
      ASSERT_GT(general.screen.size(), 1000u);
      EXPECT_EQ(traceUnicode(file, o, delims, map, true, cache, budget), general)
          << "cache " << cache << ", budget " << budget;
      for (const std::int32_t d : general.delays) ASSERT_NE(d, 999);
    }
  }
}

// The statistics count a Unicode text's characters, as the word lengths do,
// not the bytes of its file.
TEST(UnicodeReading, TheStatisticsCountCharacters) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  r.core.SelectTableByName("UTF-8");
  r.core.ApplyOption(OptionKey::DetectTable, 0);
  // Nine words of four Cyrillic letters and a space: 45 characters, 81 bytes
  // with the carriage return, which counts as no character.
  const std::string word = "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2 ";  // Слов
  r.Open(repeat(word, 8) + "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\r\n");
  r.ReadAll();
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  const std::string& text = r.dialogs.messages[0].text;
  EXPECT_NE(text.find("Total symbols: 45\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Average word length: 4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Average speed: 45 char/sec\n"), std::string::npos) << text;
}

// The speed label's "char/sec" counts characters read, as the statistics
// do, while the position stays in bytes of the file.
TEST(UnicodeReading, TheSpeedLabelCountsCharacters) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  r.core.SelectTableByName("UTF-8");
  r.core.ApplyOption(OptionKey::DetectTable, 0);
  r.core.ApplyOption(OptionKey::SpeedUnit, 1);
  const std::string word = "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2 ";  // Слов: 5 characters, 9 bytes
  r.Open(repeat(word, 20));
  ReadingSession& s = r.core.session();
  s.UpdateTimerTick();
  ASSERT_TRUE(r.core.Start());
  for (int k = 0; k < 3; ++k) ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "15 char/sec");
  EXPECT_EQ(s.labels().TotalLabel, "27 bytes read");
  s.UpdateTimerTick();  // nothing read since
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");
  // Moving back reads nothing; reading on from there counts again.
  s.SetPositionBar(9);
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "0 char/sec");
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  s.UpdateTimerTick();
  EXPECT_EQ(s.labels().SpeedLabel, "10 char/sec");
}

TEST(UnicodeReading, WordsAreCutAtCharacterBoundariesAndTimedByCharacters) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  r.core.SelectTableByName("UTF-8");
  r.core.ApplyOption(OptionKey::DetectTable, 0);
  const std::string ya = "\xd0\xaf";  // Я
  // 70 letters: pieces of MaxLength + 2 = 32 characters; then five letters.
  r.Open("word " + repeat(ya, 70) + " " + repeat(ya, 5) + " end ");
  const auto steps = r.ReadAll();
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[2].main, repeat(ya, 32));
  EXPECT_EQ(steps[3].main, repeat(ya, 32));
  EXPECT_EQ(steps[4].main, repeat(ya, 6));
  EXPECT_EQ(steps[5].main, repeat(ya, 5));
  // A word of 32 characters waits 1.5 times, one of 5 characters (10 bytes) once.
  EXPECT_EQ(steps[2].waitMs, 150);
  EXPECT_EQ(steps[5].waitMs, 100);
  // The characters-per-line limit counts characters too: 210 / 21 = 10.
  r.core.session().setScreenWidth(210);
  r.Open(repeat(ya, 30) + " x ");
  const auto cut = r.ReadAll();
  ASSERT_GE(cut.size(), 2u);
  EXPECT_EQ(cut[1].main, repeat(ya, 12));
}

TEST(UnicodeReading, ScreenTextOfTheUnicodeTable) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  r.core.SelectTableByName("UTF-8");
  // A word is shown as it is; bytes drawn before the table changed (no UTF-8)
  // as they were drawn, through the OEM code page 866.
  EXPECT_EQ(r.core.tables().ScreenText("\xd0\xaf \xe2\x80\x94"), "\xd0\xaf \xe2\x80\x94");
  EXPECT_EQ(r.core.tables().ScreenText("\x80 A"), "\xd0\x90 A");
}

TEST(UnicodeReading, ALongLineOfMultiByteLettersEndsTheReading) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  r.core.SelectTableByName("UTF-8");
  r.core.ApplyOption(OptionKey::DetectTable, 0);
  // 10 MB without a delimiter, and a sequence cut by the end of the file.
  r.Open(repeat("\xd0\xaf\xd1\x8f\xe2\x82\xac", 10 * 1024 * 1024 / 7) + "\xe2\x82");
  ASSERT_TRUE(r.core.Start());
  std::int64_t steps = 0;
  for (;;) {
    const auto taken = r.core.AdvanceUnseen(1 << 20);
    steps += taken.steps;
    if (taken.last != ReadingSession::Step::kWord && taken.last != ReadingSession::Step::kContinue)
      break;
  }
  // Pieces of 32 characters, the last of them lost with the text's end.
  EXPECT_EQ(steps, static_cast<std::int64_t>(10 * 1024 * 1024 / 7 * 3 + 2) / 32);
  EXPECT_FALSE(r.core.session().running());
}

TEST(UnicodeReading, AByteOrderMarkSelectsTheUnicodeTableWhateverTheSwitch) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::u16string text = u"\u0414\u0430 \u043d\u0435\u0442 okay end ";  // "Да нет okay end "
  const Case cases[] = {
      {"utf8.txt", "\xef\xbb\xbf\xd0\x94\xd0\xb0 \xd0\xbd\xd0\xb5\xd1\x82 okay end "},
      {"le.txt", utf16(text, true)},
      {"be.txt", utf16(text, false)},
  };
  for (const Case& c : cases) {
    r.core.SelectTableByName("KOI8-R");
    r.core.ApplyOption(OptionKey::DetectTable, 0);
    r.Open(c.bytes, c.name);
    EXPECT_EQ(r.core.CurrentTableName(), "UTF-8") << c.name;
    const auto steps = r.ReadAll();
    ASSERT_EQ(steps.size(), 3u) << c.name;
    EXPECT_EQ(steps[1].main, "\xd0\x94\xd0\xb0 \xd0\xbd\xd0\xb5\xd1\x82") << c.name;  // "Да нет"
    EXPECT_EQ(steps[2].main, "okay") << c.name;
  }
}

TEST(UnicodeReading, DetectionTakesUtf8BeforeTheFrequencies) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  const std::string russian = repeat(
      "\xd0\x9c\xd0\xb0\xd0\xbb\xd1\x8c\xd1\x87\xd0\xb8\xd0\xba \xd1\x87\xd0\xb8\xd1\x82"
      "\xd0\xb0\xd0\xbb \xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd1\x83. ",
      200);
  struct Case {
    const char* name;
    std::string bytes;
    std::string table;
  };
  const Case cases[] = {
      {"utf8.txt", russian, "UTF-8"},
      // A valid sample whose only multi-byte character is late in it still counts.
      {"late.txt", repeat("plain ", 5000) + "\xe2\x80\x94", "UTF-8"},
      // ASCII alone reads the same in every table: the first wins the trials.
      {"ascii.txt", repeat("plain ascii words ", 500), "KOI8-R"},
  };
  for (const Case& c : cases) {
    r.core.DetectFileTable(r.dir.write(c.name, c.bytes));
    EXPECT_EQ(r.core.CurrentTableName(), c.table) << c.name;
  }
  // A Windows-1251 text is no UTF-8: the frequencies choose among the 8-bit tables.
  r.core.DetectFileTable(r.dir.write(
      "cp1251.txt", repeat("\xcc\xe0\xeb\xfc\xf7\xe8\xea \xf7\xe8\xf2\xe0\xeb. ", 200)));
  EXPECT_NE(r.core.CurrentTableName(), "UTF-8");
}

TEST(UnicodeReading, AResumedBookReopensInUtf8AtItsBytePosition) {
  Reading r;
  r.core.tables().LoadLanguageFile(kRussian);
  ASSERT_TRUE(r.core.settings.DetectTable);  // the language has frequency data
  r.core.ApplyOption(OptionKey::UseHistory, 1);
  const std::string book = r.dir.write(
      "book.txt", repeat("\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe \xe2\x80\x94 \xd0\xb4\xd0"
                         "\xb5\xd0\xbb\xd0\xbe. ",
                         300));
  ASSERT_TRUE(r.core.OpenText(book));
  EXPECT_EQ(r.core.CurrentTableName(), "UTF-8");
  ASSERT_TRUE(r.core.Start());
  for (int i = 0; i < 40; ++i) {
    r.core.Advance();
    r.core.Display();
  }
  r.core.session().UpdateTimerTick();  // the position bar follows the reading
  r.core.Pause();
  const std::int64_t position = r.core.session().position();
  EXPECT_GT(position, 40);
  // Another text, another table, detection off; then the book again.
  r.core.ApplyOption(OptionKey::DetectTable, 0);
  r.core.OpenText(r.dir.write("other.txt", "abc "));
  r.core.SelectTableByName("KOI8-R");
  ASSERT_TRUE(r.core.OpenText(book));
  EXPECT_EQ(r.core.CurrentTableName(), "UTF-8");
  EXPECT_EQ(r.core.session().position(), position);
  // Put where a letter's second byte is, the reading goes on at the next
  // character: no word starts with a broken one.
  for (const std::int64_t at : {position, position + 1}) {
    r.core.session().SetPositionBar(at);
    ASSERT_TRUE(r.core.Start());
    for (int i = 0; i < 3; ++i) {
      r.core.Advance();
      r.core.Display();
      EXPECT_EQ(std::string(r.core.session().afterText()).find(kReplacement), std::string::npos)
          << "from " << at << ": " << r.core.session().afterText();
    }
    r.core.Pause();
  }
}

}  // namespace
}  // namespace orv
