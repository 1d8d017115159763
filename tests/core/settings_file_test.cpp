// The settings file: the round trip of every section, the quirks of the
// byte-level reader that stored files rely on, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include <random>
#include <vector>

#include "app/reader_core.h"
#include "common/date_time.h"
#include "common/file_replace.h"
#include "common/reader_settings.h"
#include "localization/localizer.h"
#include "settings/option_table.h"
#include "settings/settings_file.h"
#include "support/faulty_file_system.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

constexpr char RS = 0x1E;
constexpr char GS = 0x1D;

struct Core {
  explicit Core(const std::string& dir = "/nonexistent") : core(dialogs, dir) {
    core.InstallRules();
  }
  SettingsReadResult read(const std::string& bytes) { return core.ReadSettingsData(bytes); }
  std::string write() {
    const std::string table = core.CurrentTableName();
    return FormatSettingsFile(core.settingsModel(), {core.settings.LastFile, table});
  }
  ScriptedDialogs dialogs;
  ReaderCore core;
};

std::string bookLine(const std::string& category, const std::string& file, const std::string& title,
                     const std::string& comment,
                     const std::string& numbers =
                         "10\x1E"
                         "3\x1D"
                         "250\x1E"
                         "7\x1D"
                         "0",
                     const std::string& coding = "",
                     const std::string& date = "01.02.2024 10:11:12") {
  return category + RS + file + GS + title + RS + comment + GS + numbers + RS + coding + GS + date +
         "\n";
}

// Every row of the option table: a value other than its default, set through
// the apply path, is written, read back and written again the same. A key
// the reader or the writer left out fails here by its name.
TEST(SettingsFile, EveryKeyOfTheOptionTableSurvivesTheRoundTrip) {
  Core defaults, a;
  auto valueOf = [](Core& c, OptionKey key) {
    std::string out;
    const std::string table = c.core.CurrentTableName();
    AppendOptionValue(out, key, c.core.settings, c.core.rules, {c.core.settings.LastFile, table});
    return out;
  };
  for (const OptionRow& row : kOptionTable) {
    const std::string before = valueOf(defaults, row.key);
    std::string value;
    switch (row.storage) {
      case OptionStorage::kFlag:
        value = before == "1" ? "0" : "1";
        break;
      case OptionStorage::kInteger:
      case OptionStorage::kEdit:
        // Within every key's range: the speed unit has two entries, the
        // reading font 2..90 points.
        value = row.key == OptionKey::SpeedUnit ? "1" : std::to_string(std::stoi(before) + 7);
        break;
      case OptionStorage::kText:
        value = "x " + std::string(row.name);
        break;
      case OptionStorage::kTags:
        value = "STYLE,,NOSCRIPT";
        break;
    }
    ASSERT_TRUE(a.core.ApplyOption(row.key, value)) << row.name;
    ASSERT_NE(valueOf(a, row.key), before) << row.name;
  }
  const std::string written = a.write();
  Core b;
  ASSERT_EQ(b.read(written).status, SettingsReadResult::kComplete);
  for (const OptionRow& row : kOptionTable) {
    EXPECT_EQ(valueOf(b, row.key), valueOf(a, row.key)) << row.name;
  }
  EXPECT_EQ(b.write(), written);
}

