/*
 * Writes small files to a temporary folder and reads them back through TText, one character at a
 * time. The text delivered has no carriage returns and stops at byte 26, and the cache size must
 * not show in the result. A seek takes a byte offset of the file, while count() counts delivered
 * characters and, after a seek, goes on from the sought offset. Where a ScriptedDialogs object is
 * passed in, it records the error boxes, so a test can demand exact texts or none.
 */
#include "engine/text_source.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

// kEnd must differ from what get() returns for byte 0xFF, which one case delivers, so the
// narrowing to char comes after the comparison.
std::string readAll(TText& t) {
  std::string out;
  for (int c = t.get(); c != TText::kEnd; c = t.get()) out.push_back(static_cast<char>(c));
  return out;
}

struct TranslationCase {
  const char* name;
  std::string bytes;
  std::string delivered;
};

// A case prints as its name: the test's name stays the same from run to run.
void PrintTo(const TranslationCase& c, std::ostream* os) {
  *os << c.name;
}

class TextTranslation : public ::testing::TestWithParam<std::tuple<TranslationCase, int>> {};

TEST_P(TextTranslation, DeliversTextModeCharactersAtAnyCacheSize) {
  const auto& [c, cacheSize] = GetParam();
  TempDir dir;
  ScriptedDialogs dialogs;
  TText t(&dialogs);
  t.open(dir.write("t.txt", c.bytes), cacheSize);
  ASSERT_TRUE(t.is_open());
  EXPECT_EQ(readAll(t), c.delivered);
  EXPECT_EQ(t.count(), static_cast<std::int64_t>(c.delivered.size()));
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.get(), TText::kEnd);
  EXPECT_EQ(t.peek(), TText::kEnd);
  EXPECT_EQ(t.count(), static_cast<std::int64_t>(c.delivered.size()));
  EXPECT_TRUE(dialogs.messages.empty());
}

// The literal in "ctrl_z_ends" is split because \x1a would otherwise take the "af" of "after" as
// more hex digits. The length 7 is given because the leading zero byte would end a C string at
// once.
const TranslationCase kTranslationCases[] = {
    {"crlf", "one\r\ntwo\r\n", "one\ntwo\n"},
    {"lone_cr", "a\rb\r\r\r\rc", "abc"},
    {"ctrl_z_ends",
     std::string("before\x1a"
                 "after",
                 12),
     "before"},
    {"empty", "", ""},
    {"all_bytes_but_cr_and_26", std::string("\0\x01\x7f\x80\xff z", 7),
     std::string("\0\x01\x7f\x80\xff z", 7)},
    {"only_crs", "\r\r\r\r\r\r\r", ""},
};

// Read three bytes at a time, "lone_cr" falls into a\rb, \r\r\r and \rc: a block that delivers
// nothing must not pass for the end. Sizes 0 and -5 must still give a working reader.
INSTANTIATE_TEST_SUITE_P(Cases, TextTranslation,
                         ::testing::Combine(::testing::ValuesIn(kTranslationCases),
                                            ::testing::Values(1000, 3, 1, 0, -5)),
                         [](const auto& p) {
                           // A test name may not hold a minus sign, so -5 becomes "minus5", as in
                           // crlf_cacheminus5.
                           const int size = std::get<1>(p.param);
                           return std::string(std::get<0>(p.param).name) + "_cache" +
                                  (size < 0 ? "minus" + std::to_string(-size)
                                            : std::to_string(size));
                         });

TEST(TextSource, EmptyFileIsAtEndRightAfterOpen) {
  TempDir dir;
  TText t;
  t.open(dir.write("e.txt", ""), 1000);
  EXPECT_TRUE(t.is_open());
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.get(), TText::kEnd);
}

TEST(TextSource, PeekDoesNotTake) {
  TempDir dir;
  TText t;
  t.open(dir.write("p.txt", "ab"), 1);
  EXPECT_EQ(t.peek(), 'a');
  EXPECT_EQ(t.peek(), 'a');
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.get(), 'a');
  EXPECT_EQ(t.peek(), 'b');
  EXPECT_EQ(t.get(), 'b');
  EXPECT_EQ(t.count(), 2);
}

TEST(TextSource, SeekAfterTheEndMakesTheTextReadableAgain) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TText t(&dialogs);
  t.open(dir.write("s.txt", "0123456789"), 4);
  EXPECT_EQ(readAll(t), "0123456789");
  t.seekg(3);
  EXPECT_EQ(t.count(), 3);
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(readAll(t), "3456789");
  EXPECT_EQ(t.count(), 10);
  // The count takes the sought offset even in a file of ten bytes, and no error box appears.
  t.seekg(50);  // beyond the end
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.count(), 50);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(TextSource, SeekCountsFileBytesWhileCountCountsCharacters) {
  // Offsets are byte offsets of the file: after CR LF lines a count lies
  // before the byte offset of the same character.
  TempDir dir;
  TText t;
  t.open(dir.write("c.txt", "ab\r\ncd\r\nef"), 1000);
  std::string got = readAll(t);
  EXPECT_EQ(got, "ab\ncd\nef");
  EXPECT_EQ(t.count(), 8);
  // Bytes 2 and 3 are the CR LF, so 'c' is byte 4 but only the fourth character, with a count of 3
  // before it.
  t.seekg(4);  // the byte 'c'
  EXPECT_EQ(t.get(), 'c');
}

TEST(TextSource, ErrorsGoThroughTheDialogsWithTheirFixedTexts) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TText t(&dialogs);
  t.seekg(5);
  t.open(dir.file("missing.txt"), 1000);
  EXPECT_FALSE(t.is_open());
  // Reading with no file open gives the end without a box, so only four boxes are expected below.
  EXPECT_EQ(t.get(), TText::kEnd);
  t.open(dir.path(), 1000);  // a folder is no text
  EXPECT_FALSE(t.is_open());
  t.seekg(0);
  const std::vector<ScriptedDialogs::Box> expected = {
      {"Orvandelle::Error", "TText::seekg() - no file open"},
      {"Orvandelle::Error", "TText::open() - cannot open file"},
      {"Orvandelle::Error", "TText::open() - cannot open file"},
      {"Orvandelle::Error", "TText::seekg() - no file open"},
  };
  EXPECT_EQ(dialogs.messages, expected);
}

TEST(TextSource, ReopenReplacesTheOldTextAndResetsTheCount) {
  TempDir dir;
  TText t;
  t.open(dir.write("a.txt", "first"), 2);
  EXPECT_EQ(t.get(), 'f');
  t.close();
  EXPECT_FALSE(t.is_open());
  t.close();  // closing twice does nothing
  // One character of "first" was taken at cache size 2; nothing left of it may appear in the new
  // text.
  t.open(dir.write("b.txt", "second"), 2);
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(readAll(t), "second");
}

}  // namespace
}  // namespace orv
