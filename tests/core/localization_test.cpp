// Language files, the locale rules, the stored language choice and what a
// translation does to the messages and labels.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/text_mode.h"
#include "localization/language_file.h"
#include "localization/locale_table.h"
#include "localization/localizer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

// Binary mode keeps the carriage returns, so callers can compare line ends byte for byte. A file
// that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LanguageFileEscapes, ReplaceControlChars) {
  const std::pair<std::string, std::string> cases[] = {
      {"Line one||Line two", "Line one\r\nLine two"},
      {"a||b||c", "a\r\nb\r\nc"},
      {"|||", "\r\n|"},
      {"^I^i", "\t\t"},
      {"^M^J", "\r\n"},
      {"||^J", "\r\n\n"},
      {"^[^\\^]^^^_", "\x1b\x1c\x1d\x1e\x1f"},
      {"^^I", "\x1eI"},  // the search goes on after the character made
      {"trailing ^", "trailing ^"},
      {"^", "^"},
      {"^1 ^| ^a", "^1 ^| \x01"},
      {"^ ", "^ "},
      {std::string("^@x"), std::string("\0x", 2)},
      {"caf\xC3\xA9^", "caf\xC3\xA9^"},
  };
  for (const auto& [in, out] : cases) {
    // The function edits its argument in place, so it works on a copy and the input stays
    // available for the failure message.
    std::string text = in;
    ReplaceControlChars(text);
    EXPECT_EQ(text, out) << in;
  }
}

