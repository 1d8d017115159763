// Code pages: the pairs of the user's locale, the conversions built with
// iconv, and drawn bytes as screen text.

#include "tables/code_pages.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CodePages, LocalePairs) {
  const std::pair<const char*, CodePagePair> cases[] = {
      {"ru_RU.UTF-8", {866, 1251}}, {"uk_UA", {866, 1251}},       {"en_US.UTF-8", {437, 1252}},
      {"de_DE@euro", {850, 1252}},  {"pl_PL.UTF-8", {852, 1250}}, {"el_GR", {737, 1253}},
      {"C", {437, 1252}},           {"POSIX", {437, 1252}},       {"", {437, 1252}},
  };
  for (const auto& [locale, pair] : cases) EXPECT_EQ(CodePagesForLocale(locale), pair) << locale;
}

TEST(CodePages, ConversionTables) {
  std::array<unsigned char, 256> t{};
  ASSERT_TRUE(BuildConversionTable(20866, 866, t));  // KOI8-R into 866
  EXPECT_EQ(t[0xC1], 0xA0);                          // "а"
  EXPECT_EQ(t[0xE1], 0x80);                          // "А"
  EXPECT_EQ(t['z'], 'z');
  ASSERT_TRUE(BuildConversionTable(1252, 850, t));
  EXPECT_EQ(t[0xE9], 0x82);  // "é"
  EXPECT_FALSE(BuildConversionTable(99999, 866, t));
  EXPECT_EQ(t[0xE9], 0xE9);  // identity when iconv does not know the page
}

TEST(CodePages, ScreenTextByCharset) {
  ScreenTextDecoder d;
  const CodePagePair ru{866, 1251};
  EXPECT_EQ(d.Decode("\x80\xE0!", 255, ru), "\xD0\x90\xD1\x80!");  // OEM 866: "Ар"
  EXPECT_EQ(d.Decode("\xC0\xE0", 204, ru), "\xD0\x90\xD0\xB0");    // Russian: 1251 "Аа"
  EXPECT_EQ(d.Decode("\xE9", 0, ru), "\xC3\xA9");                  // ANSI: 1252 "é"
  EXPECT_EQ(d.Decode("\xC0", 1, ru), "\xD0\x90");                  // default: the Windows page
  EXPECT_EQ(d.Decode("\x98", 204, ru), "\xEF\xBF\xBD");            // undefined in 1251
  EXPECT_EQ(d.Decode("\x82\xa0", 128, ru), "\xE3\x81\x82");        // Shift JIS "あ"
}

}  // namespace
}  // namespace orv