// Hand-made files and states a user can reach: each is read (or set up),
// written, read back and written again. The two written files are equal and
// nothing the user had is lost.
TEST(SettingsFile, WhatIsWrittenReadsBackWhateverTheNamesHold) {
  const std::string longPath = "/" + std::string(4094, 'p');
  struct Case {
    const char* name;
    std::string file;                      // read first, when not empty
    std::function<void(ReaderCore&)> set;  // then this, when set
    std::function<void(ReaderCore&)> check;
  };
  const Case cases[] = {
      {"a book in a category keeps the reading place its history line has",
       "[BOOKS]\n" +
           bookLine("History", "/b.txt", "b", "",
                    "9\x1E"
                    "700\x1D"
                    "300\x1E"
                    "60\x1D"
                    "0",
                    "KOI8-R", "02.03.2024 10:00:00") +
           bookLine("Novels", "/b.txt", "My title", "my note",
                    "9\x1E"
                    "0\x1D"
                    "250\x1E"
                    "0\x1D"
                    "0",
                    "", "01.03.2024 09:00:00"),
       nullptr,
       [](ReaderCore& c) {
         const TBook* b = c.library().history()->at(0);
         EXPECT_EQ(c.library().at(1)->at(0), b);
         EXPECT_EQ(b->Position, 700);
         EXPECT_EQ(b->ReadTime, 60);
         EXPECT_EQ(b->Coding, "KOI8-R");
         EXPECT_EQ(b->Title, "My title");  // edited in the library
         EXPECT_EQ(b->Comment, "my note");
       }},
      {"a category whose name starts with [",
       "[CATEGORIES]\n[2019] Papers\n[BOOKS]\n" + bookLine("[2019] Papers", "/p.txt", "p", "") +
           bookLine("History", "/h.txt", "h", ""),
       nullptr,
       [](ReaderCore& c) {
         ASSERT_EQ(c.library().count(), 2u);
         EXPECT_EQ(c.library().at(1)->Name, "[2019] Papers");
         EXPECT_EQ(c.library().at(1)->count(), 1u);
         EXPECT_EQ(c.library().history()->count(), 1u);
       }},
      {"a category named like a section, and one with a line feed", "",
       [](ReaderCore& c) {
         c.library().appendCategory("[BOOKS]")->append(c.library().makeBook());
         c.library().appendCategory("two\nlines");
         c.library().history()->append(c.library().makeBook());
         c.library().history()->at(0)->FileName = "/h.txt";
         c.library().at(1)->at(0)->FileName = "/x.txt";
       },
       [](ReaderCore& c) {
         ASSERT_EQ(c.library().count(), 3u);
         EXPECT_EQ(c.library().at(1)->Name, "[BOOKS] ");
         EXPECT_EQ(c.library().at(1)->count(), 1u);
         EXPECT_EQ(c.library().at(2)->Name, "two\nlines");
         EXPECT_EQ(c.library().history()->count(), 1u);
       }},
      {"fields longer than the old 999 bytes", "",
       [&](ReaderCore& c) {
         EXPECT_TRUE(c.ApplyOption(OptionKey::LastDirectory, longPath));
         TBook* b = c.library().makeBook();
         b->FileName = longPath;
         b->Title = std::string(5000, 't');
         c.library().history()->append(b);
         c.ApplyOption(OptionKey::MinLength, 7);  // and what follows them
       },
       [&](ReaderCore& c) {
         EXPECT_EQ(c.settings.LastDirectory, longPath);
         EXPECT_EQ(c.library().history()->at(0)->FileName, longPath);
         EXPECT_EQ(c.library().history()->at(0)->Title.size(), 5000u);
         EXPECT_EQ(c.settings.MinLength, 7);
       }},
      {"fields that start with their own separator", "",
       [](ReaderCore& c) {
         EXPECT_TRUE(c.ApplyOption(OptionKey::Language, "==x"));
         TBook* b = c.library().makeBook();
         b->FileName =
             "\x1E"
             "odd";
         b->Title =
             "\x1D"
             "t";
         b->Comment =
             "\x1E"
             "c";
         b->Coding =
             "\x1E"
             "k";
         c.library().history()->append(b);
       },
       [](ReaderCore& c) {
         EXPECT_EQ(c.settings.Language, "==x");
         const TBook* b = c.library().history()->at(0);
         EXPECT_EQ(b->FileName,
                   "\x1E"
                   "odd");
         EXPECT_EQ(b->Title,
                   "\x1D"
                   "t");
         EXPECT_EQ(b->Comment,
                   "\x1E"
                   "c");
         EXPECT_EQ(b->Coding,
                   "\x1E"
                   "k");
       }},
      {"line ends and separator bytes inside a book's fields", "",
       [](ReaderCore& c) {
         TBook* b = c.library().makeBook();
         b->FileName = "/two\nlines.txt";
         b->Title =
             "a\x1E"
             "b\x1D"
             "c";
         b->Comment =
             "\x1D"
             "x\r";
         b->Position = 42;
         c.library().history()->append(b);
         c.library()
             .appendCategory(
                 "cat\x1E"
                 "x")
             ->append(b);
       },
       [](ReaderCore& c) {
         ASSERT_EQ(c.library().count(), 2u);
         EXPECT_EQ(c.library().at(1)->Name,
                   "cat\x1E"
                   "x");
         ASSERT_EQ(c.library().history()->count(), 1u);
         const TBook* b = c.library().history()->at(0);
         EXPECT_EQ(c.library().at(1)->at(0), b);
         EXPECT_EQ(b->FileName, "/two\nlines.txt");
         EXPECT_EQ(b->Title,
                   "a\x1E"
                   "b\x1D"
                   "c");
         EXPECT_EQ(b->Comment,
                   "\x1D"
                   "x\r");
         EXPECT_EQ(b->Position, 42);
       }},
      {"file names with every byte that would end a field or the file", "",
       [](ReaderCore& c) {
         const std::string odd =
             "/a\x1A"
             "b\nc\rd\x1D"
             "e\x1E"
             "f\x1B"
             "0Ag";
         EXPECT_TRUE(c.ApplyOption(OptionKey::LastFile, odd));
         EXPECT_TRUE(c.ApplyOption(OptionKey::LastDirectory, odd));
         TBook* b = c.library().makeBook();
         b->FileName = odd;
         b->Position = 77;
         c.library().history()->append(b);
         c.library().appendCategory("after")->append(b);
         c.playlist().Append(MakeSong(odd + ".mp3"), "song");
         c.ApplyOption(OptionKey::TimesRun, 5);  // written after LastFile
       },
       [](ReaderCore& c) {
         const std::string odd =
             "/a\x1A"
             "b\nc\rd\x1D"
             "e\x1E"
             "f\x1B"
             "0Ag";
         EXPECT_EQ(c.settings.LastFile, odd);
         EXPECT_EQ(c.settings.LastDirectory, odd);
         EXPECT_EQ(c.settings.TimesRun, 5);
         ASSERT_EQ(c.library().count(), 2u);
         ASSERT_EQ(c.library().history()->count(), 1u);
         EXPECT_EQ(c.library().history()->at(0)->FileName, odd);
         EXPECT_EQ(c.library().history()->at(0)->Position, 77);
         EXPECT_EQ(c.library().at(1)->at(0), c.library().history()->at(0));
         ASSERT_EQ(c.playlist().songs.size(), 1u);
         EXPECT_EQ(c.playlist().songs[0].FileName, odd + ".mp3");
       }},
      {"option values that start with \";\" or look like a section", "",
       [](ReaderCore& c) {
         EXPECT_TRUE(c.ApplyOption(OptionKey::LastCategory, ";Misc"));
         EXPECT_TRUE(c.ApplyOption(OptionKey::FontName, "[BOOKS]"));
         EXPECT_TRUE(c.ApplyOption(OptionKey::Language, ";;x;"));
       },
       [](ReaderCore& c) {
         EXPECT_EQ(c.settings.LastCategory, ";Misc");
         EXPECT_EQ(c.settings.FontName, "[BOOKS]");
         EXPECT_EQ(c.settings.Language, ";;x;");
       }},
      {"sections the reader does not know are carried over",
       "[LOCALE]\nLocaleID=1049\n\nLangFile=ru.lng\n[OPTIONS]\nMinLength=4\n[MINE]\nkept=1\n",
       nullptr,
       [](ReaderCore& c) {
         EXPECT_EQ(c.settings.MinLength, 4);
         const std::string written = c.FormatSettings();
         EXPECT_NE(written.find("\r\n[LOCALE]\r\nLocaleID=1049\r\n\r\nLangFile=ru.lng\r\n"),
                   std::string::npos);
         EXPECT_NE(written.find("\r\n[MINE]\r\nkept=1\r\n"), std::string::npos);
       }},
      {"dates in ISO 8601 and a song path with ;",
       "[BOOKS]\n" +
           bookLine("History", "/d.txt", "d", "",
                    "1\x1E"
                    "0\x1D"
                    "250\x1E"
                    "0\x1D"
                    "0",
                    "", "2023-12-25T14:00:00") +
           "[PLAYLIST]\n/m/a;b.mp3;10;1;200\n",
       nullptr,
       [](ReaderCore& c) {
         EXPECT_EQ(c.library().history()->at(0)->LastOpened, (DateTime{2023, 12, 25, 14, 0, 0}));
         ASSERT_EQ(c.playlist().songs.size(), 1u);
         EXPECT_EQ(c.playlist().songs[0].FileName, "/m/a;b.mp3");
         EXPECT_EQ(c.playlist().songs[0].Length, 200);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Core a;
    if (!c.file.empty()) {
      const auto r = a.read(c.file);
      EXPECT_TRUE(r.whole()) << r.error;
    }
    if (c.set) c.set(a.core);
    const std::string first = a.write();
    Core b;
    const auto r = b.read(first);
    EXPECT_TRUE(r.whole()) << r.error;
    c.check(b.core);
    EXPECT_EQ(b.write(), first);
  }
}

TEST(SettingsFile, RoundTripKeepsEveryOptionAndSharedRecords) {
  Core a;
  ReaderCore& c = a.core;
  c.ApplyOption(OptionKey::SpeedMultiplier, 480);
  c.ApplyOption(OptionKey::PrevNext, 1);
  EXPECT_TRUE(c.ApplyOption(OptionKey::FontName, "DejaVu Sans"));
  c.ApplyOption(OptionKey::FontColor, -2147483643);  // a system colour
  EXPECT_TRUE(c.ApplyOption(OptionKey::LastFile, "/books/a.txt"));
  EXPECT_TRUE(c.ApplyOption(OptionKey::DefaultCoding, "KOI8-R"));
  c.ApplyOption(OptionKey::SpeedUnit, 1);
  EXPECT_TRUE(c.ApplyOption(OptionKey::ExclusionTags, "SCRIPT,STYLE"));
  c.ApplyOption(OptionKey::Emdashes, 0);
  c.delimiters().push_back({"SPACE", ' ', 32, 90});
  c.delimiters().push_back({"HIGH", static_cast<char>(0xC8), -56, 140});
  TBook* shared = c.library().makeBook();
  *shared = TBook{"/books/a.txt",
                  "a.txt",
                  "Created: x",
                  100,
                  40,
                  300,
                  12,
                  0,
                  "CP1251",
                  DateTime{2024, 5, 6, 7, 8, 9}};
  TBook* own = c.library().makeBook();
  *own = TBook{"/books/b.txt", "", "", -1, 0, 250, 0, 1, "", DateTime{2023, 12, 31, 0, 0, 0}};
  c.library().history()->append(shared);
  TCategory* novels = c.library().appendCategory("Novels");
  novels->append(own);
  novels->append(shared);
  c.library().appendCategory("Empty");
  TSong song = MakeSong("/music/one.mp3");
  song.FileSize = 4700000;
  song.PlayTimes = 3;
  song.Length = 180000;
  c.playlist().Append(song, song.Title);

  const std::string first = a.write();
  Core b;
  ASSERT_EQ(b.read(first).status, SettingsReadResult::kComplete);
  EXPECT_EQ(b.write(), first);

  ReaderCore& r = b.core;
  EXPECT_EQ(r.settings.SpeedMultiplier, 480);
  EXPECT_EQ(r.optionControls.SpeedScroll, 480);
  EXPECT_TRUE(r.settings.PrevNext);
  EXPECT_EQ(r.settings.FontColor, -2147483643);
  EXPECT_EQ(r.settings.ExclusionTags, (std::vector<std::string>{"SCRIPT", "STYLE"}));
  EXPECT_FALSE(r.rules[kEmdashes].enabled);
  ASSERT_EQ(r.delimiters().size(), 2u);
  EXPECT_EQ(r.delimiters()[1].code, -56);
  EXPECT_EQ(r.delimiters()[1].symbol, static_cast<char>(0xC8));
  ASSERT_EQ(r.library().count(), 3u);
  EXPECT_EQ(r.library().at(2)->Name, "Empty");
  TCategory* rn = r.library().at(1);
  ASSERT_EQ(rn->count(), 2u);
  // The history record and its Novels entry are one object after reading.
  EXPECT_EQ(rn->at(1), r.library().history()->at(0));
  EXPECT_NE(rn->at(0), rn->at(1));
  EXPECT_EQ(rn->at(0)->Size, -1);
  EXPECT_EQ(rn->at(0)->LastOpened, (DateTime{2023, 12, 31, 0, 0, 0}));
  ASSERT_EQ(r.playlist().songs.size(), 1u);
  EXPECT_EQ(r.playlist().songs[0].Title, "one.mp3");
  EXPECT_EQ(r.playlist().songs[0].PlayTimes, 3);
  EXPECT_EQ(r.playlist().SoundList, (std::vector<std::string>{"one.mp3"}));
}

TEST(SettingsFile, OptionLinesAreReadAsTheProgramAlwaysHas) {
  struct Case {
    const char* name;
    std::string text;
    int minLength;  // expected MinLength (default 2)
  };
  const Case cases[] = {
      {"lower-case key", "[OPTIONS]\nminlength=5\n", 5},
      {"blank before key", "[OPTIONS]\n minlength=5\n", 2},
      {"semicolon disables", "[OPTIONS]\nMinLength=;5\n", 2},
      {"one empty line skipped", "[OPTIONS]\nMaxLength=9\n\nMinLength=5\n", 5},
      {"two empty lines are skipped too", "[OPTIONS]\nMaxLength=9\n\n\nMinLength=5\n", 5},
      {"line without = joins", "[OPTIONS]\nnothing\nMinLength=5\n", 2},
      {"last one wins", "[OPTIONS]\nMinLength=5\nMinLength=6\n", 6},
      {"CR LF and blanks before the number", "[OPTIONS]\r\nMinLength=  7\r\n", 7},
      {"dollar hex", "[OPTIONS]\nMinLength=$10\n", 16},
      {"0x hex and sign", "[OPTIONS]\nMinLength=-0x10\n", -16},
      {"Ctrl-Z ends the data",
       "[OPTIONS]\nMinLength=5\n\x1A"
       "MinLength=6\n",
       5},
      {"carriage returns vanish wherever they stand", "[OPTIONS]\r\nMin\rLength=1\r\r2\r\n", 12},
      {"carriage returns before a Ctrl-Z",
       "\r[OPTIONS]\r\r\nMinLength=5\r\n\r\x1A\rMinLength=6\r\n", 5},
      {"a carriage return last", "[OPTIONS]\nMinLength=8\r", 8},
      {"section name in any case", "[Options]\nMinLength=5\n", 5},
      {"blank in a section name", "[ OPTIONS]\nMinLength=5\n", 2},
      {"LOCALE skipped", "[LOCALE]\nLocaleID=1049\n[OPTIONS]\nMinLength=5\n", 5},
      {"a line with an empty key is skipped", "[OPTIONS]\n=1\nMinLength=5\n", 5},
  };
  for (const Case& c : cases) {
    Core core;
    core.read(c.text);
    EXPECT_EQ(core.core.settings.MinLength, c.minLength) << c.name;
  }
}

TEST(SettingsFile, ExclusionTagsAccumulate) {
  struct Case {
    std::string text;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"ExclusionTags=\n", {""}},
      {"ExclusionTags=A,B\n", {"A", "B"}},
      {"ExclusionTags=A,\n", {"A"}},
      {"ExclusionTags=,A\n", {"", "A"}},
      {"ExclusionTags=A\nExclusionTags=B\n", {"A", "B"}},
  };
  for (const Case& c : cases) {
    Core core;
    core.read("[OPTIONS]\n" + c.text);
    EXPECT_EQ(core.core.settings.ExclusionTags, c.tags) << c.text;
  }
}

// Files no version of the program writes (hand-made or damaged): what is
// written of them reads back to the same file.
TEST(SettingsFile, WhatIsWrittenOfAnOddFileReadsBackTheSame) {
  const std::string cases[] = {
      // An empty last tag after others.
      "[OPTIONS]\nExclusionTags=A,,\n",
      "[OPTIONS]\nExclusionTags=,\n",
      // A category's line before the history's line of the same file.
      "[BOOKS]\n" + bookLine("Novels", "/a.txt", "", "") +
          bookLine("History", "/a.txt", "", "",
                   "10\x1E"
                   "6\x1D"
                   "250\x1E"
                   "7\x1D"
                   "0",
                   "", "02.02.2024 10:11:12"),
      // A category name that reads as a section once its separator is a blank.
      "[CATEGORIES]\n[BOOKS\x1E]\n",
      // Two categories whose names are written alike, with another between.
      "[CATEGORIES]\nA\x1E"
      "B\nC\nA B\n[BOOKS]\n" +
          bookLine("A B", "/1.txt", "", "") + bookLine("C", "/2.txt", "", "") +
          "A\x1E"
          "B\x1E/3.txt\n",
      // A file name that holds the separator that does not end it.
      "[BOOKS]\n" +
          bookLine("History", "\x1E\x1E\x1E/a.txt", "t", "",
                   "10\x1E"
                   "4\x1D"
                   "250\x1E"
                   "7\x1D"
                   "0") +
          bookLine("History", "\x1E\x1E /a.txt", "", ""),
      // An unknown section with empty lines right after its header.
      "[MINE]\n\n\nkey=1\n",
      // A delimiter with no name.
      "[DELIMITER]\n\n\n0x20\n100\n",
      // Book lines cut short, at the end of the data and before the next.
      "[BOOKS]\nI\n",
      "[BOOKS]\nNovels\x1E/a.txt\x1Dt\n" + bookLine("Novels", "/b.txt", "b", ""),
  };
  for (const std::string& text : cases) {
    Core first;
    first.read(text);
    const std::string written = first.write();
    Core second;
    second.read(written);
    EXPECT_EQ(second.write(), written) << text;
  }
}

TEST(SettingsFile, AHistoryLineAfterItsCategorysLineKeepsTheReadingState) {
  Core core;
  core.read(
      "[BOOKS]\nNovels\x1E/b.txt\x1D"
      "cut short\n" +
      bookLine("Novels", "/a.txt", "", "") +
      bookLine("History", "/a.txt", "", "",
               "10\x1E"
               "6\x1D"
               "250\x1E"
               "7\x1D"
               "0",
               "", "02.02.2024 10:11:12"));
  const TLibrary& lib = core.core.library();
  ASSERT_EQ(lib.count(), 2u);
  ASSERT_EQ(lib.at(1)->count(), 1u);
  EXPECT_EQ(lib.at(1)->at(0), lib.history()->at(0));
  EXPECT_EQ(lib.history()->at(0)->Position, 6);
}

// What the reader leaves unread is said, from memory and from a file alike:
// the bytes after a Ctrl-Z, and the setting a line without "=" swallows. A
// line without "=" never takes a section header into its key.
TEST(SettingsFile, WhatTheReaderLeavesUnreadIsSaid) {
  struct Case {
    const char* name;
    std::string text;
    SettingsReadResult::Status status;
    int rejected;
    const char* told;  // in the box, when not empty
    int minLength;
    std::size_t categories;
  };
  const Case cases[] = {
      {"bytes after a Ctrl-Z",
       "[OPTIONS]\nMinLength=5\n\x1A"
       "MinLength=6\n[CATEGORIES]\nNovels\n",
       SettingsReadResult::kCtrlZ, 0, "Ctrl-Z", 5, 1},
      {"a Ctrl-Z as the last byte", "[OPTIONS]\r\nMinLength=5\r\n\x1A",
       SettingsReadResult::kComplete, 0, "", 5, 1},
      {"a line without = before a setting", "[OPTIONS]\n; my note\nMinLength=5\nMaxLength=9\n",
       SettingsReadResult::kComplete, 1, "\"MinLength=...\" after it was not read", 2, 1},
      {"a line without = before a header",
       "[OPTIONS]\nMinLength=5\n; the end\n\n[CATEGORIES]\nNovels\n", SettingsReadResult::kComplete,
       0, "", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.write("ov.ini", c.text);
    for (const bool fromFile : {false, true}) {
      Core core;
      const SettingsReadResult r =
          fromFile ? core.core.ReadSettingsFile(path) : core.core.ReadSettingsData(c.text);
      EXPECT_EQ(r.status, c.status) << fromFile;
      EXPECT_EQ(r.rejected, c.rejected) << fromFile;
      EXPECT_EQ(core.core.settings.MinLength, c.minLength);
      EXPECT_EQ(core.core.library().count(), c.categories);
      if (*c.told) {
        ASSERT_EQ(core.dialogs.shown.size(), 1u);
        EXPECT_NE(core.dialogs.shown[0].text.find(c.told), std::string::npos)
            << core.dialogs.shown[0].text;
      } else {
        EXPECT_TRUE(core.dialogs.shown.empty());
      }
    }
  }
}

// The same file in two categories under two titles and comments of the
// user's, and in the history: the lines share one record, which keeps both
// titles and both comments; written and read again it stays as it is.
TEST(SettingsFile, ASharedRecordKeepsEveryTitleAndCommentTheUserGave) {
  const std::string earlier =
      "10\x1E"
      "3\x1D"
      "250\x1E"
      "7\x1D"
      "0";
  Core core;
  core.read("[BOOKS]\n" +
            bookLine("History", "/w.txt", "w", "Created: 01.02.2024", earlier, "",
                     "05.02.2024 10:00:00") +
            bookLine("Novels", "/w.txt", "War and Peace", "long") +
            bookLine("Russian", "/w.txt", "Voina i mir", "in Russian") +
            bookLine("Again", "/w.txt", "Voina i mir", "long"));
  const TLibrary& lib = core.core.library();
  ASSERT_EQ(lib.count(), 4u);
  const TBook* b = lib.history()->at(0);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(lib.at(i)->at(0), b);
  EXPECT_EQ(b->Title, "War and Peace | Voina i mir");
  EXPECT_EQ(b->Comment, "long | in Russian");
  EXPECT_EQ(b->LastOpened, (DateTime{2024, 2, 5, 10, 0, 0}));  // the history's state
  const std::string written = core.write();
  Core again;
  again.read(written);
  EXPECT_EQ(again.write(), written);
}

// A later date than bookLine's, and other reading numbers than its own.
const std::string later = "02.02.2024 10:11:12";
const std::string numbers6 =
    "10\x1E"
    "6\x1D"
    "250\x1E"
    "7\x1D"
    "0";

// A read into a history that holds records already (Load settings ...) and
// one into an empty history share records alike: the same lines meet, the
// same reading state and the same edited title and comment win.
TEST(SettingsFile, AHistoryHoldingRecordsJoinsTheLinesAsAnEmptyOne) {
  const std::string files[] = {
      // A category's line before the history's, the history's opened later.
      bookLine("Novels", "/a.txt", "Edited", "") +
          bookLine("History", "/a.txt", "", "Created: x", numbers6, "", later),
      // Two history lines of one file, the first one opened later.
      bookLine("History", "/a.txt", "", "Mine", numbers6, "KOI8-R", later) +
          bookLine("History", "/a.txt", "a", "Created: y") + bookLine("Poems", "/a.txt", "", ""),
      // Two categories' lines of one file and no history line: two records.
      bookLine("Novels", "/b.txt", "", "") + bookLine("Poems", "/b.txt", "", ""),
      // Equal dates: the first one read keeps its state.
      bookLine("History", "/c.txt", "", "") + bookLine("Novels", "/c.txt", "T", "", numbers6),
  };
  const std::string kept = bookLine("History", "/kept.txt", "Kept", "");
  for (const std::string& lines : files) {
    Core empty, holding;
    empty.read("[BOOKS]\n" + lines);
    holding.read("[BOOKS]\n" + kept);
    ASSERT_EQ(holding.core.library().history()->count(), 1u);
    holding.read("[BOOKS]\n" + lines);
    // The record that was there stands first; the rest is written alike.
    std::string written = holding.write();
    std::string keptLine = kept;
    keptLine.insert(keptLine.size() - 1, "\r");
    const std::size_t at = written.find(keptLine.substr(0, 20));
    ASSERT_NE(at, std::string::npos) << lines;
    written.erase(at, written.find('\n', at) + 1 - at);
    EXPECT_EQ(written, empty.write()) << lines;
  }
}

// A file read from disk shares a record between a history line and the
// lines that repeat it without making one for each: read into an empty
// history or into one holding records, it gives what its bytes give, the
// same records shared, and each list its own records.
TEST(SettingsFile, AFileReadFromDiskJoinsItsLinesAsItsBytesDo) {
  const std::string files[] = {
      // The history's line, then lines of two categories repeating it.
      bookLine("History", "/a.txt", "a", "Created: x") +
          bookLine("Novels", "/a.txt", "a", "Created: x") +
          bookLine("Poems", "/a.txt", "a", "Created: x"),
      // A repeat and a line that differs in one field only.
      bookLine("History", "/a.txt", "a", "") + bookLine("Novels", "/a.txt", "a", "") +
          bookLine("Poems", "/a.txt", "a", "", numbers6, "", later),
      // Two history lines of one file, the second one opened later, and a
      // repeat of the first.
      bookLine("History", "/a.txt", "A", "Mine") +
          bookLine("History", "/a.txt", "B", "", numbers6, "KOI8-R", later) +
          bookLine("Novels", "/a.txt", "A", "Mine"),
      // A line before the history's line it repeats, and one after it.
      bookLine("Novels", "/b.txt", "b", "") + bookLine("History", "/b.txt", "b", "") +
          bookLine("Poems", "/b.txt", "b", ""),
  };
  // Every record by the place it first stands at: the lists' sharing.
  const auto shape = [](const TLibrary& lib) {
    std::vector<std::pair<const TBook*, std::size_t>> seen;
    std::vector<std::size_t> out;
    for (const TCategory* c : lib.categories()) {
      for (const TBook* b : c->books()) {
        auto it =
            std::find_if(seen.begin(), seen.end(), [b](const auto& p) { return p.first == b; });
        if (it == seen.end()) it = seen.insert(seen.end(), {b, seen.size()});
        out.push_back(it->second);
      }
      out.push_back(SIZE_MAX);
    }
    return out;
  };
  const std::string kept = bookLine("History", "/kept.txt", "Kept", "");
  TempDir dir;
  const std::string path = dir.file("ov.ini");
  for (const std::string& lines : files) {
    const std::string text = "[BOOKS]\n" + lines;
    ASSERT_TRUE(ReplaceFileAtomically(path, text));
    for (const bool holding : {false, true}) {
      Core bytes, disk;
      if (holding) {
        bytes.read("[BOOKS]\n" + kept);
        disk.read("[BOOKS]\n" + kept);
      }
      ASSERT_TRUE(bytes.read(text).whole()) << lines;
      ASSERT_TRUE(disk.core.ReadSettingsFile(path).whole()) << lines;
      // No record a list holds was given back: new ones made now leave
      // them as they are.
      for (Core* c : {&bytes, &disk}) {
        for (int k = 0; k < 8; ++k) c->core.library().makeBook()->Title = "new";
      }
      EXPECT_EQ(disk.write(), bytes.write()) << lines << holding;
      EXPECT_EQ(shape(disk.core.library()), shape(bytes.core.library())) << lines << holding;
    }
  }
}

// The read at start-up takes the parse made ahead only while the file is the
// one it parsed.
TEST(SettingsFile, APrefetchedParseIsTakenWhileTheFileIsTheSame) {
  TempDir dir;
  const std::string path = dir.file("ov.ini");
  const std::string first = "[OPTIONS]\r\nSpeedMultiplier=480\r\n[BOOKS]\r\n" +
                            bookLine("Novels", "/a.txt", "A", "") +
                            bookLine("History", "/a.txt", "", "");
  EXPECT_TRUE(ReplaceFileAtomically(path, first));
  Core plain;
  ASSERT_TRUE(plain.core.ReadSettingsFile(path).whole());

  PrefetchSettingsFile(path, UserDateOrder());
  Core ahead;
  ASSERT_TRUE(ahead.core.ReadSettingsFile(path).whole());
  EXPECT_EQ(ahead.write(), plain.write());
  ASSERT_EQ(ahead.core.library().count(), 2u);
  EXPECT_EQ(ahead.core.library().at(1)->at(0), ahead.core.library().history()->at(0));

  // Replaced after the parse: the new file is read.
  PrefetchSettingsFile(path, UserDateOrder());
  EXPECT_TRUE(ReplaceFileAtomically(path, std::string("[OPTIONS]\r\nSpeedMultiplier=120\r\n")));
  Core replaced;
  replaced.core.ReadSettingsFile(path);
  EXPECT_EQ(replaced.core.settings.SpeedMultiplier, 120);

  // Another file's parse is not taken, and is not left for a later read.
  const std::string other = dir.file("other.ini");
  EXPECT_TRUE(ReplaceFileAtomically(other, std::string("[OPTIONS]\r\nSpeedMultiplier=300\r\n")));
  PrefetchSettingsFile(other, UserDateOrder());
  Core elsewhere;
  elsewhere.core.ReadSettingsFile(path);
  EXPECT_EQ(elsewhere.core.settings.SpeedMultiplier, 120);
  EXPECT_TRUE(ReplaceFileAtomically(other, std::string("[OPTIONS]\r\nSpeedMultiplier=310\r\n")));
  Core afterwards;
  afterwards.core.ReadSettingsFile(other);
  EXPECT_EQ(afterwards.core.settings.SpeedMultiplier, 310);
}

// The localizer takes the stored language from the thread reading ahead, as
// a read of the file would find it, before that thread's parse is done; the
// read then still takes the parse. Another file, or a file changed since,
// gives it nothing, and it reads the file itself.
TEST(SettingsFile, APrefetchGivesTheStoredLanguageAndStaysForTheRead) {
  TempDir dir;
  const std::string path = dir.file("ov.ini");
  ASSERT_TRUE(ReplaceFileAtomically(path, std::string("[OPTIONS]\r\nSpeedMultiplier=480\r\n"
                                                      "[LOCALE]\r\nLocaleID=1049\r\n")));
  EXPECT_EQ(PrefetchedLocaleId(path), std::nullopt);  // none started
  PrefetchSettingsFile(path, UserDateOrder());
  EXPECT_EQ(PrefetchedLocaleId(dir.file("other.ini")), std::nullopt);
  EXPECT_EQ(PrefetchedLocaleId(path), std::optional<std::optional<std::int32_t>>(1049));
  EXPECT_EQ(PrefetchedLocaleId(path), std::optional<std::optional<std::int32_t>>(1049));
  // The read takes that parse: the file replaced now is not read.
  ASSERT_TRUE(ReplaceFileAtomically(path, std::string("[OPTIONS]\r\nSpeedMultiplier=480\r\n")));
  Core changed;
  changed.core.ReadSettingsFile(path);
  EXPECT_EQ(changed.core.settings.SpeedMultiplier, 480);
  // Taken: nothing is left to ask.
  EXPECT_EQ(PrefetchedLocaleId(path), std::nullopt);

  // A file that names no language: known to name none.
  PrefetchSettingsFile(path, UserDateOrder());
  EXPECT_EQ(PrefetchedLocaleId(path), std::make_optional(std::optional<std::int32_t>()));
  Core none;
  none.core.ReadSettingsFile(path);

  // Changed while the thread runs: never what the file held before
  // (nothing when the thread saw the old file, the new file's choice when it
  // ran after the change), and the read reads the file.
  ASSERT_TRUE(ReplaceFileAtomically(path, std::string("[OPTIONS]\r\nSpeedMultiplier=480\r\n"
                                                      "[LOCALE]\r\nLocaleID=1049\r\n")));
  PrefetchSettingsFile(path, UserDateOrder());
  ASSERT_TRUE(ReplaceFileAtomically(path, std::string("[OPTIONS]\r\nSpeedMultiplier=120\r\n"
                                                      "[LOCALE]\r\nLocaleID=1033\r\n")));
  const auto late = PrefetchedLocaleId(path);
  if (late) {
    EXPECT_EQ(*late, std::optional<std::int32_t>(1033));
  }
  Core replaced;
  replaced.core.ReadSettingsFile(path);
  EXPECT_EQ(replaced.core.settings.SpeedMultiplier, 120);

  // A field too long ends the settings reading; the language choice after it
  // is found as a read of the file finds it, and the parse stops there.
  ASSERT_TRUE(ReplaceFileAtomically(path, "[CATEGORIES]\r\n" +
                                              std::string(kSettingsFieldLimit + 10, 'x') +
                                              "\r\n[LOCALE]\r\nLocaleID=1049\r\n"));
  PrefetchSettingsFile(path, UserDateOrder());
  EXPECT_EQ(PrefetchedLocaleId(path), std::optional<std::optional<std::int32_t>>(
                                          ProfileIntegerOfFile(path, kLocaleSection, kLocaleKey)));
  Core cut;
  EXPECT_EQ(cut.core.ReadSettingsFile(path).status, SettingsReadResult::kFieldTooLong);
}

TEST(SettingsFile, ARejectedNumberCostsThatValueAlone) {
  for (const std::string bad : {"abc", "", "2147483648", "0x100000000", "5 ", "--1", "2junk"}) {
    Core core;
    const auto r = core.read("[OPTIONS]\nMinLength=5\nMaxLength=" + bad +
                             "\nFontSize=40\n[CATEGORIES]\nLater\n");
    EXPECT_EQ(r.status, SettingsReadResult::kComplete) << bad;
    EXPECT_EQ(r.rejected, 1) << bad;
    EXPECT_EQ(r.error, "'" + bad + "' is not a valid integer value");
    EXPECT_EQ(core.core.settings.MinLength, 5);
    EXPECT_EQ(core.core.settings.MaxLength, 30);
    EXPECT_EQ(core.core.settings.FontSize, 40);
    EXPECT_EQ(core.core.library().count(), 2u);
    // One box tells of it.
    ASSERT_EQ(core.dialogs.messages.size(), 1u);
    EXPECT_EQ(core.dialogs.messages[0].text.rfind(r.error, 0), 0u);
  }
  Core edge;
  edge.read("[OPTIONS]\nMinLength=-2147483648\nMaxLength=0xFFFFFFFF\n");
  EXPECT_EQ(edge.core.settings.MinLength, INT32_MIN);
  EXPECT_EQ(edge.core.settings.MaxLength, -1);
}

TEST(SettingsFile, BookLines) {
  Core core;
  const std::string data = "[BOOKS]\n" + bookLine("History", "/a.txt", "first", "c1") +
                           bookLine("History", "/a.txt", "", "",
                                    "11\x1E"
                                    "4\x1D"
                                    "300\x1E"
                                    "8\x1D"
                                    "1") +
                           bookLine("Novels", "/a.txt", "", "",
                                    "11\x1E"
                                    "4\x1D"
                                    "300\x1E"
                                    "8\x1D"
                                    "1") +
                           bookLine("Novels", "/n.txt", "n", "") + bookLine("", "/x.txt", "x", "") +
                           bookLine("Lost", "/y.txt", "y", "");
  ASSERT_EQ(core.read(data).status, SettingsReadResult::kComplete);
  ReaderCore& c = core.core;
  TCategory* h = c.library().history();
  // Two history lines of one file are one record standing twice. Opened at
  // the same time, the first line (the history's most recent) keeps its
  // reading state, and the title the other line lacks stays.
  ASSERT_EQ(h->count(), 2u);
  EXPECT_EQ(h->at(0), h->at(1));
  EXPECT_EQ(h->at(0)->Title, "first");
  EXPECT_EQ(h->at(0)->Position, 3);
  EXPECT_EQ(h->at(0)->Read, 0);
  // A category that [CATEGORIES] did not list is made; a line with no
  // category name costs that line only.
  ASSERT_EQ(c.library().count(), 3u);
  EXPECT_EQ(c.library().at(1)->at(0), h->at(0));
  EXPECT_EQ(c.library().at(1)->count(), 2u);
  ASSERT_EQ(c.library().at(2)->Name, "Lost");
  EXPECT_EQ(c.library().at(2)->at(0)->Title, "y");
}

TEST(SettingsFile, ABadBookValueCostsThatValueAlone) {
  Core core;
  const auto r = core.read("[BOOKS]\n" + bookLine("History", "/a.txt", "a", "") +
                           bookLine("History", "/b.txt", "b", "",
                                    "1\x1E"
                                    "x\x1D"
                                    "250\x1E"
                                    "0\x1D"
                                    "0",
                                    "", "31.02.2024") +
                           bookLine("History", "/c.txt", "c", ""));
  EXPECT_EQ(r.status, SettingsReadResult::kComplete);
  EXPECT_EQ(r.rejected, 2);
  EXPECT_EQ(r.error, "'x' is not a valid integer value");
  ASSERT_EQ(core.core.library().history()->count(), 3u);
  const TBook* b = core.core.library().history()->at(1);
  EXPECT_EQ(b->Position, 0);
  EXPECT_EQ(b->Speed, 250);
  EXPECT_EQ(b->LastOpened, DateTime{});
}

TEST(SettingsFile, PlaylistLines) {
  Core core;
  auto r = core.read(
      "[PLAYLIST]\n/m/a.mp3;100;258;5000\n/m/d.mp3;1;1;\n/m/e;f.mp3;1;1;1\nno song\n/m/g;1;2;3\n");
  EXPECT_EQ(r.status, SettingsReadResult::kComplete);
  EXPECT_EQ(r.rejected, 1);  // the empty length
  const auto& songs = core.core.playlist().songs;
  ASSERT_EQ(songs.size(), 4u);
  EXPECT_EQ(songs[0].PlayTimes, 2);  // the low eight bits of 258
  EXPECT_EQ(songs[0].FileSize, 100);
  EXPECT_EQ(songs[0].Length, 5000);
  EXPECT_EQ(songs[1].Length, 0);
  // The numbers are taken from the end of the line: a path may hold ";".
  EXPECT_EQ(songs[2].FileName, "/m/e;f.mp3");
  // A line that is no song costs that line alone.
  EXPECT_EQ(songs[3].FileName, "/m/g");
}

TEST(SettingsFile, DelimiterBlocks) {
  Core core;
  const auto r = core.read(
      "[DELIMITER]\nDASH\n0x2D\n50\n\n[DELIMITER]\nDEC\n44\n60\n"
      "[DELIMITER]\nJUNK\nzz\n70\n[DELIMITER]\nBAD\n0x2E\nslow\n");
  EXPECT_EQ(r.rejected, 1);
  const auto& d = core.core.delimiters();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].code, '-');
  EXPECT_EQ(d[0].delay, 50);
  EXPECT_EQ(d[1].code, ',');
  EXPECT_EQ(d[2].code, 0);
  EXPECT_EQ(d[2].delay, 70);
  // Name and code are stored before the delay is rejected.
  EXPECT_EQ(d[3].name, "BAD");
  EXPECT_EQ(d[3].code, '.');
  EXPECT_EQ(d[3].delay, 100);
}