// A property path is taken apart one step at a time: the text before the first dot goes to the
// second argument and the remainder stays in the first, both trimmed. Label13.Font.Name gives
// Label13 and leaves Font.Name for a further call.
TEST(LanguageFileEscapes, GetFirstPartSplitsAndTrims) {
  const struct {
    const char* path;
    const char* first;
    const char* rest;
  } cases[] = {
      {"Caption", "Caption", ""},
      {" StartButton . Font.Color ", "StartButton", "Font.Color"},
      {"Label13.Font.Name", "Label13", "Font.Name"},
      {".Caption", "", "Caption"},
      {"a.", "a", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The "x" shows that an empty first part is really written and not just left alone.
    std::string path = c.path, first = "x";
    GetFirstPart(path, first);
    EXPECT_EQ(first, c.first) << c.path;
    EXPECT_EQ(path, c.rest) << c.path;
  }
}

TEST(LanguageFileReader, SectionsAndKeysWithoutCaseValuesTrimmed) {
  const LanguageFile f = LanguageFile::Parse(
      "Key=before any section\r\n"
      "[MainForm]\r\n"
      "  StartButton.Caption  =   Go   \r\n"
      "; a comment\r\n"
      "StartButton.Hint=[ENTER] = start\n"
      "NoEquals\n"
      "STARTBUTTON.CAPTION=second\n"
      "Empty=\n"
      "Quoted= ' two blanks  ' \n"
      "Half=\"open\n"
      "[ optionsform ]\n"
      "SpeedUnitCombo.Items=a||b\n"
      "[MAINFORM]\n"
      "Caption=a second MainForm\n",
      1252);
  // Of two keys that differ only in case the first in the file wins, so "second" is not seen.
  EXPECT_EQ(f.Value("mainform", "startbutton.caption"), "Go");
  EXPECT_EQ(f.Value("MainForm", "StartButton.Hint"), "[ENTER] = start");
  // A key with nothing after the equals sign is present with an empty value, which is not the same
  // as the missing value the EXPECT_FALSE lines look for.
  EXPECT_EQ(f.Value("MainForm", "Empty"), "");
  // Blanks outside the quotes are trimmed, then one enclosing pair is removed, so quoting is how a
  // value keeps blanks at its ends. A lone opening quote is ordinary text.
  EXPECT_EQ(f.Value("MainForm", "Quoted"), " two blanks  ");
  EXPECT_EQ(f.Value("MainForm", "Half"), "\"open");
  EXPECT_FALSE(f.Value("MainForm", "Caption"));  // the first section of a name counts
  EXPECT_FALSE(f.Value("MainForm", "Key"));
  EXPECT_EQ(f.Value("OptionsForm", "SpeedUnitCombo.Items"), "a||b");
  // The keys come in file order with their own spelling, repeated ones included. Comment lines and
  // lines without an equals sign are left out.
  EXPECT_EQ(f.SectionKeys("MainForm"),
            (std::vector<std::string>{"StartButton.Caption", "StartButton.Hint",
                                      "STARTBUTTON.CAPTION", "Empty", "Quoted", "Half"}));
  EXPECT_TRUE(f.SectionKeys("HelpForm").empty());
}

// The suffix of the file name chooses the code page the bytes are converted from, and a UTF-8 byte
// order mark overrides it. Values come out as UTF-8 either way.
TEST(LanguageFileReader, CodePageOfTheNameOrUtf8) {
  // "Старт" in Windows-1251, and as UTF-8.
  const std::string cp1251 = "[MainForm]\nStartButton.Caption=\xD1\xF2\xE0\xF0\xF2\n";
  const std::string utf8 = "\xD0\xA1\xD1\x82\xD0\xB0\xD1\x80\xD1\x82";
  TempDir dir;
  const auto ru = LanguageFile::Read(dir.write("orvandelle_RU.lng", cp1251));
  ASSERT_TRUE(ru);
  EXPECT_EQ(ru->Value("MainForm", "StartButton.Caption"), utf8);
  const auto bom = LanguageFile::Read(
      dir.write("orvandelle_RUS.lng", "\xEF\xBB\xBF[MainForm]\nStartButton.Caption=" + utf8));
  EXPECT_EQ(bom->Value("MainForm", "StartButton.Caption"), utf8);
  // In a Western file the same bytes are Western letters.
  const auto en = LanguageFile::Read(dir.write("orvandelle_ENU.lng", cp1251));
  EXPECT_EQ(en->Value("MainForm", "StartButton.Caption"),
            "\xC3\x91\xC3\xB2\xC3\xA0\xC3\xB0\xC3\xB2");
  // Only the name is looked at here, in any case and with or without a folder. A name without a
  // language suffix falls back to 1252.
  EXPECT_EQ(LanguageFileCodePage("/x/orvandelle_RUS.lng"), 1251);
  EXPECT_EQ(LanguageFileCodePage("orvandelle_uk.lng"), 1251);
  EXPECT_EQ(LanguageFileCodePage("orvandelle_PL.lng"), 1250);
  EXPECT_EQ(LanguageFileCodePage("orvandelle.lng"), 1252);
  // A missing file and a folder both give no value, so callers must test the result before using
  // it.
  EXPECT_FALSE(LanguageFile::Read(dir.file("missing.lng")));
  EXPECT_FALSE(LanguageFile::Read(dir.path()));
}

TEST(LanguageFileReader, HostileBytesReadWithoutFault) {
  const std::string longKey(10000, 'K');
  const LanguageFile f = LanguageFile::Parse(
      "[MainForm\n" + longKey + "=v\n[\n]=\n[]\n=x\n\x00\xFF\xFE=\x81\n[Custom-Messages]\nReady",
      1251);
  // The header above lacks its closing bracket and still opens the section MainForm, and a key of
  // 10,000 characters is kept whole.
  EXPECT_EQ(f.Value("MainForm", longKey), "v");
  EXPECT_TRUE(f.SectionKeys("Custom-Messages").empty());  // a truncated last line has no "="
}

TEST(LanguageFileReader, ValueOverTheLimitIsSkipped) {
  // Cyrillic in Windows-1251 takes two bytes a letter in UTF-8: the limit
  // counts those.
  const std::string fits(kLanguageValueLimit, 'a');
  const std::string over(kLanguageValueLimit + 1, 'b');
  // Half the limit plus one letters are few enough by count, but at two bytes each they come to at
  // least one byte more than the limit.
  const std::string wide(kLanguageValueLimit / 2 + 1, '\xE0');
  const LanguageFile f =
      LanguageFile::Parse("[MainForm]\nA.Caption=\"" + fits + "\"\nB.Caption=" + over +
                              "\nC.Caption=" + wide + "\nB.Caption=b\n",
                          1251);
  EXPECT_EQ(f.Value("MainForm", "A.Caption"), fits);
  EXPECT_FALSE(f.Value("MainForm", "C.Caption"));
  // The line over the limit counts as missing: a later one of that key is taken.
  EXPECT_EQ(f.Value("MainForm", "B.Caption"), "b");
}

// The encoding after the dot is ignored, while a modifier can matter: sr_RS is Cyrillic Serbian
// and sr_RS@latin the Latin one. A language paired with a country that has no entry of its own
// takes the language's usual locale, as ru_UA gives 0x0419. C and POSIX mean US English, and an
// unknown language gives -1.
TEST(LocaleTable, PosixNamesToLocales) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"ru_RU.UTF-8", 0x0419},
      {"ru_UA.UTF-8", 0x0419},
      {"ru", 0x0419},
      {"en_GB.utf8", 0x0809},
      {"en_IN", 0x0409},
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"de_AT@euro", 0x0C07},
      {"sr_RS@latin", 0x081A},
      {"sr_RS.UTF-8", 0x0C1A},
      {"uk_UA.KOI8-U", 0x0422},
      {"xx_YY", -1},
      {"", -1},
      {"_RU", -1},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(LocaleIdForPosixName(name), id) << name;

  std::map<std::string, std::string> env = {{"LANG", "ru_RU.UTF-8"}};
  // Standing in for the process environment, this lets the test set variables without touching the
  // real ones. The map is captured by reference, so later changes to env are seen by the next
  // call.
  auto getenv = [&env](const char* n) -> const char* {
    const auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(UserDefaultLocaleId(getenv), 0x0419);
  // LC_ALL goes before LC_MESSAGES, and that before LANG, so each variable added here overrides
  // the ones set earlier.
  env["LC_MESSAGES"] = "de_DE.UTF-8";
  EXPECT_EQ(UserDefaultLocaleId(getenv), 0x0407);
  env["LC_ALL"] = "";  // set but empty: passed over
  EXPECT_EQ(UserDefaultLocaleId(getenv), 0x0407);
  env["LC_ALL"] = "fr_CA";
  EXPECT_EQ(UserDefaultLocaleId(getenv), 0x0C0C);
  EXPECT_EQ(UserDefaultLocaleId([](const char*) -> const char* { return nullptr; }), -1);
}

