// The table registries: scanning, loading a language, choosing the current
// table, and the session drawing through it.

#include "tables/table_registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/reader_core.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "localization/message_catalogue.h"
#include "settings/option_keys.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// ReadAll gives an empty string for a file it cannot open, so a misspelt fixture name shows up
// later, as tables missing from a list.
std::string fixture(const std::string& name) {
  return test::ReadAll(std::string(ORV_FIXTURES_DIR) + "/tables/" + name);
}

std::vector<std::string> names(const TableRegistry& r) {
  std::vector<std::string> out;
  for (const auto& t : r.tables()) out.push_back(t->name);
  return out;
}

class Registry : public ::testing::Test {
 protected:
  // Fixes the OEM page at 866 and the Windows page at 1251. The converted bytes expected below,
  // such as 0xC0 becoming 0x80, depend on this pair and not on the machine's locale.
  Registry() { registry.setLocaleCodePages({866, 1251}); }
  test::TempDir dir;
  ReaderSettings settings;
  MessageCatalogue messages;
  test::ScriptedDialogs dialogs;
  // Must stay the last member: members are built in declaration order, and this initialiser uses
  // the four above it.
  TableRegistry registry{settings, messages, dialogs, dir.path()};
};

TEST_F(Registry, ScanListsByNameAndLoadsEachFile) {
  // Written in reverse order, so the sorted list expected below cannot come from the order of
  // creation.
  dir.write("b.data", fixture("quirks.data"));
  dir.write("a.data", fixture("two_tables.data"));
  // Holds a table heading but lacks the .data extension, so it must appear neither in the file
  // list nor in the count of languages.
  dir.write("notes.txt", "[TABLE]\n");
  registry.ScanTableFiles();
  EXPECT_EQ(registry.tableFiles(), (std::vector<std::string>{"a.data", "b.data"}));
  // The file with a LANGUAGE section shows that name once loaded.
  EXPECT_EQ(registry.view().LanguageComboItems, (std::vector<std::string>{"a", "Quirky"}));
  EXPECT_EQ(registry.view().LanguageComboHint, "Total languages found: 2");
  EXPECT_EQ(settings.Language, "b.data");  // the last file listed
  EXPECT_TRUE(dialogs.shown.empty());
}

// The scan reads every file; loading a language after it reads its file
// again only when the file changed since.
int tableFilesOpened = 0;

TEST_F(Registry, AFileIsReadAgainOnlyWhenItChanged) {
  dir.write("a.data", fixture("two_tables.data"));
  dir.write("b.data", fixture("quirks.data"));
  tableFilesOpened = 0;
  ObserveRegularFileOpens([](const std::string&) { ++tableFilesOpened; });
  registry.ScanTableFiles();
  EXPECT_EQ(tableFilesOpened, 2);
  const std::vector<std::string> scanned = names(registry);
  settings.Language = "a.data";
  registry.LoadLanguage();
  EXPECT_EQ(names(registry)[0], "First");
  settings.Language = "b.data";
  registry.LoadLanguage();
  EXPECT_EQ(names(registry), scanned);
  EXPECT_EQ(tableFilesOpened, 2);
  // Another version of the file: its tables now.
  dir.write("b.data", fixture("two_tables.data"));
  const auto path = std::filesystem::path(dir.path()) / "b.data";
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
  registry.LoadLanguage();
  ObserveRegularFileOpens(nullptr);
  EXPECT_EQ(tableFilesOpened, 3);
  EXPECT_EQ(names(registry)[0], "First");
  EXPECT_TRUE(dialogs.shown.empty());
}