TEST(SettingsFile, AFieldPastTheLimitEndsTheReading) {
  Core core;
  const std::string longest(kSettingsFieldLimit, 'n');
  core.read("[CATEGORIES]\n" + longest + "\nSecond\n");
  ASSERT_EQ(core.core.library().count(), 3u);
  EXPECT_EQ(core.core.library().at(1)->Name, longest);
  Core longer;
  const auto r =
      longer.read("[CATEGORIES]\nFirst\n" + std::string(kSettingsFieldLimit + 1, 'n') + "\nLast\n");
  EXPECT_EQ(r.status, SettingsReadResult::kFieldTooLong);
  EXPECT_EQ(longer.core.library().count(), 2u);
}

TEST(SettingsFile, AFileReadsAsItsBytesDo) {
  // A file is taken a window at a time; it must read as the same bytes handed
  // over whole, wherever a field, a run of carriage returns or a Ctrl-Z falls
  // against the windows' edges.
  std::string books;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    books += bookLine(i % 2 ? "Novels" : "History", "/books/" + n + ".txt", "title " + n,
                      "Created: 01.02.2024 10:11:12");
    books.insert(books.end() - 1, '\r');
  }
  struct Case {
    const char* name;
    std::string middle;  // stands after the first 1 500 books
  };
  const Case cases[] = {
      {"plain", ""},
      {"a 999-byte title", bookLine("Novels", "/long.txt", std::string(999, 't'), "c")},
      {"a 1000-byte title ends the reading",
       bookLine("Novels", "/long.txt", std::string(1000, 't'), "c")},
      {"carriage returns longer than a window", std::string(70000, '\r')},
      {"a Ctrl-Z", "\x1A"},
  };
  const std::size_t half = books.find("/books/1500.txt") - 8;
  TempDir dir;
  for (const Case& c : cases) {
    for (const std::size_t shift : {0u, 1u, 999u, 40000u}) {
      const std::string bytes = "[OPTIONS]\r\nComment=;" + std::string(shift, 'x') +
                                "\r\nMinLength=5\r\n[CATEGORIES]\r\nNovels\r\n[BOOKS]\r\n" +
                                books.substr(0, half) + c.middle + books.substr(half) +
                                "[OPTIONS]\r\nMaxLength=30\r\n";
      Core whole;
      const auto expected = whole.read(bytes);
      Core file;
      const auto got = file.core.ReadSettingsFile(dir.write("ov.ini", bytes));
      EXPECT_EQ(got.status, expected.status) << c.name << ", shift " << shift;
      EXPECT_EQ(got.error, expected.error) << c.name << ", shift " << shift;
      EXPECT_EQ(file.write(), whole.write()) << c.name << ", shift " << shift;
    }
  }
}