TEST(LocaleTable, TwoLetterFileServesEveryLocaleOfItsLanguage) {
  TempDir dir;
  const std::string base = dir.file("orvandelle");
  dir.write("orvandelle_EN.lng", "");
  dir.write("orvandelle_RUS.lng", "");
  dir.write("orvandelle_RU.lng", "");
  EXPECT_EQ(LocaleLanguageFile(base, 0x0809, RegularFileExists), base + "_EN.lng");
  // A file with the locale's own three-letter abbreviation is preferred. The Russian of Moldova,
  // 0x0819, has a different abbreviation from RUS and so falls back to the two-letter file, as
  // British English does above.
  EXPECT_EQ(LocaleLanguageFile(base, 0x0419, RegularFileExists), base + "_RUS.lng");
  EXPECT_EQ(LocaleLanguageFile(base, 0x0819, RegularFileExists), base + "_RU.lng");
  EXPECT_FALSE(LocaleLanguageFile(base, 0x0407, RegularFileExists));
  EXPECT_FALSE(LocaleLanguageFile(base, 12345, RegularFileExists));  // "*"
  EXPECT_EQ(LocaleAbbreviation(12345), "*");

  // The list holds the locales for which a file can be found, one entry for each even where
  // several share a file, and it is ordered by name. That puts US English at index 5.
  const std::vector<SupportedLocale> list = EnumerateLocales(base, RegularFileExists);
  std::vector<std::string> names;
  for (const auto& s : list) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"English (Australia)", "English (Canada)",
                                             "English (Ireland)", "English (New Zealand)",
                                             "English (United Kingdom)", "English (United States)",
                                             "Russian", "Russian (Moldova)"}));
  EXPECT_EQ(list[5].id, 0x0409);
}

