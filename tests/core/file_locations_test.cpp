// Where the program's files live: the settings file beside the program or in
// the user's config folder, the table files looked up in three folders, the
// first start, and the frequency data of an installed table file.

#include "common/file_locations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "tables/table_registry.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

EnvironmentLookup environmentOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// One variable of the process set for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string dataFile(const std::string& name) {
  return test::ReadAll(std::string(ORV_DATA_DIR) + "/" + name);
}

TEST(FileLocations, SettingsFileAndDataFolders) {
  test::TempDir dir;
  const std::string bin = dir.path() + "/prefix/bin";
  fs::create_directories(bin);
  struct Case {
    const char* what;
    std::map<std::string, std::string> vars;
    std::string settings;
    std::string userData;
  };
  const std::vector<Case> cases = {
      {"defaults under HOME",
       {{"HOME", "/home/u"}},
       "/home/u/.config/orvandelle/ov.ini",
       "/home/u/.local/share/orvandelle"},
      {"XDG folders",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/dat/"}},
       "/cfg/orvandelle/ov.ini",
       "/dat/orvandelle"},
      {"empty and relative values are ignored",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}},
       "/home/u/.config/orvandelle/ov.ini",
       "/home/u/.local/share/orvandelle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileLocations where = ResolveFileLocations(bin + "/", environmentOf(c.vars));
    EXPECT_FALSE(where.portable);
    EXPECT_EQ(where.programDir, bin);
    EXPECT_EQ(where.settingsFile, c.settings);
    EXPECT_EQ(where.userDataDir, c.userData);
    EXPECT_EQ(where.dataDirs,
              (std::vector<std::string>{bin, c.userData, dir.path() + "/prefix/share/orvandelle"}));
  }
  // An ov.ini beside the program wins whatever the environment says, even
  // one that is no file: reading it then says what is wrong.
  for (const bool asFolder : {false, true}) {
    if (asFolder) {
      fs::remove(bin + "/ov.ini");
      fs::create_directory(bin + "/ov.ini");
    } else {
      dir.write("prefix/bin/ov.ini", "");
    }
    const FileLocations where =
        ResolveFileLocations(bin, environmentOf({{"XDG_CONFIG_HOME", "/cfg"}}));
    EXPECT_TRUE(where.portable);
    EXPECT_EQ(where.settingsFile, bin + "/ov.ini");
  }
}