TEST(SettingsFile, AnyBytesNeverCrashAndKeepWhatCameBeforeTheFault) {
  Core seed;
  seed.core.delimiters().push_back({"SPACE", ' ', 32, 90});
  TBook* b = seed.core.library().makeBook();
  b->FileName = "/a.txt";
  b->LastOpened = DateTime{2024, 1, 2, 3, 4, 5};
  seed.core.library().history()->append(b);
  seed.core.library().appendCategory("C")->append(b);
  seed.core.playlist().Append(MakeSong("/s.mp3"), "s.mp3");
  const std::string good = seed.write();

  // Cut anywhere: everything before the cut is read.
  const std::size_t books = good.find("[BOOKS]");
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    Core core;
    core.read(good.substr(0, cut));
    if (cut > books) {
      EXPECT_GE(core.core.library().count(), 2u) << cut;
      EXPECT_EQ(core.core.delimiters().size(), 1u) << cut;
    }
  }

  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string data = good;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !data.empty(); ++e) {
      const std::size_t at = rng() % data.size();
      switch (rng() % 4) {
        case 0:
          data[at] = static_cast<char>(rng() % 256);
          break;
        case 1:
          data.erase(at, rng() % 40);
          break;
        case 2:
          data.insert(at, std::string(rng() % 3000, static_cast<char>(rng() % 256)));
          break;
        default:
          data.resize(at);
          break;
      }
    }
    Core once;
    once.read(data);
    once.write();
  }
  Core huge;
  huge.read(std::string("[OPTIONS]\n") + std::string(1 << 20, 'x') + std::string(50, '\0'));
  EXPECT_EQ(huge.core.settings.MinLength, 2);
}