// The text comes back with just one entry changed or added. New lines copy the line end in use, CR
// LF for an empty text. An existing key keeps its spelling and the blanks before its equals sign.
// A missing key goes after the section's last line with text, ahead of blank lines, and a missing
// section goes to the end.
TEST(ProfileText, SetValueInPlace) {
  const struct {
    const char* text;
    const char* out;
  } cases[] = {
      {"", "[LOCALE]\r\nLocaleID=1049\r\n"},
      {"[OPTIONS]\r\nA=1\r\n", "[OPTIONS]\r\nA=1\r\n[LOCALE]\r\nLocaleID=1049\r\n"},
      {"[OPTIONS]\nA=1", "[OPTIONS]\nA=1\n[LOCALE]\nLocaleID=1049\n"},
      {"[a]\r\n[locale]\r\nlocaleid = 7 \r\nX=y\r\n[b]\r\n",
       "[a]\r\n[locale]\r\nlocaleid =1049\r\nX=y\r\n[b]\r\n"},
      {"[LOCALE]\r\nX=y\r\n\r\n[B]\r\nK=v\r\n",
       "[LOCALE]\r\nX=y\r\nLocaleID=1049\r\n\r\n[B]\r\nK=v\r\n"},
      {"[LOCALE]", "[LOCALE]\nLocaleID=1049"},
      {"[LOCALE]\n", "[LOCALE]\nLocaleID=1049\n"},
      {"[A]\r\n[LOCALE]\r", "[A]\r\n[LOCALE]\r\nLocaleID=1049"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetProfileValue(c.text, "LOCALE", "LocaleID", "1049"), c.out) << c.text;
  }
  EXPECT_EQ(ProfileInteger("[Locale]\nLOCALEID=1049\n", "LOCALE", "LocaleID"), 1049);
  // A dollar sign marks hexadecimal: $419 is 1049. Stored -1 is a valid number and differs from no
  // value, which is what text, a number too large for 32 bits or a key in another section gives.
  EXPECT_EQ(ProfileInteger("[LOCALE]\nLocaleID=$419\n", "LOCALE", "LocaleID"), 0x419);
  EXPECT_EQ(ProfileInteger("[LOCALE]\nLocaleID=-1\n", "LOCALE", "LocaleID"), -1);
  EXPECT_FALSE(ProfileInteger("[LOCALE]\nLocaleID=ru\n", "LOCALE", "LocaleID"));
  EXPECT_FALSE(ProfileInteger("[LOCALE]\nLocaleID=99999999999\n", "LOCALE", "LocaleID"));
  EXPECT_FALSE(ProfileInteger("[OTHER]\nLocaleID=5\n", "LOCALE", "LocaleID"));
}

// The file is read a window at a time: an entry cut by a window's end, text
// mode's carriage returns and Ctrl-Z, and a last line without its line end
// read as in the whole text.
TEST(ProfileText, FileReadsAsTheWholeText) {
  TempDir dir;
  // The literal is split after \x1d because the A of "A book" is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  const std::string filler =
      "History\x1e/home/reader/books/a book.txt\x1d"
      "A book\r\n";
  std::vector<std::string> texts;
  // Each cut is the number of bytes of the tail that still fit in the first 65,536: none, the line
  // end and the opening bracket, everything up to the closing bracket, or the whole header line
  // and "Local" of the key.
  for (const std::size_t cut : {0, 3, 9, 17}) {
    std::string t = "[OPTIONS]\r\nA=1\r\n[BOOKS]\r\n";
    // The window is 64 KiB: the header or the entry straddles its end.
    while (t.size() < 65536 - cut) t += filler;
    // The loop usually overshoots, and this trims the text to the exact length that puts the
    // boundary where the cut wants it.
    t.resize(65536 - cut, 'x');
    t += "\r\n[LOCALE]\r\nLocaleID=1049\r\n[PLAYLIST]\r\nLocaleID=5\r\n";
    texts.push_back(t);
  }
  // Here a single line is longer than a whole window, and the entry after it has no line end.
  texts.push_back(std::string(70000, 'y') + "\n[LOCALE]\nLocaleID=$419");
  texts.push_back("[LOCALE]\r\nLocale\rID=7\r\n");
  texts.push_back("[OPTIONS]\r\nA=1\r\n\x1a[LOCALE]\r\nLocaleID=7\r\n");
  // The search has to stop at the next header, or it would take the 5 of the other section.
  texts.push_back("[LOCALE]\nX=1\n[OTHER]\nLocaleID=5\n");
  texts.push_back("");
  for (const std::string& t : texts) {
    std::string filtered = t;
    // The whole-text reader is given what text mode would deliver, since the file reader does that
    // filtering itself.
    TextModeFilter(filtered);
    const std::string path = dir.write("ov.ini", t);
    EXPECT_EQ(ProfileIntegerOfFile(path, "LOCALE", "LocaleID"),
              ProfileInteger(filtered, "LOCALE", "LocaleID"))
        << t.substr(t.size() > 80 ? t.size() - 80 : 0);
  }
  // The loop only compares two readers with each other, so fixed results are checked too. Index 2
  // is the cut of 9, index 5 has the stray carriage return, which is dropped from the key, and
  // index 6 has the Ctrl-Z that ends the text before the section.
  EXPECT_EQ(ProfileIntegerOfFile(dir.write("ov.ini", texts[2]), "LOCALE", "LocaleID"), 1049);
  EXPECT_EQ(ProfileIntegerOfFile(dir.write("ov.ini", texts[5]), "LOCALE", "LocaleID"), 7);
  EXPECT_FALSE(ProfileIntegerOfFile(dir.write("ov.ini", texts[6]), "LOCALE", "LocaleID"));
  EXPECT_FALSE(ProfileIntegerOfFile(dir.file("missing.ini"), "LOCALE", "LocaleID"));
  EXPECT_FALSE(ProfileIntegerOfFile(dir.path(), "LOCALE", "LocaleID"));
}

