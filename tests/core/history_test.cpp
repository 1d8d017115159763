// The reading history: resuming and new records, the file menu's entries, the
// record kept current by the reading loop, and opening a text.

#include <gtest/gtest.h>

#include "app/reader_core.h"
#include "support/recording_dialogs.h"

namespace orv {
namespace {

using test::RecordingDialogs;
using test::TempDir;

// The table operations the history calls, recorded instead of run.
class TableSpyCore : public ReaderCore {
 public:
  using ReaderCore::ReaderCore;
  std::string CurrentTableName() override { return table; }
  void SelectTableByName(const std::string& n) override {
    calls.push_back("select " + n);
    table = n;
  }
  void DetectFileTable(const std::string&) override { calls.push_back("detect"); }
  std::string table = "CP866";
  std::vector<std::string> calls;
};

class History : public ::testing::Test {
 protected:
  History() : core(dialogs, dir.path()), table(core.table), calls(core.calls) {
    core.InstallRules();
    core.InstallDefaultDelimitersIfNone();
    core.clock = [] { return DateTime{2024, 3, 4, 5, 6, 7}; };
    text = dir.write("book.txt", std::string(1000, 'a') + " end\n");
  }
  std::vector<std::string> captions() {
    std::vector<std::string> out;
    for (const auto& item : core.history().FileMenu()) {
      out.push_back(item.kind == FileMenuItem::kOpenFile ? "Open file"
                    : item.kind == FileMenuItem::kSeparator
                        ? "-"
                        : item.caption + (item.checked ? "*" : ""));
    }
    return out;
  }

  TempDir dir;
  RecordingDialogs dialogs;
  TableSpyCore core;
  std::string& table;
  std::vector<std::string>& calls;
  std::string text;
};

TEST_F(History, WithoutUseHistoryEveryOpeningMakesARecord) {
  core.history().BuildFileMenu();
  ReadingSession& s = core.session();
  ASSERT_TRUE(s.OpenText(text));
  s.SetPositionBar(500);
  ASSERT_TRUE(s.OpenText(text));
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(s.labels().StatusLabel, "File loaded");
  EXPECT_EQ(s.labels().MainWord, "book.txt");
  EXPECT_EQ(s.labels().WordBefore, "--------------");
  TCategory* h = core.library.history();
  ASSERT_EQ(h->count(), 2u);
  EXPECT_NE(h->at(0), h->at(1));
  TBook* b = h->at(0);
  EXPECT_EQ(core.CurrentBook(), b);
  EXPECT_EQ(b->Title, "book.txt");
  EXPECT_EQ(b->Coding, "CP866");
  EXPECT_EQ(b->Size, 1005);
  EXPECT_EQ(b->Comment, "Created: 04.03.2024 05:06:07");
  EXPECT_EQ(calls, (std::vector<std::string>{"detect", "detect"}));
  EXPECT_EQ(captions(), (std::vector<std::string>{"Open file", "-", "book.txt*", "book.txt", "-"}));

  // Written and read again, the two records of one file are one record
  // standing twice.
  core.WriteSettingsFile();
  RecordingDialogs d2;
  ReaderCore again(d2, dir.path());
  again.ReadSettingsFile(again.settingsPath());
  ASSERT_EQ(again.library.history()->count(), 2u);
  EXPECT_EQ(again.library.history()->at(0), again.library.history()->at(1));
}

TEST_F(History, FileMenuListsTheHistoryLastFirstAndTicksOneEntry) {
  // The entries stand in the reverse of the history's order; of the records
  // of the last file only the one listed highest is ticked.
  const std::pair<const char*, const char*> records[] = {
      {"/a.txt", "one"}, {"/b.txt", "two"}, {"/a.txt", "three"}, {"/c.txt", "four"}};
  for (const auto& [file, title] : records) {
    TBook* b = core.library.makeBook();
    b->FileName = file;
    b->Title = title;
    core.library.history()->append(b);
  }
  core.settings.LastFile = "/a.txt";
  core.history().BuildFileMenu();
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "four", "three*", "two", "one", "-"}));
  core.history().ClearFileMenu();
  core.settings.LastFile = "/elsewhere.txt";
  core.history().BuildFileMenu();
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "four", "three", "two", "one", "-", "-"}));
}

TEST_F(History, ResumeRestoresTheRecordAndMovesItToTheFront) {
  core.settings.UseHistory = true;
  core.settings.DontCorrect = true;
  TBook* old = core.library.makeBook();
  *old = TBook{text, "book.txt", "", 1005, 600, 400, 30, 0, "KOI8-R", DateTime{}};
  TBook* other = core.library.makeBook();
  other->FileName = "/elsewhere.txt";
  other->Title = "elsewhere.txt";
  core.library.history()->append(other);
  core.library.history()->append(old);
  TCategory* novels = core.library.appendCategory("Novels");
  novels->append(old);
  core.settings.LastFile = "/elsewhere.txt";
  core.history().BuildFileMenu();
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "book.txt", "elsewhere.txt*", "-"}));

  ReadingSession& s = core.session();
  ASSERT_TRUE(s.OpenText(text));
  EXPECT_EQ(core.CurrentBook(), old);
  EXPECT_EQ(core.library.history()->at(0), old);
  EXPECT_EQ(s.position(), 600);
  EXPECT_EQ(s.readingTime(), 30);
  EXPECT_EQ(core.settings.SpeedMultiplier, 400);
  EXPECT_EQ(s.labels().StatusLabel, "File loaded (history)");
  EXPECT_EQ(s.labels().TimeLabel, "20 seconds left");  // (1005-600) / (601/31 + 1)
  EXPECT_EQ(old->LastOpened, (DateTime{2024, 3, 4, 5, 6, 7}));
  EXPECT_EQ(calls, (std::vector<std::string>{"select KOI8-R"}));
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "book.txt*", "elsewhere.txt", "-"}));

  // Pausing keeps the shared record current, in Novels too.
  s.SetPositionBar(700);
  core.SetSpeedScroll(2000);
  s.Pause();
  EXPECT_EQ(novels->at(0)->Position, 700);
  EXPECT_EQ(novels->at(0)->Speed, 1000);

  // DontCorrect off: the table is detected again.
  core.settings.DontCorrect = false;
  calls.clear();
  s.OpenText(text);
  EXPECT_EQ(calls, (std::vector<std::string>{"select KOI8-R", "detect"}));

  // Taking the record out of Novels leaves the history's intact.
  RemoveBook(*novels, old);
  EXPECT_EQ(core.CurrentBook()->Position, 700);
}