// The scan leaves what loading each file in turn leaves: an earlier file's
// language name and frequency hint stay, the last file's tables are made,
// and every file read is kept for the language loaded later.
TEST_F(Registry, TheScanLeavesWhatLoadingEachFileLeaves) {
  dir.write("a.data", fixture("quirks.data"));
  dir.write("b.data", fixture("two_tables.data"));
  tableFilesOpened = 0;
  ObserveRegularFileOpens([](const std::string&) { ++tableFilesOpened; });
  registry.ScanTableFiles();
  EXPECT_EQ(registry.view().LanguageComboItems, (std::vector<std::string>{"Quirky", "b"}));
  EXPECT_EQ(registry.view().TableAutodetectHint, "Try to detect character table: new");
  EXPECT_EQ(settings.Language, "b.data");
  EXPECT_EQ(names(registry), (std::vector<std::string>{"First", "Second", "OEM codepage (b.data)",
                                                       "Windows codepage (b.data)", "UTF-8"}));
  EXPECT_FALSE(settings.DetectTable);  // b has no frequency data
  settings.Language = "a.data";
  registry.LoadLanguage();
  ObserveRegularFileOpens(nullptr);
  EXPECT_EQ(tableFilesOpened, 2);
  EXPECT_EQ(registry.view().CodingListRows[registry.tables().size() - 2],
            "Windows codepage (Quirky)");
  EXPECT_TRUE(settings.DetectTable);
  EXPECT_EQ(registry.codePages(), (CodePagePair{866, 1251}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Registry, LanguageWithoutLanguageSection) {
  dir.write("two.data", fixture("two_tables.data"));
  registry.ScanTableFiles();
  // A scan alone is enough to load tables. Those of the file come first, in file order, and the
  // three built-in ones follow.
  EXPECT_EQ(names(registry), (std::vector<std::string>{"First", "Second", "OEM codepage (two.data)",
                                                       "Windows codepage (two.data)", "UTF-8"}));
  // The table name says "two.data" but the row says "two": without a LANGUAGE section the language
  // is shown under its file name, less the extension.
  EXPECT_EQ(registry.view().CodingListRows[2], "OEM codepage (two)");
  EXPECT_EQ(registry.view().CodingListIndex, 0);
  EXPECT_EQ(registry.view().CodingLabel, "First");
  // Without frequency data the detection switch goes off and is disabled.
  EXPECT_FALSE(settings.DetectTable);
  EXPECT_FALSE(registry.view().TableAutodetectEnabled);
}

TEST_F(Registry, BuiltInTablesAndFrequencyData) {
  dir.write("q.data", fixture("quirks.data"));
  // No scan comes first: LoadLanguage finds the file through settings.Language alone.
  settings.Language = "q.data";
  settings.DetectTable = false;
  registry.LoadLanguage();
  // Built-in names keep the file name; the rows show the language's name.
  ASSERT_EQ(registry.tables().size(), 5u);
  // Tables 0 and 1 come from the file, so the built-in ones stand at 2 (OEM), 3 (Windows) and 4
  // (UTF-8).
  EXPECT_TRUE(registry.tables()[4]->unicode);
  EXPECT_EQ(registry.view().CodingListRows[4], "UTF-8");
  EXPECT_EQ(registry.tables()[2]->name, "OEM codepage (q.data)");
  EXPECT_EQ(registry.view().CodingListRows[3], "Windows codepage (Quirky)");
  // Drawn bytes are OEM bytes, so a text already in that code page passes through unchanged.
  for (int b = 0; b < 256; ++b) ASSERT_EQ(registry.tables()[2]->entries[b], b);
  // Windows-1251 "А" (0xC0) and "я" (0xFF) drawn in code page 866.
  EXPECT_EQ(registry.tables()[3]->entries[0xC0], 0x80);
  EXPECT_EQ(registry.tables()[3]->entries[0xFF], 0xEF);
  EXPECT_EQ(registry.tables()[3]->entries['A'], 'A');
  // Frequency data ticks the switch even though DetectTable was off.
  EXPECT_TRUE(settings.DetectTable);
  EXPECT_TRUE(registry.view().TableAutodetectEnabled);
  EXPECT_EQ(registry.view().TableAutodetectHint, "Try to detect character table: new");
  EXPECT_EQ(registry.codePages(), (CodePagePair{866, 1251}));
}

TEST_F(Registry, MissingFileLeavesTheBuiltInTables) {
  settings.Language = "gone.data";
  registry.LoadLanguage();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "Orvandelle :: Error");
  EXPECT_EQ(dialogs.shown[0].text, "Cannot open data file: gone.data");
  // The built-in names are made from settings.Language, even when that file could not be opened.
  EXPECT_EQ(names(registry), (std::vector<std::string>{"OEM codepage (gone.data)",
                                                       "Windows codepage (gone.data)", "UTF-8"}));
}

TEST_F(Registry, DefaultCodingAndSelectionByName) {
  // Two tables share a name: DefaultCoding takes the first, SelectTableByName the last.
  dir.write("d.data",
            fixture("two_tables.data") + "[TABLE]\nFirst\n\n" + std::string(767, '1') + "\n\n");
  // The file now yields First, Second, First at indices 0, 1 and 2, ahead of the built-in tables,
  // so the two ways of choosing "First" end at 0 and 2.
  settings.Language = "d.data";
  settings.DefaultCoding = "First";
  registry.LoadLanguage();
  EXPECT_EQ(registry.currentIndex(), 0);
  registry.SelectTableByName("First");
  EXPECT_EQ(registry.currentIndex(), 2);
  EXPECT_EQ(registry.view().CodingListIndex, 2);
  // The appended table is written with the digit 1 throughout, hence 0x11 for 'A': translation
  // follows the selection, not just the index.
  EXPECT_EQ(registry.TranslateByte('A'), 0x11);
  // An unknown name does not keep the current table: the index falls from 2 back to 0.
  registry.SelectTableByName("Nothing of that name");
  EXPECT_EQ(registry.currentIndex(), 0);
  settings.DefaultCoding = "Nothing of that name";
  registry.LoadLanguage();
  EXPECT_EQ(registry.currentIndex(), 0);
}

TEST_F(Registry, NextTableWrapsAround) {
  dir.write("two.data", fixture("two_tables.data"));
  settings.Language = "two.data";
  registry.LoadLanguage();
  std::vector<int> seen;
  // Two tables from the file and three built-in ones make five, so the fifth step from index 0
  // arrives there again.
  for (int i = 0; i < 5; ++i) {
    registry.SelectNextTable();
    seen.push_back(registry.currentIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(registry.view().CodingLabel, "First");
}

TEST_F(Registry, StartupWithEmptyLanguageAppendsTheFirstFile) {
  dir.write("a.data", fixture("two_tables.data"));
  dir.write("b.data", fixture("quirks.data"));
  registry.ScanTableFiles();
  settings.Language.clear();  // as read from a settings file
  // The scan has already loaded tables. Loading with an empty name drops them and leaves the
  // built-in ones, without an error box.
  registry.LoadLanguage();
  EXPECT_TRUE(dialogs.shown.empty());
  registry.FinishStartup();
  EXPECT_EQ(settings.Language, "a.data");
  // The empty parentheses show that the built-in tables were made while the name was still empty.
  // The first file's tables are added behind them, the reverse of the usual order.
  EXPECT_EQ(names(registry), (std::vector<std::string>{"OEM codepage ()", "Windows codepage ()",
                                                       "UTF-8", "First", "Second"}));
  // Index 0 is therefore the OEM table here, not the file's "First".
  EXPECT_EQ(registry.currentIndex(), 0);
  EXPECT_EQ(registry.view().LanguageComboIndex, 0);
  EXPECT_FALSE(settings.DetectTable);
  // Choosing the other language loads it.
  registry.ChooseLanguageEntry(1);
  EXPECT_EQ(settings.Language, "b.data");
  // An explicit choice rebuilds the list instead of appending to it, so the file's own tables are
  // in front again.
  EXPECT_EQ(registry.tables().front()->name, "Lower case");
}

TEST(ReaderCoreTables, SessionDrawsThroughTheCurrentTable) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  dir.write("q.data", fixture("quirks.data"));
  // 0x80 0x81 is drawn 0xA0 0xA1 by "Lower case" (bit 5 flipped).
  const std::string text = dir.write("t.txt", "first \x80\x81\x82 second third fourth ");
  ReaderCore core(dialogs, dir.path());
  core.StartUp({std::nullopt, true, false});
  ASSERT_EQ(core.CurrentTableName(), "Lower case");
  core.ApplyOption(OptionKey::DetectTable, 0);  // opening a text keeps the table chosen here
  // Reads the whole text and collects each main word. The main text trails the word just read by
  // one: the first Display leaves it empty, and "fourth" is read but never reaches it before the
  // text ends.
  auto words = [&] {
    std::vector<std::string> out;
    ReadingSession& s = core.session();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // lambda that returns a vector.
    EXPECT_TRUE(core.OpenText(text));
    EXPECT_TRUE(core.Start());
    for (;;) {
      const auto step = core.Advance();
      // A kContinue step has produced no word yet, so it is neither displayed nor taken for the
      // end.
      if (step.kind == ReadingSession::Step::kContinue) continue;
      if (step.kind != ReadingSession::Step::kWord) break;
      core.Display();
      if (!s.mainText().empty()) out.emplace_back(s.mainText());
    }
    return out;
  };
  EXPECT_EQ(words(), (std::vector<std::string>{"first", "\xA0\xA1\xA2", "second", "third"}));
  EXPECT_NE(core.session().StatisticsText(1, core.CurrentTableName()).find("Lower case"),
            std::string::npos);
  // words() opens the text afresh. With detection off the table chosen here survives that, and its
  // identity mapping leaves 0x80 to 0x82 as they are.
  core.SelectTableByName("OEM codepage (q.data)");
  EXPECT_EQ(words(), (std::vector<std::string>{"first", "\x80\x81\x82", "second", "third"}));
  // The screen text decodes drawn bytes through code page 866.
  EXPECT_EQ(core.tables().ScreenText("\x80\xA0 A"), "\xD0\x90\xD0\xB0 A");
}

}  // namespace
}  // namespace orv