TEST(SettingsFile, WriteReplacesAtomicallyAndReportsAFailureOnce) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  EXPECT_TRUE(core.WriteSettingsFile());
  const std::string path = core.settingsPath();
  const std::string before = test::ReadAll(path);
  ASSERT_NE(before.find("[OPTIONS]\r\nLanguage="), std::string::npos);

  // A folder in the way of the rename: the write fails, nothing half-written
  // is left, and the first failure alone is reported.
  const std::string blocked = dir.file("blocked");
  std::filesystem::create_directories(blocked + "/inside");
  EXPECT_FALSE(core.WriteSettingsFile(blocked));
  EXPECT_FALSE(core.WriteSettingsFile(blocked));
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(core.WriteSettingsFile(path));
  EXPECT_FALSE(core.WriteSettingsFile(blocked));
  EXPECT_EQ(dialogs.shown.size(), 2u);
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2u);  // ov.ini and the folder, no temporary left over

  // SaveOptions off: nothing is written at all.
  core.ApplyOption(OptionKey::SaveOptions, 0);
  core.ApplyOption(OptionKey::MinLength, 9);
  core.Pause();
  EXPECT_EQ(test::ReadAll(path), before);
}

TEST(SettingsFile, AFileReadInPartIsKeptBesideTheNextOne) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  const std::string original = "[OPTIONS]\r\nSpeedMultiplier=2junk\r\n[BOOKS]\r\n" +
                               bookLine("History", "/a.txt", "a", "") +
                               bookLine("Novels", "/n.txt", "n", "");
  const std::string path = dir.write("ov.ini", original);
  core.ReadSettingsFile(path);
  // The library is all there; the bad value kept its default.
  EXPECT_EQ(core.library().count(), 2u);
  EXPECT_EQ(core.settings.SpeedMultiplier, 250);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("'2junk' is not a valid integer value"),
            std::string::npos);
  EXPECT_NE(dialogs.messages[0].text.find(path + ".bak"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));  // nothing is written at reading
  ASSERT_TRUE(core.WriteSettingsFile(path));
  EXPECT_EQ(test::ReadAll(path + ".bak"), original);
  EXPECT_NE(test::ReadAll(path).find("/n.txt"), std::string::npos);
  // Once kept, the copy is not written over by later saves.
  ASSERT_TRUE(core.WriteSettingsFile(path));
  EXPECT_EQ(test::ReadAll(path + ".bak"), original);
  // A file read whole leaves no copy.
  TempDir clean;
  ReaderCore other(dialogs, clean.path());
  other.ReadSettingsFile(clean.write("ov.ini", "[OPTIONS]\r\nMinLength=3\r\n"));
  ASSERT_TRUE(other.WriteSettingsFile(other.settingsPath()));
  EXPECT_FALSE(std::filesystem::exists(other.settingsPath() + ".bak"));
}