TEST_F(History, APositionBeyondTheEndOfAShorterFileGoesToItsEnd) {
  core.settings.UseHistory = true;
  TBook* old = core.library.makeBook();
  *old = TBook{text, "book.txt", "", 50000, 40000, 250, 0, 0, "", DateTime{}};
  core.library.history()->append(old);
  core.session().OpenText(text);
  EXPECT_EQ(core.session().position(), 1005);
  ASSERT_TRUE(core.session().Start());
  EXPECT_EQ(core.session().Advance().kind, ReadingSession::Step::kEnd);
  EXPECT_EQ(old->Read, 1);
  EXPECT_EQ(old->Position, 0);
}

TEST_F(History, ResumeMovesTheFirstOccurrenceOfARecordStandingTwice) {
  // A file opened twice without UseHistory and read back from the settings
  // file: one record at two places of the history.
  core.settings.UseHistory = true;
  TBook* twice = core.library.makeBook();
  *twice = TBook{text, "book.txt", "", 1005, 10, 250, 0, 0, "", DateTime{}};
  TBook* other = core.library.makeBook();
  other->FileName = "/other.txt";
  TCategory* h = core.library.history();
  h->append(twice);
  h->append(other);
  h->append(twice);
  ASSERT_TRUE(core.session().OpenText(text));
  EXPECT_EQ(h->books(), (std::vector<TBook*>{twice, other, twice}));
}

TEST_F(History, AStoredReadTimeOfMinusOneDoesNotDivideByZero) {
  core.settings.UseHistory = true;
  core.settings.ShowStatistics = true;
  TBook* odd = core.library.makeBook();
  *odd = TBook{text, "book.txt", "", 1005, 1000, 250, -1, 0, "", DateTime{}};
  core.library.history()->append(odd);
  ReadingSession& s = core.session();
  ASSERT_TRUE(s.OpenText(text));
  EXPECT_EQ(s.readingTime(), -1);
  EXPECT_EQ(s.labels().TimeLabel, "0 seconds left");  // (1005-1000) / (1001/1 + 1)
  // The text ends before a second has been counted: the statistics too.
  ASSERT_TRUE(s.Start());
  auto kind = ReadingSession::Step::kContinue;
  for (int i = 0; i < 100 && kind != ReadingSession::Step::kEnd; ++i) kind = s.Advance().kind;
  ASSERT_EQ(kind, ReadingSession::Step::kEnd);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown.back().text.find("ReadingTime: -1"), std::string::npos);
}

TEST_F(History, HistoryEntriesOpenTheirRecordByTitle) {
  const std::string second = dir.write("second.txt", "two words");
  core.session().OpenText(text);
  core.session().OpenText(second);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Open file", "-", "second.txt*", "book.txt"}));
  EXPECT_TRUE(core.history().OpenHistoryEntry(3));
  EXPECT_EQ(core.session().fileName(), text);
  // A record whose title was edited no longer matches its entry.
  for (TBook* b : core.library.history()->books()) b->Title = "renamed";
  EXPECT_FALSE(core.history().OpenHistoryEntry(3));
  EXPECT_EQ(core.history().FileMenu()[3].checked, true);
}

TEST_F(History, StartupFile) {
  EXPECT_EQ(core.history().StartupFile(), "");
  TBook* first = core.library.makeBook();
  first->FileName = "/first.txt";
  TBook* last = core.library.makeBook();
  last->FileName = "/last.txt";
  core.library.history()->append(first);
  core.library.history()->append(last);
  EXPECT_EQ(core.history().StartupFile(), "/last.txt");
  core.settings.LastFile = "/chosen.txt";
  EXPECT_EQ(core.history().StartupFile(), "/chosen.txt");
  core.settings.LoadLast = false;
  EXPECT_EQ(core.history().StartupFile(), "");
}

TEST_F(History, OpeningNothingOrAFolderKeepsTheCurrentText) {
  ReadingSession& s = core.session();
  ASSERT_TRUE(s.OpenText(text));
  EXPECT_FALSE(s.OpenText(""));
  EXPECT_FALSE(s.OpenText(dir.file("missing.txt")));
  EXPECT_FALSE(s.OpenText(dir.path()));
  EXPECT_EQ(s.fileName(), text);
  EXPECT_EQ(core.library.history()->count(), 1u);
}

TEST_F(History, AnUnreadableFileStillBecomesTheCurrentText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string locked = dir.write("locked.txt", "secret");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  ReadingSession& s = core.session();
  EXPECT_TRUE(s.OpenText(locked));
  EXPECT_EQ(s.fileName(), locked);
  EXPECT_EQ(core.CurrentBook()->FileName, locked);
  EXPECT_EQ(core.CurrentBook()->Size, -1);
  EXPECT_FALSE(s.Start());
  EXPECT_EQ(dialogs.shown.back().text, "Cannot open specified file");
}

}  // namespace
}  // namespace orv
