#include "engine/word_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/text_source.h"
#include "settings/option_table.h"
#include "support/reading.h"

namespace orv {
namespace {

using test::Reading;
using Words = std::vector<std::string>;

struct ScanCase {
  const char* name;
  std::string text;
  Words words;
  std::function<void(ReaderCore&)> configure = nullptr;
};

// The rule switches are the four keys from Hyphens on, in rule order.
void rule(ReaderCore& c, RulePosition p, bool on) {
  c.ApplyOption(static_cast<OptionKey>(static_cast<std::size_t>(OptionKey::Hyphens) + p), on);
}

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class Scanning : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scanning, FinishesTheseWords) {
  const ScanCase& c = GetParam();
  Reading r;
  if (c.configure) c.configure(r.core);
  EXPECT_EQ(r.Words(c.text), c.words);
}

const ScanCase kScanCases[] = {
    {"punctuation_stays_with_its_word", "Hello, world. ", {"Hello,", "world."}},
    {"delimiter_ending_word_kept_unless_blank", "end.Next ", {"end.", "Next"}},
    {"short_words_join_through_min_length", "to be or not to be.", {"to be", "or not", "to be."}},
    // Leading blanks join the word (only trailing ones are trimmed for display).
    {"runs_of_blanks_make_no_empty_words", "\n\n  one   two\n\n", {"  one", "two"}},
    {"last_word_needs_a_delimiter", "alpha beta", {"alpha"}},
    {"hyphen_at_line_end_joins", "con-\ntinue ", {"continue"}},
    {"hyphen_rule_off",
     "con-\ntinue ",
     {"con-", "tinue"},
     [](ReaderCore& c) { rule(c, kHyphens, false); }},
    {"dialogue_dash", "Yes - said he. ", {"Yes", "-- said", "he."}},
    {"dialogue_dash_rule_off",
     "Yes - said he. ",
     {"Yes", "- said", "he."},
     [](ReaderCore& c) { rule(c, kEmdashes, false); }},
    {"inner_and_line_start_dashes_unchanged", "a-b\n- xy ", {"a-b", "- xy"}},
    {"underscores_spaced", "t_h_i_s ", {"t h i s"}},
    {"underscores_rule_off",
     "t_h_i_s ",
     {"t_h_i_s"},
     [](ReaderCore& c) { rule(c, kUnderscores, false); }},
    {"tags_vanish", "<p>Hello</p> <b>world</b> again ", {"Hello", "world", "again"}},
    {"tags_rule_off",
     "<b>bold</b> ",
     {"<b>bold</b>"},
     [](ReaderCore& c) { rule(c, kHtmlTags, false); }},
    {"script_block_skipped", "<script>var a=1;</script>Text ", {"Text"}},
    {"script_with_attributes", "<SCRIPT language=x>var b = 2;</SCRIPT>Text ", {"Text"}},
    {"lower_case_exclusion_never_matches",
     "<style>var a;</style>Text ",
     {"var", "a;Text"},
     [](ReaderCore& c) { EXPECT_TRUE(c.ApplyOption(OptionKey::ExclusionTags, "style")); }},
    {"tag_name_ended_by_tab_reads_rest_as_text", "<b\tx>word ", {"x>word"}},
    {"angle_bracket_in_plain_text", "a < b and more> text ", {"a  text"}},
    {"nbsp_is_one_space", "one&nbsp;two ", {"one", "two"}},
    {"nbsp_joins_short_words", "to&nbsp;be ", {"to be"}},
    {"other_n_entity_loses_five", "x&nabcdefg ", {"x efg"}},
    {"amp_is_text", "salt&amp;pepper ", {"salt&amp;", "pepper"}},
    {"cut_past_max_length",
     std::string(40, 'a') + " ",
     {std::string(32, 'a'), std::string(8, 'a')}},
    {"cut_by_characters_per_line",
     std::string(15, 'b') + " ",
     {std::string(12, 'b'), std::string(3, 'b')},
     [](ReaderCore& c) {
       c.ApplyOption(OptionKey::FontSize, 50);
       c.session().setScreenWidth(500);
     }},
    {"control_characters_dropped",
     std::string("ab\x01\x02"
                 "cd ",
                 7),
     {"abcd"}},
    {"high_delimiter_needs_signed_code",
     "abc\x97"
     "def ",
     {"abc\x97", "def"},
     [](ReaderCore& c) {
       c.delimiters().push_back({"DASH", '\x97', -105, 50});
     }},
    {"high_delimiter_stored_unsigned_never_matches",
     "abc\x97"
     "def ",
     {"abc\x97"
      "def"},
     [](ReaderCore& c) {
       c.delimiters().push_back({"DASH", '\x97', 151, 50});
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, Scanning, ::testing::ValuesIn(kScanCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Scanner, AfterATagFollowedByWhiteSpaceTheWordGetsNoWait) {
  Reading r;
  r.Open("<p>Hello</p> <b>world</b> again ");
  const auto steps = r.ReadAll();
  ASSERT_EQ(steps.size(), 3u);
  // The step ended by the space after </p> shows nothing yet but has no wait;
  // the space after </b> likewise takes the wait from "Hello".
  EXPECT_EQ(steps[0].waitMs, 0);
  EXPECT_EQ(steps[1].main, "Hello");
  EXPECT_EQ(steps[1].waitMs, 0);
  EXPECT_EQ(steps[2].main, "world");
  EXPECT_EQ(steps[2].waitMs, 100);
}

TEST(Scanner, ScriptBlockEndSwitchesThePauseOff) {
  Reading r;
  r.Open("Before <script>x</script>after more ");
  const auto steps = r.ReadAll();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].main, "Before");
  EXPECT_EQ(steps[1].after, "after");
  EXPECT_EQ(steps[1].waitMs, 100);
}

TEST(Scanner, MultipleDelimitersWaitForTheDelimiterBeforeTheWordEnd) {
  Reading r;
  r.core.ApplyOption(OptionKey::MultipleDelimiters, 1);
  r.Open("first. second, third ");
  const auto steps = r.ReadAll();
  ASSERT_EQ(steps.size(), 3u);
  // "first." ends at the space; the full stop before it is looked up, so the
  // extra wait is 10/17 of 130 and the wait of the shown word uses 130 too.
  EXPECT_EQ(steps[0].extraWaitMs, 76);
  EXPECT_EQ(steps[1].extraWaitMs, 70);  // the comma: 120
  EXPECT_EQ(steps[1].main, "first.");
  EXPECT_EQ(steps[1].waitMs, 120);
  EXPECT_EQ(steps[2].extraWaitMs, 0);  // "third" ends at a space after a letter
  r.core.ApplyOption(OptionKey::MultipleDelimiters, 0);
  r.Open("first. second, third ");
  for (const auto& s : r.ReadAll()) EXPECT_EQ(s.extraWaitMs, 0);
}

TEST(Scanner, PeekedDelimiterIsLookedUpOnlyAfterTheCurrentOne) {
  // "abcd;" is cut by MaxLength at the ';' whose peeked '.' was looked up as
  // well, so the wait of the word shown in that step takes the full stop's 130.
  Reading r;
  r.core.ApplyOption(OptionKey::MaxLength, 3);
  r.Open("xyzw abcd;. ");
  const auto steps = r.ReadAll();
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[1].after, "abcd;");
  EXPECT_EQ(steps[1].main, "xyzw");
  EXPECT_EQ(steps[1].waitMs, 130);
  // A letter is no delimiter: nothing is peeked and the space's delay holds.
  r.Open("xyzw abcd ");
  const auto plain = r.ReadAll();
  ASSERT_GE(plain.size(), 2u);
  EXPECT_EQ(plain[1].waitMs, 100);
}

TEST(Scanner, WordBufferNeverOverflowsWhateverTheOptions) {
  Reading r;
  r.core.ApplyOption(OptionKey::MaxLength, 100000);
  r.core.ApplyOption(OptionKey::FontSize, kMinReadingFontSize);
  r.core.session().setScreenWidth(1 << 30);
  const auto words = r.Words(std::string(5000, 'x') + " ");
  ASSERT_FALSE(words.empty());
  std::size_t total = 0;
  for (const auto& w : words) {
    EXPECT_LE(w.size(), WordScanner::kWordBufferSize);
    total += w.size();
  }
  EXPECT_EQ(total, 5000u);
}

TEST(Scanner, DelimiterEditsTakeEffectOnTheNextStep) {
  Reading r;
  r.Open("one two-three four ");
  ReadingSession& s = r.core.session();
  ASSERT_TRUE(r.core.Start());
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  EXPECT_EQ(s.afterText(), "one");
  r.core.delimiters().push_back({"DASH", '-', DelimiterCode('-'), 40});
  ASSERT_EQ(r.core.Advance().kind, ReadingSession::Step::kWord);
  r.core.Display();
  EXPECT_EQ(s.afterText(), "two-");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Everything the scanner reports for a text, step by step.
struct ScanTrace {
  std::vector<std::string> words;
  std::vector<std::int64_t> extraWaits;
  std::vector<std::int32_t> delays;
  std::vector<bool> pauses;
  int slices = 0;  // runs that used their budget
  bool operator==(const ScanTrace&) const = default;
};

ScanTrace trace(const std::string& file, const ScannerOptions& o, const DelimiterList& delims,
                bool fast, std::int32_t cacheSize, std::int64_t budget, const unsigned char* table,
                bool vector = true) {
  TText text;
  text.open(file, cacheSize);
  WordScanner scanner;
  scanner.setFastSteps(fast);
  scanner.setVectorLookups(vector);
  scanner.setTranslation(table);
  ScannerShared shared;
  const std::vector<std::string> tags = {"SCRIPT", "STYLE"};
  ScanTrace t;
  for (;;) {
    const auto outcome = scanner.Run(text, o, delims, tags, shared, budget);
    if (outcome == WordScanner::Outcome::kEnd) break;
    if (outcome != WordScanner::Outcome::kWord) {
      ++t.slices;
      continue;
    }
    t.words.emplace_back(scanner.word());
    t.extraWaits.push_back(scanner.extraWaitMs());
    t.delays.push_back(shared.currentDelimiterDelay);
    t.pauses.push_back(shared.pause);
  }
  return t;
}

TEST(Scanner, FastStepsMatchTheGeneralStepUnderEveryOptionSet) {
  // A text of words, punctuation, rules' characters, tags, entities, control
  // bytes and high bytes, so that every branch of both paths is taken.
  std::mt19937 gen(11);
  const std::string alphabet = "abcdefghij     ,.;:!?-_<>&n\n\t\r/xyzSCRIPT";
  std::string bytes;
  for (int i = 0; i < 60000; ++i) {
    char c = gen() % 10 == 0 ? static_cast<char>(gen() & 0xff) : alphabet[gen() % alphabet.size()];
    if (c == 26) c = 'q';  // a Ctrl-Z would end the text
    bytes.push_back(c);
  }
  // And prose: words of every length up to past the line, mostly between the
  // usual delimiters, which the fast steps take many words at a time.
  std::string prose;
  const char* const gaps[] = {" ",  " ",  " ",   ", ",  ". ",   "\n",
                              "  ", "\t", " - ", ",\n", "\n\n", "<i>"};
  for (int i = 0; i < 20000; ++i) {
    const std::size_t length = gen() % 50 == 0 ? 40 + gen() % 200 : 1 + gen() % 9;
    for (std::size_t k = 0; k < length; ++k) prose.push_back(static_cast<char>('a' + gen() % 26));
    prose += gaps[gen() % std::size(gaps)];
  }
  test::TempDir dir;
  const std::string files[] = {dir.write("mix.txt", bytes), dir.write("prose.txt", prose)};
  DelimiterList delims = DefaultDelimiters();
  delims.push_back({"HIGH", '\xe9', DelimiterCode(0xe9), 77});
  std::vector<ScannerOptions> sets(6);
  sets[1].multipleDelimiters = true;
  sets[2].minLength = -1;
  sets[2].maxLength = 3;
  sets[3].hyphens = sets[3].emdashes = sets[3].htmlTags = sets[3].underscores = false;
  sets[4].charsPerLine = 5;
  sets[4].minLength = 6;
  sets[5].multipleDelimiters = true;
  sets[5].minLength = 0;
  // A table that draws every byte differently, so that a byte drawn twice or
  // not at all shows.
  std::array<unsigned char, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<unsigned char>(255 - b);
  struct Run {
    std::int32_t cache;
    std::int64_t budget;
    const unsigned char* table;
  };
  // Small and large caches (past the scanner's own window of the cache), a
  // budget that cuts words, and a translation.
  const Run runs[] = {{1000, 1000, nullptr},
                      {7, 1000, nullptr},
                      {20000, 1 << 16, nullptr},
                      {1000, 5, nullptr},
                      {1000, 1000, table.data()}};
  for (const std::string& file : files) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
      for (const Run& r : runs) {
        const ScanTrace general = trace(file, sets[i], delims, false, r.cache, r.budget, r.table);
        EXPECT_GT(general.words.size(), 1000u);
        for (const bool vector : {true, false}) {
          EXPECT_EQ(trace(file, sets[i], delims, true, r.cache, r.budget, r.table, vector), general)
              << file << ", option set " << i << ", cache " << r.cache << ", budget " << r.budget
              << (vector ? "" : ", byte by byte");
        }
        // Words taken many at a time end on the word, delay and flags of the
        // last of them.
        TText text;
        text.open(file, r.cache);
        WordScanner scanner;
        scanner.setTranslation(r.table);
        ScannerShared shared;
        const std::vector<std::string> tags = {"SCRIPT", "STYLE"};
        std::size_t taken = 0;
        int slices = 0;
        std::mt19937 sizes(static_cast<unsigned>(i));
        for (;;) {
          WordScanner::Outcome last;
          const auto n = scanner.RunWords(text, sets[i], delims, tags, shared, r.budget,
                                          1 + sizes() % 40, last);
          taken += static_cast<std::size_t>(n);
          if (last == WordScanner::Outcome::kEnd) break;
          if (last == WordScanner::Outcome::kBudget) ++slices;
          if (last != WordScanner::Outcome::kWord || taken == 0) continue;
          ASSERT_LE(taken, general.words.size());
          ASSERT_EQ(scanner.word(), general.words[taken - 1]) << file << ", option set " << i;
          ASSERT_EQ(scanner.extraWaitMs(), general.extraWaits[taken - 1]);
          ASSERT_EQ(shared.currentDelimiterDelay, general.delays[taken - 1]);
          ASSERT_EQ(shared.pause, general.pauses[taken - 1]);
        }
        EXPECT_EQ(taken, general.words.size()) << file << ", option set " << i;
        EXPECT_EQ(slices, general.slices) << file << ", option set " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orv