TEST(SettingsFile, AFileIsNotWrittenOverWhileItsCopyCannotBeMade) {
  struct Case {
    const char* name;
    std::function<void(const std::string&bak, test::FaultyFileSystem&)> block, unblock;
  };
  const Case cases[] = {
      {"an old copy made read-only",
       [](const std::string& bak, test::FaultyFileSystem&) {
         std::ofstream(bak, std::ios::binary) << "old";
         std::filesystem::permissions(bak, std::filesystem::perms::owner_read);
       },
       [](const std::string& bak, test::FaultyFileSystem&) {
         std::filesystem::permissions(bak, std::filesystem::perms::owner_all);
       }},
      {"a folder of that name",
       [](const std::string& bak, test::FaultyFileSystem&) {
         std::filesystem::create_directories(bak + "/inside");
       },
       [](const std::string& bak, test::FaultyFileSystem&) { std::filesystem::remove_all(bak); }},
      {"a full disk",
       [](const std::string&, test::FaultyFileSystem& files) {
         files.FailAt(test::FaultyFileSystem::Step::kWrite, ENOSPC);
       },
       [](const std::string&, test::FaultyFileSystem& files) { files.Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptedDialogs dialogs;
    test::FaultyFileSystem files;
    ReaderCore core(dialogs, dir.path(), &files);
    core.InstallRules();
    const std::string original = "[OPTIONS]\r\nMinLength=x\r\n[BOOKS]\r\n" +
                                 bookLine("History", "/a.txt", "a", "") +
                                 bookLine("Novels", "/n.txt", "n", "");
    const std::string path = dir.write("ov.ini", original);
    core.ReadSettingsFile(path);
    c.block(path + ".bak", files);
    // Neither the first save nor a later one writes over the file; the
    // reason is said once.
    EXPECT_FALSE(core.WriteSettingsFile(path));
    EXPECT_FALSE(core.WriteSettingsFile(path));
    EXPECT_EQ(test::ReadAll(path), original);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.find(path + ".bak cannot be written"), std::string::npos)
        << dialogs.messages[1].text;
    EXPECT_NE(dialogs.messages[1].text.find("not saved"), std::string::npos);
    // Once the copy can be made, the next save makes it and then writes.
    c.unblock(path + ".bak", files);
    EXPECT_TRUE(core.WriteSettingsFile(path));
    EXPECT_EQ(test::ReadAll(path + ".bak"), original);
    EXPECT_NE(test::ReadAll(path), original);
  }
}

TEST(SettingsFile, ALineWithoutEndIsCutAtTheFieldLimitAndSoIsTheCopy) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  const std::string head = "[OPTIONS]\r\nMinLength=3\r\n\r\n\r\n[BOOKS]\r\n" +
                           bookLine("Novels", "/n.txt", "n", "") + "\r\r";
  // A tail of 1 MiB without a line end, carriage returns in it.
  std::string tail;
  while (tail.size() < (1u << 20)) tail += "tail\r";
  const std::string path = dir.write("ov.ini", head + tail);
  EXPECT_EQ(core.ReadSettingsFile(path).status, SettingsReadResult::kFieldTooLong);
  EXPECT_EQ(core.settings.MinLength, 3);
  EXPECT_EQ(core.library().count(), 2u);
  ASSERT_TRUE(core.WriteSettingsFile(path));
  // The copy holds what was read: the head, and the tail up to the limit.
  const std::string bak = test::ReadAll(path + ".bak");
  std::string kept = bak.substr(std::min(bak.size(), head.size()));
  EXPECT_EQ(bak.substr(0, head.size()), head);
  EXPECT_EQ(kept, tail.substr(0, kept.size()));
  std::erase(kept, '\r');
  EXPECT_EQ(kept.size(), kSettingsFieldLimit);
}

