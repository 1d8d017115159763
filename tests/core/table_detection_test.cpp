// Detecting a file's table by letter frequencies, and generating the
// frequency data that detection compares against.

#include "tables/detection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "common/reader_settings.h"
#include "localization/message_catalogue.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "tables/table_file.h"
#include "tables/table_registry.h"
#include "tables/unicode_detection.h"

namespace orv {
namespace {

std::string section(const std::string& kind, const std::string& name,
                    const std::array<unsigned char, 256>& values) {
  std::string out = "[" + kind + "]\n" + name + "\n";
  char digits[4];
  for (int j = 0; j < 256; ++j) {
    std::snprintf(digits, sizeof digits, "%02x", values[j]);
    out += digits;
    out += j % 16 == 15 ? '\n' : ' ';
  }
  return out + "\n";
}

std::array<unsigned char, 256> identity() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
  return t;
}

// Frequencies: ASCII ignored, the upper half expected 0 but for the given codes.
std::array<unsigned char, 256> frequencies(std::initializer_list<std::pair<int, int>> codes) {
  std::array<unsigned char, 256> f{};
  for (int b = 32; b < 128; ++b) f[b] = kIgnoreCode;
  for (auto [code, value] : codes) f[code] = static_cast<unsigned char>(value);
  return f;
}

// The plain trial: character by character through the text as text mode
// delivers it, until the maximum passes the exactness or the sample is taken.
std::int64_t plainTrialDistance(const std::string& text, const TCoding& table,
                                const TCoding& frequency, std::int32_t exactness) {
  std::array<std::int64_t, 256> h{};
  std::int64_t m = 0;
  std::int64_t taken = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') continue;
    if (c == 0x1A || taken == DetectionSampleSize(exactness)) break;
    ++taken;
    const std::int64_t count = ++h[table.entries[c]];
    if (count > m && frequency.entries[c] != kIgnoreCode) m = count;
    if (m / 254 > exactness) break;
  }
  const std::int64_t s = std::max<std::int64_t>(m / 254, 1);
  std::int64_t d = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    if (frequency.entries[i] == kIgnoreCode) continue;
    d += std::llabs(std::min<std::int64_t>(h[i] / s, 254) - frequency.entries[i]);
  }
  return d;
}

class Detection : public ::testing::Test {
 protected:
  Detection() { registry.setLocaleCodePages({866, 1251}); }
  void load(const std::string& fileText) {
    dir.write("lang.data", fileText);
    settings.Language = "lang.data";
    registry.LoadLanguage();
  }
  test::TempDir dir;
  ReaderSettings settings;
  MessageCatalogue messages;
  test::ScriptedDialogs dialogs;
  TableRegistry registry{settings, messages, dialogs, dir.path()};
};

TEST_F(Detection, PicksTheTableWhoseHistogramFits) {
  auto right = identity();
  right[0xC0] = 0xA0;
  right[0xC1] = 0xA1;
  load(section("TABLE", "wrong", identity()) + section("TABLE", "right", right) +
       section("FREQUENCY", "f", frequencies({{0xA0, 254}, {0xA1, 127}})));
  std::string text;
  for (int i = 0; i < 300; ++i) text += "ab \xC0\xC0\xC1\r\n";
  const auto path = dir.write("text.txt", text);
  registry.DetectFileTable(path);
  EXPECT_EQ(registry.current()->name, "right");
  EXPECT_EQ(registry.view().CodingLabel, "right");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Detection, TiesAndUnreadableFilesGoToTheFirstTable) {
  auto twin = identity();
  twin[0x01] = 0xA0;  // differs only for a byte the text lacks
  load(section("TABLE", "first", identity()) + section("TABLE", "twin", twin) +
       section("FREQUENCY", "f", frequencies({{0xA0, 254}})));
  const auto path = dir.write("text.txt", std::string(1000, '\xA0') + "only ASCII otherwise");
  for (const auto& file : {path, dir.file("missing.txt"), dir.write("ascii.txt", "plain text")}) {
    registry.SelectTable(3);
    registry.DetectFileTable(file);
    EXPECT_EQ(registry.currentIndex(), 0) << file;
  }
}

TEST_F(Detection, ExactnessBoundsTheSample) {
  // 600 bytes 0xC0, then 3000 bytes 0xB0; "swap" exchanges the two codes.
  // With E = 1 a trial stops at 508 counts, inside the 0xC0 run, and "swap"
  // fits; read to the end, "plain" fits.
  auto swap = identity();
  swap[0xB0] = 0xC0;
  swap[0xC0] = 0xB0;
  const auto f = frequencies({{0xB0, 254}});
  const auto path = dir.write("text.txt", std::string(600, '\xC0') + std::string(3000, '\xB0'));
  TCoding plain{"plain", identity()}, swapped{"swap", swap}, freq{"f", f};
  EXPECT_EQ(TrialDistance(path, swapped, freq, 1), 0);
  EXPECT_EQ(TrialDistance(path, plain, freq, 1), 508);
  EXPECT_EQ(TrialDistance(path, plain, freq, 99), 54);
  EXPECT_EQ(TrialDistance(path, swapped, freq, 99), 454);
  // A file that cannot be read counts nothing: the sum of the expected values.
  EXPECT_EQ(TrialDistance(dir.file("missing"), plain, freq, 10), 254);
}