// The localizer runs on a temporary folder, with a counter in place of the real translation and a
// made-up LANG in place of the environment. Tests may change lang at any time, as it is read on
// each call.
struct LocalizerFixture : ::testing::Test {
  LocalizerFixture() : loc(dir.file("orvandelle")) {
    loc.IniPath = dir.file("ov.ini");
    loc.translateAll = [this] { ++translations; };
    loc.getenv = [this](const char* n) -> const char* {
      return std::string(n) == "LANG" ? lang.c_str() : nullptr;
    };
  }
  // dir must be declared before loc, because members are built in this order and loc is
  // constructed from a path in dir.
  TempDir dir;
  Localizer loc;
  int translations = 0;
  std::string lang = "ru_RU.UTF-8";
};

// The chosen locale and the current file are separate: a locale without a file sets LocaleID to -1
// but leaves the file and its messages in use. A translation runs when the file changes, not when
// only the locale does.
TEST_F(LocalizerFixture, LocaleWithoutFileKeepsTheCurrentFile) {
  const std::string ru = dir.write("orvandelle_RU.lng", "[Custom-Messages]\nReady=Gotovo\n");
  loc.SetLocaleID(0x0419);
  EXPECT_EQ(loc.LocaleID(), 0x0419);
  EXPECT_EQ(loc.LangFile(), ru);
  EXPECT_EQ(translations, 1);
  loc.SetLocaleID(0x0419);  // the same: nothing
  EXPECT_EQ(translations, 1);
  loc.SetLocaleID(0x0407);  // no German file
  EXPECT_EQ(loc.LocaleID(), -1);
  EXPECT_EQ(loc.LangFile(), ru);
  EXPECT_EQ(loc.TranslateMessage("Ready", "Ready"), "Gotovo");
  loc.SetLocaleID(0x0819);  // another Russian locale, the same file: no translation
  EXPECT_EQ(loc.LocaleID(), 0x0819);
  EXPECT_EQ(translations, 1);
  loc.SetLangFile(dir.file("orvandelle_XX.lng"));  // missing
  EXPECT_EQ(loc.LangFile(), ru);
}

TEST_F(LocalizerFixture, MessagesWithEscapesOrTheirDefaults) {
  EXPECT_EQ(loc.TranslateMessage("Ready", "Ready"), "Ready");  // no file yet
  dir.write("orvandelle_RU.lng",
            "[Custom-Messages]\nready=Two||lines^\nSound=\nOVError=^Ia\n[MainForm]\nPaused=x\n");
  // The fixture's LANG is Russian, so this picks the file just written.
  loc.FindLocaleDefaultFile();
  EXPECT_EQ(loc.TranslateMessage("Ready", "Ready"), "Two\r\nlines^");
  // An empty entry counts as a translation and replaces the default. Paused, below, gets its
  // default because it stands only in another section.
  EXPECT_EQ(loc.TranslateMessage("Sound", "default"), "");
  EXPECT_EQ(loc.TranslateMessage("OVError", "e"), "\ta");
  EXPECT_EQ(loc.TranslateMessage("Paused", "Paused"), "Paused");
  // Every lookup reads the file as it is now.
  dir.write("orvandelle_RU.lng", "[Custom-Messages]\nReady=Now\n");
  EXPECT_EQ(loc.TranslateMessage("Ready", "Ready"), "Now");
}