TEST(FileLocations, MakeFolders) {
  test::TempDir dir;
  const std::string deep = dir.path() + "/a/b/c";
  EXPECT_EQ(MakeFolders(deep, 0700), 0);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(MakeFolders(deep, 0700), 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() + "/a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);  // the user's folders are the user's alone
  dir.write("file", "x");
  EXPECT_EQ(MakeFolders(dir.path() + "/file", 0700), ENOTDIR);
  EXPECT_EQ(MakeFolders(dir.path() + "/file/sub", 0700), ENOTDIR);
}

// A program in prefix/bin with its tables installed in prefix/share, and the
// user's folders in the same temporary folder.
struct Installed {
  Installed() {
    fs::create_directories(bin);
    where = ResolveFileLocations(bin, environmentOf({{"HOME", dir.path() + "/home"},
                                                     {"XDG_CONFIG_HOME", dir.path() + "/config"}}));
    core.UseLocations(where);
  }
  test::TempDir dir;
  std::string bin = dir.path() + "/prefix/bin";
  FileLocations where;
  test::ScriptedDialogs dialogs;
  ReaderCore core{dialogs, bin};
};

TEST(FileLocations, FirstStartSaysNothingAndTheFirstSaveMakesTheFolder) {
  Installed p;
  p.core.StartUp();
  EXPECT_TRUE(p.dialogs.shown.empty());
  EXPECT_EQ(p.core.settings.TimesRun, 1);
  EXPECT_EQ(p.core.settingsPath(), p.dir.path() + "/config/orvandelle/ov.ini");
  // The language choice goes into the same file.
  EXPECT_EQ(p.core.localizer().IniPath, p.core.settingsPath());
  ASSERT_TRUE(p.core.WriteSettingsFile());
  EXPECT_NE(test::ReadAll(p.core.settingsPath()).find("TimesRun=1"), std::string::npos);

  // The next run reads it.
  test::ScriptedDialogs dialogs;
  ReaderCore next(dialogs, p.bin);
  next.UseLocations(p.where);
  next.StartUp();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(next.settings.TimesRun, 2);
}

TEST(FileLocations, TheCommandLineFileIsOpenedInPlaceOfTheLastText) {
  Installed p;
  const std::string book = p.dir.write("book.txt", "one two three four five six seven eight ");
  const std::string last = p.dir.write("last.txt", "nine ten eleven ");
  p.core.StartUp();
  p.core.ApplyOption(OptionKey::UseHistory, 1);
  ASSERT_TRUE(p.core.OpenText(book));
  p.core.session().SetPositionBar(14);
  p.core.Pause();
  ASSERT_TRUE(p.core.OpenText(last));
  p.core.Pause();
  ASSERT_NE(test::ReadAll(p.core.settingsPath()).find("LastFile=" + last), std::string::npos);

  // The next run is given the book: it opens through the history, which
  // resumes it where the reading stopped.
  test::ScriptedDialogs dialogs;
  ReaderCore next(dialogs, p.bin);
  next.UseLocations(p.where);
  next.StartUpProgram(book);
  EXPECT_EQ(next.session().fileName(), book);
  EXPECT_EQ(next.session().position(), 14);
  EXPECT_EQ(next.CurrentBook()->FileName, book);
  EXPECT_EQ(next.settings.TimesRun, 2);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A text whose name holds the bytes that would cut the settings file (a line
// feed, a carriage return, 0x1D, 0x1E, Ctrl-Z) is the last text of the next
// run, resumed at its place with its one record, and every setting written
// after LastFile is read too.
TEST(FileLocations, ATextWithAnyBytesInItsNameKeepsItsPlace) {
  Installed p;
  const std::string book = p.dir.write(
      "a\nb\rc\x1D"
      "d\x1E"
      "e\x1A"
      "f.txt",
      "one two three four five six seven eight ");
  p.core.StartUp();
  p.core.ApplyOption(OptionKey::UseHistory, 1);
  p.core.ApplyOption(OptionKey::LoadLast, 1);
  p.core.ApplyOption(OptionKey::StepSize, 33);  // written after LastFile
  ASSERT_TRUE(p.core.OpenText(book));
  p.core.session().SetPositionBar(14);
  p.core.Pause();

  test::ScriptedDialogs dialogs;
  ReaderCore next(dialogs, p.bin);
  next.UseLocations(p.where);
  next.StartUpProgram();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(next.session().fileName(), book);
  EXPECT_EQ(next.session().position(), 14);
  EXPECT_EQ(next.settings.StepSize, 33);
  EXPECT_EQ(next.library().history()->count(), 1u);
}

TEST(FileLocations, ASettingsFileThatCannotBeReadOrWrittenIsSaid) {
  {
    // Something by the name of the settings file that is no file.
    Installed p;
    fs::create_directories(p.core.settingsPath());
    p.core.StartUp();
    ASSERT_EQ(p.dialogs.messages.size(), 1u);
    EXPECT_EQ(p.dialogs.messages[0].text, "Cannot open config file");
  }
  {
    // A file where the settings folder should be: no box at start, and the
    // save says where it could not write.
    Installed p;
    p.dir.write("config/orvandelle", "not a folder");
    p.core.StartUp();
    EXPECT_TRUE(p.dialogs.shown.empty());
    EXPECT_FALSE(p.core.WriteSettingsFile());
    ASSERT_EQ(p.dialogs.messages.size(), 1u);
    EXPECT_NE(p.dialogs.messages[0].text.find(p.core.settingsPath()), std::string::npos);
    EXPECT_EQ(test::ReadAll(p.dir.path() + "/config/orvandelle"), "not a folder");
  }
}

TEST(FileLocations, TableFilesFromThreeFoldersTheFirstFoundWins) {
  Installed p;
  p.dir.write("prefix/share/orvandelle/Latin1.data", dataFile("Latin1.data"));
  p.dir.write("prefix/share/orvandelle/Russian.data", dataFile("Russian.data"));
  p.dir.write("home/.local/share/orvandelle/Russian.data", "[LANGUAGE]\nMine\n");
  p.dir.write("prefix/bin/Latin2.data", dataFile("Latin2.data"));
  p.dir.write("prefix/share/orvandelle/Latin2.data", "[LANGUAGE]\nHidden\n");
  TableRegistry& tables = p.core.tables();
  tables.ScanTableFiles();
  EXPECT_EQ(tables.tableFiles(),
            (std::vector<std::string>{"Latin1.data", "Latin2.data", "Russian.data"}));
  EXPECT_EQ(
      tables.view().LanguageComboItems,
      (std::vector<std::string>{"German (Western European)", "Polish (Central European)", "Mine"}));
  EXPECT_EQ(tables.TablePath("Latin2.data"), p.bin + "/Latin2.data");
  EXPECT_EQ(tables.TablePath("Russian.data"), p.where.userDataDir + "/Russian.data");
  EXPECT_EQ(tables.TablePath("Latin1.data"), p.where.dataDirs[2] + "/Latin1.data");
}

TEST(FileLocations, LanguageFilesFromThreeFoldersTheFirstFoundWins) {
  // Folders by the letters of "files": b the program's, u the user's, s the
  // installed one.
  const std::map<char, std::string> folder = {{'b', "prefix/bin/"},
                                              {'u', "home/.local/share/orvandelle/"},
                                              {'s', "prefix/share/orvandelle/"}};
  struct Case {
    std::vector<std::string> files;  // "s:RU": orvandelle_RU.lng in the installed folder
    std::int32_t locale;
    std::string found;  // the file the locale takes; empty: none (-1)
  };
  const std::vector<Case> cases = {
      {{"s:RU", "s:EN"}, 0x0419, "s:RU"},
      {{"s:RU", "u:RU"}, 0x0419, "u:RU"},
      {{"s:RU", "u:RU", "b:RU"}, 0x0419, "b:RU"},
      // An earlier folder wins even over a three-letter file in a later one;
      // within a folder the three letters come first.
      {{"s:RUS", "u:RU"}, 0x0419, "u:RU"},
      {{"u:RU", "u:RUS", "s:RUS"}, 0x0419, "u:RUS"},
      {{"s:EN", "u:RU"}, 0x0809, "s:EN"},
      {{"s:EN", "u:RU"}, 0x0407, ""},
  };
  // "s:RU" -> prefix/share/orvandelle/orvandelle_RU.lng
  const auto path = [&](const std::string& f) {
    return folder.at(f[0]) + "orvandelle_" + f.substr(2) + ".lng";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front() + " .. " + c.files.back());
    Installed p;
    for (const std::string& f : c.files) p.dir.write(path(f), "");
    Localizer& loc = p.core.localizer();
    loc.SetLocaleID(c.locale);
    EXPECT_EQ(loc.LocaleID(), c.found.empty() ? -1 : c.locale);
    EXPECT_EQ(loc.LangFile(), c.found.empty() ? "" : p.dir.file(path(c.found)));
  }

  // The language list names each language once, wherever its files are.
  Installed p;
  for (const char* f :
       {"prefix/share/orvandelle/orvandelle_RU.lng", "prefix/share/orvandelle/orvandelle_EN.lng",
        "home/.local/share/orvandelle/orvandelle_RU.lng", "prefix/bin/orvandelle_EN.lng"}) {
    p.dir.write(f, "");
  }
  test::TempDir one;
  one.write("orvandelle_RU.lng", "");
  one.write("orvandelle_EN.lng", "");
  const auto names = [](const std::vector<SupportedLocale>& list) {
    std::vector<std::string> out;
    for (const auto& l : list) out.push_back(l.name);
    return out;
  };
  const std::vector<std::string> listed = names(p.core.localizer().EnumerateLocales());
  EXPECT_EQ(listed, names(EnumerateLocales(one.file("orvandelle"), RegularFileExists)));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Russian"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "English (United States)"), 1);
}

TEST(FileLocations, FirstStartTakesTheLanguageOfTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::string language;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, "ru_RU.UTF-8", "Russian.data"},
      {nullptr, "pl_PL.UTF-8", "ru_RU.UTF-8", "Latin2.data"},
      {"de_DE.UTF-8", "pl_PL.UTF-8", "ru_RU.UTF-8", "Latin1.data"},
      {nullptr, nullptr, "en_GB.UTF-8", "Latin1.data"},  // Western code pages
      // The C library's own locale, by any of its names or by none, is English.
      {nullptr, nullptr, "C.UTF-8", "Latin1.data"},
      {"C", nullptr, "ru_RU.UTF-8", "Latin1.data"},
      {nullptr, "POSIX", nullptr, "Latin1.data"},
      {nullptr, nullptr, nullptr, "Latin1.data"},
      // No language the tables are made for: the last file, as ever.
      {nullptr, nullptr, "el_GR.UTF-8", "Russian.data"},
  };
  auto tableNames = [](ReaderCore& core) {
    std::vector<std::string> out;
    for (const auto& t : core.tables().tables()) out.push_back(t->name);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") +
                 " " + (c.lang ? c.lang : "-"));
    const ScopedVariable all("LC_ALL", c.lcAll);
    const ScopedVariable messages("LC_MESSAGES", c.lcMessages);
    const ScopedVariable lang("LANG", c.lang);
    Installed p;
    for (const char* name : {"Latin1.data", "Latin2.data", "Russian.data"}) {
      p.dir.write(std::string("prefix/share/orvandelle/") + name, dataFile(name));
    }
    p.core.StartUp();
    EXPECT_EQ(p.core.settings.Language, c.language);
    EXPECT_EQ(p.core.tables().languageName(),
              p.core.tables().view().LanguageComboItems[static_cast<std::size_t>(
                  p.core.tables().view().LanguageComboIndex)]);

    // A settings file that names no language, or an empty one (the build
    // tree's ov.ini is empty): the same language and the same tables as a
    // first start; one that names a language keeps it.
    for (const char* file : {"", "[OPTIONS]\r\nTimesRun=3\r\n", "[OPTIONS]\r\nLanguage=\r\n",
                             "[OPTIONS]\r\nLanguage=Latin2.data\r\n"}) {
      SCOPED_TRACE(file);
      p.dir.write("config/orvandelle/ov.ini", file);
      test::ScriptedDialogs dialogs;
      ReaderCore next(dialogs, p.bin);
      next.UseLocations(p.where);
      next.StartUp();
      const bool named = std::string_view(file).find("Latin2") != std::string_view::npos;
      EXPECT_EQ(next.settings.Language, named ? "Latin2.data" : c.language);
      if (!named) {
        EXPECT_EQ(tableNames(next), tableNames(p.core));
        EXPECT_EQ(next.CurrentTableName(), p.core.CurrentTableName());
      }
      EXPECT_TRUE(dialogs.shown.empty());
    }
  }
}