TEST_F(Detection, TrialsEndAtTheSampleSize) {
  // The letters the frequency data counts come only after a stretch of ASCII.
  // Inside the sample they decide for "right"; past it the trials saw none of
  // them and the tie goes to the first table. Carriage returns are no
  // characters of the text and leave the sample as it was; a higher exactness
  // reads further.
  auto right = identity();
  right[0xC0] = 0xA0;
  std::vector<std::unique_ptr<TCoding>> tables;
  tables.push_back(std::make_unique<TCoding>(TCoding{"first", identity()}));
  tables.push_back(std::make_unique<TCoding>(TCoding{"right", right}));
  const TCoding freq{"f", frequencies({{0xA0, 254}})};
  const auto sample = [](std::int32_t e) {
    return static_cast<std::size_t>(DetectionSampleSize(e));
  };
  struct Case {
    std::int32_t exactness;
    std::string before;
    int winner;
  };
  const Case cases[] = {
      {1, std::string(sample(1) - 100, 'a'), 1},
      {1, std::string(sample(1) - 1, 'a'), 1},
      {1, std::string(sample(1), 'a'), 0},
      {1, std::string(sample(1) + 5000, 'a'), 0},
      {1, std::string(sample(1) - 1, 'a') + std::string(3000, '\r'), 1},
      {0, std::string(sample(0) - 1, 'a'), 1},
      {0, std::string(sample(0), 'a'), 0},
      {3, std::string(sample(1), 'a'), 1},
      {3, std::string(sample(3), 'a'), 0},
  };
  for (const Case& c : cases) {
    const auto path = dir.write("text.txt", c.before + std::string(600, '\xC0'));
    EXPECT_EQ(DetectTableIndex(path, tables, freq, c.exactness), c.winner)
        << "exactness " << c.exactness << ", " << c.before.size() << " characters before";
    // The sample read ahead for an opening holds what the trials take.
    const auto ahead = ReadTextSample(path, {sample(c.exactness), 0});
    ASSERT_TRUE(ahead);
    EXPECT_EQ(DetectTableIndex(*ahead, tables, freq, c.exactness), c.winner)
        << "exactness " << c.exactness << ", " << c.before.size() << " characters before";
  }
  EXPECT_GT(DetectionSampleSize(3), DetectionSampleSize(1));
}

TEST_F(Detection, TrialsAgreeWithThePlainCount) {
  // Random texts through random tables: tables that send counted and ignored
  // bytes to one code, texts whose counted letters are dense (the trials stop
  // early) or sparse (they run to the end or the sample), with carriage
  // returns and sometimes a byte 26.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 15; ++round) {
    std::vector<std::unique_ptr<TCoding>> tables;
    for (int k = 0; k < 4; ++k) {
      auto map = identity();
      const int changes = k == 0 ? 0 : (k == 3 ? 256 : 40);
      for (int i = 0; i < changes; ++i)
        map[byte(random)] = static_cast<unsigned char>(byte(random));
      std::string name = "t";
      name += std::to_string(k);
      tables.push_back(std::make_unique<TCoding>(TCoding{name, map}));
    }
    TCoding freq{"f", {}};
    for (int c = 0; c < 256; ++c) {
      const bool ignored = c < 128 ? c >= 32 : byte(random) < 40;
      freq.entries[c] = ignored ? kIgnoreCode : static_cast<unsigned char>(byte(random) % 255);
    }
    const int upperShare = round % 3 == 0 ? 2 : (round % 3 == 1 ? 40 : 200);
    const std::size_t size = 20000 + static_cast<std::size_t>(random() % 200000);
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
      const int r = byte(random);
      if (r < upperShare) {
        text.push_back(static_cast<char>(128 + r % 128));
      } else if (r == 255) {
        text.push_back('\r');
      } else {
        text.push_back(static_cast<char>(32 + r % 96));
      }
    }
    if (round % 5 == 4) text[text.size() * 3 / 4] = '\x1A';
    const auto path = dir.write("text.txt", text);
    for (const std::int32_t exactness : {0, 1, 3, 10}) {
      std::int64_t best = 65536;
      int winner = -1;
      for (std::size_t k = 0; k < tables.size(); ++k) {
        const std::int64_t plain = plainTrialDistance(text, *tables[k], freq, exactness);
        EXPECT_EQ(TrialDistance(path, *tables[k], freq, exactness), plain)
            << "round " << round << ", table " << k << ", exactness " << exactness;
        if (plain < best) {
          best = plain;
          winner = static_cast<int>(k);
        }
      }
      EXPECT_EQ(DetectTableIndex(path, tables, freq, exactness), winner)
          << "round " << round << ", exactness " << exactness;
      const auto ahead = ReadTextSample(
          path, {static_cast<std::size_t>(DetectionSampleSize(exactness)), kUnicodeSampleSize + 1});
      ASSERT_TRUE(ahead);
      EXPECT_EQ(DetectTableIndex(*ahead, tables, freq, exactness), winner)
          << "round " << round << ", exactness " << exactness;
      EXPECT_EQ(SniffUnicodeText(*ahead), SniffUnicodeText(path));
    }
  }
}