TEST_F(LocalizerFixture, LoadSettingsTakesTheStoredChoiceElseTheUserLocale) {
  dir.write("orvandelle_RU.lng", "");
  dir.write("orvandelle_EN.lng", "");
  loc.loading = true;
  // 2057 is 0x0809, British English, which is served by the two-letter English file. It differs
  // from the fixture's Russian LANG, so the result can only come from the stored choice.
  dir.write("ov.ini", "[OPTIONS]\r\nA=1\r\n[locale]\r\nLocaleID=2057\r\n");
  loc.LoadSettings();
  EXPECT_EQ(loc.LocaleID(), 2057);
  EXPECT_EQ(loc.LangFile(), dir.file("orvandelle_EN.lng"));
  EXPECT_EQ(translations, 0);  // still loading
  loc.loading = false;

  dir.write("ov.ini", "[OPTIONS]\r\nA=1\r\n");
  loc.LoadSettings();
  EXPECT_EQ(loc.LocaleID(), 0x0419);
  EXPECT_EQ(translations, 1);

  dir.write("ov.ini", "[LOCALE]\r\nLocaleID=12345\r\n");  // a locale nobody knows
  loc.LoadSettings();
  // The user's locale steps in only when nothing is stored. An unknown stored number gives -1
  // instead, and the file from the previous step stays.
  EXPECT_EQ(loc.LocaleID(), -1);
  EXPECT_EQ(loc.LangFile(), dir.file("orvandelle_RU.lng"));
}

TEST_F(LocalizerFixture, SaveSettingsUpdatesOnlyTheLocaleSection) {
  dir.write("orvandelle_RU.lng", "");
  const std::string before =
      "[OPTIONS]\r\nSpeedMultiplier=250\r\n[LOCALE]\r\nLocaleID=1033\r\n[PLAYLIST]\r\n\r\n";
  dir.write("ov.ini", before);
  loc.SetLocaleID(0x0419);
  ASSERT_TRUE(loc.SaveSettings());
  // Just the number changes, from 1033 to 1049. The neighbouring sections, down to the empty line
  // at the end, must survive byte for byte.
  EXPECT_EQ(readAll(dir.file("ov.ini")),
            "[OPTIONS]\r\nSpeedMultiplier=250\r\n[LOCALE]\r\nLocaleID=1049\r\n[PLAYLIST]\r\n\r\n");

  loc.IniPath = dir.file("other.ini");  // "Save settings ..." to a new file
  ASSERT_TRUE(loc.SaveSettings());
  EXPECT_EQ(readAll(loc.IniPath), "[LOCALE]\r\nLocaleID=1049\r\n");
  loc.IniPath = dir.path();  // a folder: nothing written, nothing thrown
  EXPECT_FALSE(loc.SaveSettings());
}

// The core writes the settings text as a whole, yet it has to carry along sections it does not
// know, such as OTHER, and put the localizer's present choice into LOCALE.
TEST(ReaderCoreLocale, SettingsWriteKeepsTheLocaleSectionCurrent) {
  TempDir dir;
  dir.write("orvandelle_RU.lng", "");
  dir.write("orvandelle_EN.lng", "");
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  dir.write("ov.ini",
            "[OPTIONS]\r\nMinLength=3\r\n[LOCALE]\r\nLocaleID=1049\r\n[OTHER]\r\nK=v\r\n");
  core.ReadSettingsFile(dir.file("ov.ini"));
  std::string written = core.FormatSettings();
  EXPECT_NE(written.find("\r\n[LOCALE]\r\nLocaleID=1049\r\n[OTHER]\r\nK=v\r\n"), std::string::npos)
      << written;

  core.localizer().SetLocaleID(0x0409);  // the user picks English
  written = core.FormatSettings();
  EXPECT_NE(written.find("\r\n[LOCALE]\r\nLocaleID=1033\r\n[OTHER]\r\nK=v\r\n"), std::string::npos)
      << written;
  // Reading the file again (Load settings) keeps the choice made since.
  core.ReadSettingsFile(dir.file("ov.ini"));
  written = core.FormatSettings();
  EXPECT_NE(written.find("LocaleID=1033"), std::string::npos);
  EXPECT_EQ(written.find("LocaleID=1049"), std::string::npos);
  // Two carriage returns in a row would mean that the line ends of the kept sections grew when the
  // text was read and written again.
  EXPECT_EQ(written.find("\r\r"), std::string::npos);
}

