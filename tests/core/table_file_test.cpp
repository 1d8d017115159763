// The table-file reader: the byte rules that stored table files rely on.

#include "tables/table_file.h"
#include "common/text_mode.h"

#include <gtest/gtest.h>

#include <random>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

TableFileContents parseFixture(const std::string& name) {
  const auto data = ReadTextModeFile(std::string(ORV_FIXTURES_DIR) + "/tables/" + name);
  EXPECT_TRUE(data.has_value()) << name;
  return ParseTableData(data.value_or(""));
}

TEST(TableFile, ValuesSeparatorsAndDigits) {
  const auto c = parseFixture("two_tables.data");
  ASSERT_EQ(c.tables.size(), 2u);
  EXPECT_EQ(c.languageName, "");
  EXPECT_FALSE(c.frequency);
  EXPECT_EQ(c.tables[0].name, "First");  // the empty line after the name is skipped
  for (int b = 0; b < 256; ++b) EXPECT_EQ(c.tables[0].entries[b], b);
  const auto& second = c.tables[1];
  EXPECT_EQ(second.name, "Second");
  EXPECT_EQ(second.entries[0x00], 0xFF);  // upper-case digits, tabs and commas, CR LF lines
  EXPECT_EQ(second.entries[0x7F], 0x80);
  EXPECT_EQ(second.entries[0x80], 0x0A);  // "0a" and "0A" are the same
  EXPECT_EQ(second.entries[0x81], 0x0A);
  EXPECT_EQ(second.entries[0x82], ('g' * 16 + 1) & 0xFF);  // a non-hex digit is its own code
  EXPECT_EQ(second.entries[0x83], ('Z' * 16 + 'z') & 0xFF);
  EXPECT_EQ(second.entries[0xFF], 0x00);
}

TEST(TableFile, SectionsCommentsAndTheSkippedByte) {
  const auto c = parseFixture("quirks.data");
  EXPECT_EQ(c.languageName, "Quirky");
  EXPECT_EQ(c.codePages, (CodePagePair{866, 1251}));
  // "Eaten" is lost: the byte after the block before it was its "[".
  ASSERT_EQ(c.tables.size(), 2u);
  EXPECT_EQ(c.tables[0].name, "Lower case");
  EXPECT_EQ(c.tables[0].entries[0x80], 0xA0);
  EXPECT_EQ(c.tables[1].name, "No empty line after me");
  ASSERT_TRUE(c.frequency);
  EXPECT_EQ(c.frequency->name, "new");  // the later FREQUENCY replaces the earlier
  EXPECT_EQ(c.frequency->entries[0xA0], 254);
  EXPECT_EQ(c.frequency->entries[0xA1], 16);
  EXPECT_EQ(c.frequency->entries[0xAE], 255);
}

// The code-page section must not change how the rest of the file reads: a
// line it does not take is read byte by byte as by any older reader.
TEST(TableFile, CodePageLinesAndWhatFollowsThem) {
  struct Case {
    std::string data;
    CodePagePair pages;
    std::string language;
  };
  const Case cases[] = {
      {"[CODEPAGES]\noem=852\nWindows=1250\n\n[LANGUAGE]\nA\n", {852, 1250}, "A"},
      {"[CODEPAGES]\nOEM=852\nnotes [LANGUAGE]\nA\n", {852, 0}, "A"},
      {"[CODEPAGES]\nOEM=852[LANGUAGE]\nA\n", {0, 0}, "A"},
      {"[CODEPAGES]\nOEM=x\n;[LANGUAGE]\nB\n[LANGUAGE]\nA\n", {0, 0}, "A"},
      {"[CODEPAGES]\nWINDOWS=1250\n[LANGUAGE]\nA\n; [LANGUAGE]\nB", {0, 1250}, "A"},
  };
  for (const auto& c : cases) {
    const auto got = ParseTableData(c.data);
    EXPECT_EQ(got.codePages, c.pages) << c.data;
    EXPECT_EQ(got.languageName, c.language) << c.data;
  }
}

TEST(TableFile, TruncatedValuesBecome239) {
  const auto c = parseFixture("truncated.data");
  ASSERT_EQ(c.tables.size(), 1u);
  const auto& e = c.tables[0].entries;
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[2], 2);
  EXPECT_EQ(e[3], 0xFF);  // "0" then a digit past the end (255)
  for (int b = 4; b < 256; ++b) ASSERT_EQ(e[b], 239) << b;
}

TEST(TableFile, NameOverTheLimitEndsTheReading) {
  const auto c = parseFixture("long_name.data");
  ASSERT_EQ(c.tables.size(), 1u);
  EXPECT_EQ(c.tables[0].name, std::string(199, 'N'));
  EXPECT_EQ(c.languageName, "Long names");
  // A section name is held to the same limit.
  const auto s = ParseTableData("[TABLE]\nA\n\n" + std::string(768, '0') + "\n[" +
                                std::string(200, 'X') + "]\n[LANGUAGE]\nLost\n");
  EXPECT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.languageName, "");
}

TEST(TableFile, TextModeDropsCarriageReturnsAndEndsAtCtrlZ) {
  test::TempDir dir;
  const auto path = dir.write("t.data", "[LANG\rUAGE]\r\nName\r\n\x1a[TABLE]\nLost\n");
  const auto data = ReadTextModeFile(path);
  ASSERT_TRUE(data);
  const auto c = ParseTableData(*data);
  EXPECT_EQ(c.languageName, "Name");
  EXPECT_TRUE(c.tables.empty());
  EXPECT_FALSE(ReadTextModeFile(dir.file("missing.data")));
}

TEST(TableFile, AnyBytesLoadWhatTheyCan) {
  const std::vector<std::string> inputs = {
      "",
      "[",
      "[[[[",
      "[TABLE",
      "[TABLE]",
      "[TABLE]\n",
      "[FREQUENCY]\nx\n0",
      "[LANGUAGE]\n" + std::string(100000, 'a'),
      "[" + std::string(10000, 'S') + "]\n",
      "[CODEPAGES]\nOEM=99999999999999\nWINDOWS=-3\n",
      ";",
      std::string(5000, ';'),
  };
  for (const auto& in : inputs) {
    const auto c = ParseTableData(in);
    EXPECT_LE(c.tables.size(), 1u);
  }
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 4000), '\0');
    for (auto& b : bytes) b = "[]TABLEFREQUENCY\n;0a "[random() % 22];
    ParseTableData(bytes);
  }
}

}  // namespace
}  // namespace orv