TEST_F(Detection, WithoutFrequencyDataAsksToGenerate) {
  load(section("TABLE", "only", identity()));
  registry.SelectTable(1);
  dialogs.answers = {true};
  registry.DetectFileTable(dir.write("text.txt", "text"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "question");
  EXPECT_EQ(dialogs.shown[0].caption, "Orvandelle :: Error");
  EXPECT_EQ(dialogs.shown[0].text, messages.Text(Msg::NoFreqDistribution));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);  // the generator asks for its sample
  EXPECT_EQ(dialogs.fileDialogs[0].kind, "file");
  EXPECT_EQ(dialogs.fileDialogs[0].caption, "Select file in OEM codepage only");
  EXPECT_EQ(dialogs.fileDialogs[0].text, "Text files|*.txt|All files|*.*");
  EXPECT_EQ(registry.currentIndex(), 1);
}

TEST_F(Detection, GeneratedSectionFormatAndThreshold) {
  load(section("TABLE", "only", identity()));
  const std::string before = test::ReadAll(dir.file("lang.data"));
  // 2539 occurrences of the most frequent upper-half byte are too few.
  dialogs.files = {dir.write("small.txt", std::string(2539, '\xA0') + "\n\x01")};
  registry.GenerateFrequencyInfo();
  ASSERT_EQ(dialogs.shown.back().text,
            "File you've specified is too small to generate valid autodetection info");
  EXPECT_EQ(test::ReadAll(dir.file("lang.data")), before);

  dialogs.files = {dir.write("enough.txt", std::string(2540, '\xA0') + std::string(127, '\xA1') +
                                               "xy\n\x01" + std::string(9, '\0'))};
  registry.GenerateFrequencyInfo();
  EXPECT_EQ(dialogs.shown.back().caption, "Orvandelle :: Message");
  EXPECT_EQ(dialogs.shown.back().text, "Coding autodetection info was successfully generated");
  const std::string added = test::ReadAll(dir.file("lang.data")).substr(before.size());
  const std::string ascii = "ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff,ff\n";
  std::string expected = "\n[FREQUENCY]\nlang.data\n";
  // Line feed and 0x01 occur (ignored); absent control codes and NUL are 0.
  expected += "00,ff,00,00,00,00,00,00,00,00,ff,00,00,00,00,00\n";
  expected += "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n";
  for (int line = 2; line < 8; ++line) expected += ascii;
  for (int line = 8; line < 10; ++line) {
    expected += "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n";
  }
  expected += "fe,0c,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n";
  for (int line = 11; line < 16; ++line) {
    expected += "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n";
  }
  EXPECT_EQ(added, expected);

  // Nothing changes in memory until the language is loaded again; then the
  // reader takes the appended section back.
  EXPECT_FALSE(registry.frequency());
  registry.LoadLanguage();
  ASSERT_TRUE(registry.frequency());
  EXPECT_EQ(registry.frequency()->entries[0xA0], 254);
  EXPECT_EQ(registry.frequency()->entries[0xA1], 12);
  EXPECT_EQ(registry.frequency()->entries['\n'], 255);
}

TEST_F(Detection, RegeneratingAsksAndTheLaterSectionWins) {
  load(section("TABLE", "only", identity()) + section("FREQUENCY", "old", frequencies({})));
  dialogs.answers = {false};
  registry.GenerateFrequencyInfo();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "Orvandelle :: Warning");
  EXPECT_EQ(dialogs.shown[0].text,
            "   File lang.data already has [FREQUENCY] section.\n Are you sure you want to "
            "generate new autodetection info?");

  dialogs.answers = {true};
  dialogs.files = {dir.write("s.txt", std::string(5080, '\xB5'))};
  registry.GenerateFrequencyInfo();
  registry.LoadLanguage();
  ASSERT_TRUE(registry.frequency());
  EXPECT_EQ(registry.frequency()->name, "lang.data");
  EXPECT_EQ(registry.frequency()->entries[0xB5], 254);
}

TEST_F(Detection, GenerationFailures) {
  load(section("TABLE", "only", identity()));
  dialogs.files = {std::nullopt, dir.file("no-such-sample.txt")};
  registry.GenerateFrequencyInfo();  // cancelled: nothing shown after the dialog
  EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_TRUE(dialogs.shown.empty());
  registry.GenerateFrequencyInfo();
  EXPECT_EQ(dialogs.shown.back().text, "Cannot open specified file");
  // A table file that cannot be opened for appending.
  settings.Language = "no-such-folder/x.data";
  dialogs.files = {dir.write("s.txt", std::string(3000, '\xB5'))};
  registry.GenerateFrequencyInfo();
  EXPECT_EQ(dialogs.shown.back().text, "Cannot open no-such-folder/x.data file");
}

}  // namespace
}  // namespace orv