// A category whose name starts like the section ("[Locale] old books", in
// any case) is no section: the stored choice is read from the real one, and
// saving the choice changes that one alone, so no category appears.
TEST_F(LocalizerFixture, ACategoryNamedLikeTheSectionIsNoSection) {
  dir.write("orvandelle_RU.lng", "");
  dir.write("orvandelle_EN.lng", "");
  ScriptedDialogs dialogs;
  {
    // This core only produces the file and is gone before the localizer changes it. A second core
    // then reads the result, so the check covers what is really on disk.
    ReaderCore core(dialogs, dir.path());
    core.InstallRules();
    core.library().appendCategory("[Locale] old books");
    core.library().appendCategory("[LOCALE]x");
    core.localizer().SetLocaleID(0x0419);
    ASSERT_TRUE(core.WriteSettingsFile(dir.file("ov.ini")));
  }
  lang = "en_US.UTF-8";  // what a lost choice would fall back to
  loc.LoadSettings();
  EXPECT_EQ(loc.LocaleID(), 0x0419);
  loc.SetLocaleID(0x0409);
  ASSERT_TRUE(loc.SaveSettings());
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  core.ReadSettingsFile(dir.file("ov.ini"));
  // Three are the category a core has from the start, at index 0, and the two appended ones. A
  // fourth would mean that a settings line was taken for a category.
  ASSERT_EQ(core.library().count(), 3u);
  EXPECT_EQ(core.library().at(1)->Name, "[Locale] old books");
  EXPECT_EQ(core.library().at(2)->Name, "[LOCALE]x");
  EXPECT_EQ(ProfileIntegerOfFile(dir.file("ov.ini"), "LOCALE", "LocaleID"), 0x0409);
}

TEST(ReaderCoreLocale, AfterTranslationRefreshesMessagesAndLabels) {
  TempDir dir;
  // The quotes around " sek." keep its leading blank, which the time label needs because the text
  // is put straight after the number.
  dir.write("orvandelle_RU.lng",
            "[Custom-Messages]\nReady=Gotovo\nSecondsLeft=\" sek.\"\nNoFileLoaded=Net faila\n"
            "Hyphens=Perenosy\n");
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  // A stale text is put in first, so that the check below proves the label was rewritten.
  core.session().labels().StatusLabel = "Reading file";
  core.AfterTranslation(false);  // no language file: the English defaults
  EXPECT_EQ(core.session().labels().StatusLabel, "Ready");
  EXPECT_EQ(core.session().labels().TimeLabel, "0 seconds left");

  core.localizer().SetLocaleID(0x0419);
  core.AfterTranslation(false);
  EXPECT_EQ(core.messages.Text(Msg::Ready), "Gotovo");
  EXPECT_EQ(core.messages.Text(Msg::Paused), "Paused");  // not in the file
  EXPECT_EQ(core.session().labels().StatusLabel, "Gotovo");
  EXPECT_EQ(core.session().labels().FileLabel, "Net faila");
  EXPECT_EQ(core.session().labels().TimeLabel, "0 sek.");
  // Rule descriptions are translated from the same messages section, under the key Hyphens.
  EXPECT_EQ(core.rules[kHyphens].description, "Perenosy");

  // Back to a locale without a file: LocaleID -1, the file stays current.
  core.localizer().SetLocaleID(0x0407);
  core.AfterTranslation(false);
  EXPECT_EQ(core.messages.Text(Msg::Ready), "Gotovo");
}

// Counts the requests to show the dedication in place of opening a window.
struct DedicationWindow : WindowPort {
  int shown = 0;
  void ShowDedication() override { ++shown; }
};

// The run count of a file that reached the largest number stays there; it
// never turns negative (which would also show the dedication again).
TEST(ReaderCoreLocale, TheRunCountStopsAtItsLargest) {
  TempDir dir;
  ScriptedDialogs dialogs;
  DedicationWindow window;
  ReaderCore core(dialogs, dir.path());
  core.setWindow(&window);
  // 2147483647 is the largest signed 32-bit number, so counting this run as usual would overflow.
  core.ReadSettingsData("[OPTIONS]\nTimesRun=2147483647\n");
  core.StartUp(StartUpPlan{std::nullopt, false, true});
  EXPECT_EQ(core.settings.TimesRun, 2147483647);
  EXPECT_NE(core.FormatSettings().find("\r\nTimesRun=2147483647\r\n"), std::string::npos);
  EXPECT_EQ(window.shown, 0);
  // The core was given a plain pointer to the window, so it is detached before the two go out of
  // scope.
  core.setWindow(nullptr);
}