TEST(SettingsFile, MissingFileIsReportedAndChangesNothing) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  EXPECT_EQ(core.ReadSettingsFile(dir.file("none.ini")).status, SettingsReadResult::kMissing);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "Orvandelle :: Error");
  EXPECT_EQ(dialogs.shown[0].text, "Cannot open config file");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(SettingsFile, HandMadeFixtureReadsAsTheProgramReadsIt) {
  Core c;
  ASSERT_EQ(c.core.ReadSettingsFile(std::string(ORV_FIXTURES_DIR) + "/settings/quirks.ini").status,
            SettingsReadResult::kComplete);
  const ReaderSettings& s = c.core.settings;
  EXPECT_EQ(s.Language, "russian.data");
  EXPECT_EQ(s.SpeedMultiplier, 420);
  EXPECT_EQ(s.MinLength, 2);   // a blank before the key
  EXPECT_EQ(s.MaxLength, 30);  // a value beginning with ";"
  EXPECT_TRUE(s.PrevNext);
  EXPECT_EQ(s.FontColor, 255);
  EXPECT_EQ(s.FontSize, 28);
  EXPECT_EQ(s.TimesRun, 0);  // joined to the line without "="
  EXPECT_TRUE(s.ShowClock);  // after two empty lines
  EXPECT_FALSE(s.ShowHint);
  EXPECT_EQ(s.SpeedUnit, -1);
  EXPECT_EQ(s.ExclusionTags, (std::vector<std::string>{"STYLE", "", "NOSCRIPT"}));
  ASSERT_EQ(c.core.delimiters().size(), 3u);
  const TLibrary& lib = c.core.library();
  ASSERT_EQ(lib.count(), 4u);
  EXPECT_EQ(lib.at(3)->Name, "Essays");
  ASSERT_EQ(lib.history()->count(), 3u);
  EXPECT_EQ(lib.history()->at(0), lib.history()->at(1));
  EXPECT_EQ(lib.at(1)->at(0), lib.history()->at(0));
  EXPECT_EQ(lib.history()->at(0)->Title, "War and Peace");
  EXPECT_EQ(lib.history()->at(2)->LastOpened, (DateTime{2024, 3, 5, 19, 8, 9}));
  EXPECT_EQ(lib.at(1)->at(1)->Comment.size(), 998u);
  // The song with no length keeps its default length, and the reading goes on.
  EXPECT_EQ(c.core.playlist().songs.size(), 4u);
}

}  // namespace
}  // namespace orv