TEST(FileLocations, OnlyANewSettingsFileResumesBooks) {
  // A first start: the new file resumes books where the reading stopped.
  Installed p;
  p.core.StartUp();
  EXPECT_TRUE(p.core.settings.UseHistory);
  ASSERT_TRUE(p.core.WriteSettingsFile());
  EXPECT_NE(test::ReadAll(p.core.settingsPath()).find("UseHistory=1\r\n"), std::string::npos);
  // A file that exists keeps what it says, and without the key the default.
  for (const char* file : {"[OPTIONS]\r\n", "[OPTIONS]\r\nUseHistory=0\r\n", ""}) {
    SCOPED_TRACE(file);
    p.dir.write("config/orvandelle/ov.ini", file);
    test::ScriptedDialogs dialogs;
    ReaderCore next(dialogs, p.bin);
    next.UseLocations(p.where);
    next.StartUp();
    EXPECT_FALSE(next.settings.UseHistory);
  }
}

TEST(FileLocations, FrequencyDataGoToAWritableCopy) {
  Installed p;
  const std::string installed = p.where.dataDirs[2] + "/Latin1.data";
  p.dir.write("prefix/share/orvandelle/Latin1.data",
              "[LANGUAGE]\nGerman (Western European)\n\n[CODEPAGES]\nOEM=850\nWINDOWS=1252\n");
  const std::string before = test::ReadAll(installed);
  // Enough letters above 127 for frequency data.
  const std::string sample = p.dir.write("sample.txt", std::string(3000, '\x84') + "abc");
  TableRegistry& tables = p.core.tables();
  tables.ScanTableFiles();
  p.dialogs.files.push_back(sample);
  ::chmod(installed.c_str(), 0444);
  tables.GenerateFrequencyInfo();
  ASSERT_EQ(p.dialogs.messages.size(), 1u);
  EXPECT_EQ(p.dialogs.messages[0].text, "Coding autodetection info was successfully generated");
  EXPECT_EQ(test::ReadAll(installed), before);
  const std::string copy = p.where.userDataDir + "/Latin1.data";
  EXPECT_EQ(test::ReadAll(copy).substr(0, before.size()), before);
  EXPECT_NE(test::ReadAll(copy).find("[FREQUENCY]"), std::string::npos);
  EXPECT_EQ(tables.TablePath("Latin1.data"), copy);

  // The copy is writable: more data go there, the installed file stays.
  p.dialogs.answer = true;  // it has a frequency section already: add one all the same
  p.dialogs.files.push_back(sample);
  tables.GenerateFrequencyInfo();
  EXPECT_EQ(test::ReadAll(installed), before);
  const std::string twice = test::ReadAll(copy);
  EXPECT_NE(twice.find("[FREQUENCY]", twice.find("[FREQUENCY]") + 1), std::string::npos);
}

TEST(FileLocations, ATableFileNamedByPathTakesItsOwnFrequencyData) {
  // As orvandelle-tool's --language: the file's folder stands for the
  // program's, and nothing goes to the user's folder.
  Installed p;
  const std::string own =
      p.dir.write("own/Latin1.data", "[LANGUAGE]\nMine\n\n[CODEPAGES]\nOEM=850\nWINDOWS=1252\n");
  TableRegistry& tables = p.core.tables();
  tables.LoadLanguageFile(own);
  p.dialogs.files.push_back(p.dir.write("sample.txt", std::string(3000, '\x84')));
  tables.GenerateFrequencyInfo();
  EXPECT_NE(test::ReadAll(own).find("[FREQUENCY]"), std::string::npos);
  EXPECT_FALSE(fs::exists(p.where.userDataDir));
}

}  // namespace
}  // namespace orv