TEST(ReaderCoreLocale, DedicationOnlyOnTheFirstRun) {
  TempDir dir;
  ScriptedDialogs dialogs;
  DedicationWindow window;
  {
    ReaderCore core(dialogs, dir.path());
    core.setWindow(&window);
    core.StartUp(StartUpPlan{std::nullopt, false, true});
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(core.settings.TimesRun, 1);
    core.setWindow(nullptr);
  }
  // The same window serves both cores, so its counter must still be 1 after the second start,
  // where the stored count of 4 shows that this is not the first run.
  ReaderCore core(dialogs, dir.path());
  core.setWindow(&window);
  core.ReadSettingsData("[OPTIONS]\nTimesRun=4\n");
  core.StartUp(StartUpPlan{std::nullopt, false, true});
  EXPECT_EQ(window.shown, 1);
  core.setWindow(nullptr);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The shipped language files spell the captions right, and the English one
// mends the built-in texts' slips through its messages.
TEST(ShippedLanguageFiles, SpellTheCaptionsRight) {
  for (const char* name : {"orvandelle_EN.lng", "orvandelle_RU.lng"}) {
    const auto file = LanguageFile::Read(std::string(ORV_DATA_DIR) + "/" + name);
    ASSERT_TRUE(file) << name;
    // A section the file does not have yields no keys and is passed over without a failure.
    for (const char* section :
         {"MainForm", "OptionsForm", "HelpForm", "SplashForm", "Custom-Messages"}) {
      for (const std::string& key : file->SectionKeys(section)) {
        const std::string value = file->Value(section, key).value_or("");
        // These are searched for as plain parts of the text. The correct "words/min" does not
        // contain "word/min", because the s comes before the slash.
        for (const char* slip : {"sensetive", "distgunish", "program'", "word/min", "char/sec"}) {
          EXPECT_EQ(value.find(slip), std::string::npos) << name << ": " << key << "=" << value;
        }
      }
    }
  }
  const auto en = LanguageFile::Read(std::string(ORV_DATA_DIR) + "/orvandelle_EN.lng");
  ASSERT_TRUE(en);
  // The leading blank is part of the message, since the text follows a number directly.
  EXPECT_EQ(en->Value("Custom-Messages", "WordMin"), " words/min");
  EXPECT_EQ(en->Value("Custom-Messages", "SecondsLeft"), " s left");
  EXPECT_EQ(en->Value("OptionsForm", "SaveOptionsCheck.Caption"), "Save program settings on exit");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A file dialog's title and filter captions come from the interface language;
// the filter's patterns stay the program's, and a dialog the language file
// does not name keeps its English texts.
TEST(FileDialogTexts, TitlesAndFilterCaptionsFollowTheLanguage) {
  // A filter is a row of caption and pattern pairs. Only the captions are taken from the language
  // file, so its *.exe is ignored and the program's *.ini stays. An empty caption, as in the save
  // dialog's filter, leaves the English one in place.
  TempDir dir;
  dir.write("orvandelle_RU.lng",
            "[OPTIONSFORM]\r\n"
            "loadoptionsdialog.Title=Load in Russian\r\n"
            "LoadOptionsDialog.Filter=INI-files|*.exe|Everything\r\n"
            "SaveOptionsDialog.Filter=|*.ini|Any file|*.*\r\n");
  Localizer localizer(dir.file("orvandelle"));
  localizer.SetLocaleID(0x0419);
  // The scripted dialogs sit behind the translating ones and record the title and filter that
  // reach them.
  test::ScriptedDialogs user;
  TranslatedFileDialogs dialogs(user, localizer);
  dialogs.ChooseFile("Load options from file", "INI files|*.ini|All files|*.*");
  dialogs.ChooseSaveFile("Save options to file", "INI files|*.ini|All files|*.*");
  dialogs.ChooseFiles("Add files", "Text files|*.txt");
  ASSERT_EQ(user.fileDialogs.size(), 3u);
  EXPECT_EQ(user.fileDialogs[0].caption, "Load in Russian");
  EXPECT_EQ(user.fileDialogs[0].text, "INI-files|*.ini|Everything|*.*");
  EXPECT_EQ(user.fileDialogs[1].caption, "Save options to file");
  EXPECT_EQ(user.fileDialogs[1].text, "INI files|*.ini|Any file|*.*");
  EXPECT_EQ(user.fileDialogs[2].caption, "Add files");
  EXPECT_EQ(user.fileDialogs[2].text, "Text files|*.txt");
  // The program's own dialogs all have their names.
  for (const char* title :
       {"Open Text", "Add files", "Select file in OEM codepage only", "Add audio file to playlist",
        "Add file with history items", "Load options from file", "Save options to file"}) {
    // The English title is what a dialog is looked up by, so rewording one in the program without
    // changing the table would leave that dialog untranslated.
    EXPECT_NE(FindFileDialog(title), nullptr) << title;
  }
}

}  // namespace
}  // namespace orv
