// The reading history: resuming and new records, the file menu's entries, the
// record kept current by the reading loop, and opening a text.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

// A table file whose tables draw every byte unchanged, "CP866" first, with
// frequency data, so that detection runs and, every trial being equal,
// picks the first table.
std::string tableFile() {
  std::string identity;
  for (int b = 0; b < 256; ++b) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x%c", b, b % 16 == 15 ? '\n' : ' ');
    identity += hex;
  }
  return "[TABLE]\nCP866\n" + identity + "\n[TABLE]\nKOI8-R\n" + identity + "\n[FREQUENCY]\nf\n" +
         identity + "\n";
}

// The status line as the window sees it change.
class StatusRecorder : public ViewSubscriber {
 public:
  explicit StatusRecorder(ReaderCore& core) : core_(core) {
    core_.views().Subscribe(this, kViewStatus);
  }
  ~StatusRecorder() override { core_.views().Unsubscribe(this); }
  void ViewChanged(unsigned) override { seen.push_back(core_.session().labels().StatusLabel); }
  int detections() const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), "Detecting table..."));
  }
  std::vector<std::string> seen;

 private:
  ReaderCore& core_;
};

class History : public ::testing::Test {
 protected:
  History() : core(dialogs, dir.path()), status(core) {
    dir.write("lang.data", tableFile());
    core.clock = [] { return DateTime{2024, 3, 4, 5, 6, 7}; };
    text = dir.write("book.txt", std::string(1000, 'a') + " end\n");
  }
  // The program's start-up without a settings file or a last text, after the
  // test has put its records in place.
  void startUp() { core.StartUp({std::nullopt, true, false}); }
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
  ScriptedDialogs dialogs;
  ReaderCore core;
  StatusRecorder status;
  std::string text;
};

TEST_F(History, WithoutUseHistoryEveryOpeningMakesARecord) {
  startUp();
  ReadingSession& s = core.session();
  ASSERT_TRUE(core.OpenText(text));
  s.SetPositionBar(500);
  ASSERT_TRUE(core.OpenText(text));
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(s.labels().StatusLabel, "File loaded");
  EXPECT_EQ(s.labels().MainWord, "book.txt");
  EXPECT_EQ(s.labels().WordBefore, "--------------");
  TCategory* h = core.library().history();
  ASSERT_EQ(h->count(), 2u);
  EXPECT_NE(h->at(0), h->at(1));
  TBook* b = h->at(0);
  EXPECT_EQ(core.CurrentBook(), b);
  EXPECT_EQ(b->Title, "book.txt");
  EXPECT_EQ(b->Coding, "CP866");
  EXPECT_EQ(b->Size, 1005);
  EXPECT_EQ(b->Comment, "Created: 04.03.2024 05:06:07");
  EXPECT_EQ(status.detections(), 2);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Open file", "-", "book.txt*", "book.txt", "-"}));

  // Written and read again, the two records of one file are one record
  // standing twice.
  EXPECT_TRUE(core.WriteSettingsFile());
  ScriptedDialogs d2;
  ReaderCore again(d2, dir.path());
  again.ReadSettingsFile(again.settingsPath());
  ASSERT_EQ(again.library().history()->count(), 2u);
  EXPECT_EQ(again.library().history()->at(0), again.library().history()->at(1));
}

// A start that leaves its text for later (the window's) leaves the file
// menu's history entries for later too; whatever comes first of their
// making, an opening or a history entry's click, finds the menu an eager
// start made.
TEST_F(History, AStartThatLeavesItsTextForLaterMakesTheFileMenuBeforeItIsUsed) {
  const std::string other = dir.write("other.txt", "one two three\n");
  const auto started = [&](ReaderCore& c, bool later) {
    for (const std::string& file : {text, other}) {
      TBook* b = c.library().makeBook();
      b->FileName = file;
      b->Title = FileNamePart(file);
      c.library().history()->append(b);
    }
    ASSERT_TRUE(c.ApplyOption(OptionKey::LastFile, other));
    ProgramStart start;
    start.textLater = later;
    c.StartUp({std::nullopt, true, false}, start);
  };
  const auto menu = [](ReaderCore& c) {
    std::vector<std::string> out;
    for (const auto& item : c.history().FileMenu()) {
      out.push_back(item.caption + (item.checked ? "*" : ""));
    }
    return out;
  };
  const std::function<void(ReaderCore&)> firsts[] = {
      [](ReaderCore& c) { c.BuildStartupFileMenu(); },
      [&](ReaderCore& c) { ASSERT_TRUE(c.OpenText(text)); },
      [](ReaderCore& c) { ASSERT_TRUE(c.OpenHistoryEntry(3)); },
  };
  for (const auto& first : firsts) {
    ScriptedDialogs d1, d2;
    ReaderCore eager(d1, dir.path()), later(d2, dir.path());
    started(eager, false);
    started(later, true);
    EXPECT_EQ(later.history().FileMenu().size(), 2u);  // "Open file" and its separator
    first(eager);
    first(later);
    EXPECT_EQ(menu(later), menu(eager));
    EXPECT_EQ(later.session().fileName(), eager.session().fileName());
  }
}

TEST_F(History, FileMenuListsTheHistoryLastFirstAndTicksOneEntry) {
  // The entries stand in the reverse of the history's order; of the records
  // of the last file only the one listed highest is ticked.
  // The history is a plain model: one on its own, over a library of its own.
  TLibrary library;
  FindOrAddCategory(library, TLibrary::kHistoryName);
  ReaderSettings settings;
  MessageCatalogue messages;
  ViewNotifier views;
  ReadingHistory history(library, settings, messages, views);
  const std::pair<const char*, const char*> records[] = {
      {"/a.txt", "one"}, {"/b.txt", "two"}, {"/a.txt", "three"}, {"/c.txt", "four"}};
  for (const auto& [file, title] : records) {
    TBook* b = library.makeBook();
    b->FileName = file;
    b->Title = title;
    library.history()->append(b);
  }
  auto captionsOf = [&] {
    std::vector<std::string> out;
    for (const auto& item : history.FileMenu()) {
      out.push_back(item.kind == FileMenuItem::kOpenFile ? "Open file"
                    : item.kind == FileMenuItem::kSeparator
                        ? "-"
                        : item.caption + (item.checked ? "*" : ""));
    }
    return out;
  };
  settings.LastFile = "/a.txt";
  history.BuildFileMenu();
  EXPECT_EQ(captionsOf(),
            (std::vector<std::string>{"Open file", "-", "four", "three*", "two", "one", "-"}));
  history.ClearFileMenu();
  settings.LastFile = "/elsewhere.txt";
  history.BuildFileMenu();
  EXPECT_EQ(captionsOf(),
            (std::vector<std::string>{"Open file", "-", "four", "three", "two", "one", "-", "-"}));
}

TEST_F(History, ResumeRestoresTheRecordAndMovesItToTheFront) {
  core.ApplyOption(OptionKey::UseHistory, 1);
  core.ApplyOption(OptionKey::DontCorrect, 1);
  TBook* old = core.library().makeBook();
  *old = TBook{text, "book.txt", "", 1005, 600, 400, 30, 0, "KOI8-R", DateTime{}};
  TBook* other = core.library().makeBook();
  other->FileName = "/elsewhere.txt";
  other->Title = "elsewhere.txt";
  core.library().history()->append(other);
  core.library().history()->append(old);
  TCategory* novels = core.library().appendCategory("Novels");
  novels->append(old);
  EXPECT_TRUE(core.ApplyOption(OptionKey::LastFile, "/elsewhere.txt"));
  startUp();
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "book.txt", "elsewhere.txt*", "-"}));

  ReadingSession& s = core.session();
  ASSERT_TRUE(core.OpenText(text));
  EXPECT_EQ(core.CurrentBook(), old);
  EXPECT_EQ(core.library().history()->at(0), old);
  EXPECT_EQ(s.position(), 600);
  EXPECT_EQ(s.readingTime(), 30);
  EXPECT_EQ(core.settings.SpeedMultiplier, 400);
  EXPECT_EQ(s.labels().StatusLabel, "File loaded (history)");
  EXPECT_EQ(s.labels().TimeLabel, "20 seconds left");  // (1005-600) / (601/31 + 1)
  EXPECT_EQ(old->LastOpened, (DateTime{2024, 3, 4, 5, 6, 7}));
  EXPECT_EQ(core.CurrentTableName(), "KOI8-R");
  EXPECT_EQ(status.detections(), 0);
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "book.txt*", "elsewhere.txt", "-"}));

  // Pausing keeps the shared record current, in Novels too.
  s.SetPositionBar(700);
  core.SetSpeedScroll(2000);
  core.Pause();
  EXPECT_EQ(novels->at(0)->Position, 700);
  EXPECT_EQ(novels->at(0)->Speed, 1000);

  // DontCorrect off: the table is detected again.
  core.ApplyOption(OptionKey::DontCorrect, 0);
  core.OpenText(text);
  EXPECT_EQ(status.detections(), 1);
  EXPECT_EQ(core.CurrentTableName(), "CP866");
  // The status line was borrowed and given back.
  EXPECT_EQ(status.seen.back(), "File loaded (history)");

  // Taking the record out of Novels leaves the history's intact.
  RemoveBook(*novels, old);
  EXPECT_EQ(core.CurrentBook()->Position, 700);
}

TEST_F(History, APositionBeyondTheEndOfAShorterFileGoesToItsEnd) {
  core.ApplyOption(OptionKey::UseHistory, 1);
  startUp();
  TBook* old = core.library().makeBook();
  *old = TBook{text, "book.txt", "", 50000, 40000, 250, 0, 0, "", DateTime{}};
  core.library().history()->append(old);
  core.OpenText(text);
  EXPECT_EQ(core.session().position(), 1005);
  ASSERT_TRUE(core.Start());
  EXPECT_EQ(core.Advance().kind, ReadingSession::Step::kEnd);
  EXPECT_EQ(old->Read, 1);
  EXPECT_EQ(old->Position, 0);
}

TEST_F(History, ResumeMovesTheFirstOccurrenceOfARecordStandingTwice) {
  // A file opened twice without UseHistory and read back from the settings
  // file: one record at two places of the history.
  core.ApplyOption(OptionKey::UseHistory, 1);
  startUp();
  TBook* twice = core.library().makeBook();
  *twice = TBook{text, "book.txt", "", 1005, 10, 250, 0, 0, "", DateTime{}};
  TBook* other = core.library().makeBook();
  other->FileName = "/other.txt";
  TCategory* h = core.library().history();
  h->append(twice);
  h->append(other);
  h->append(twice);
  ASSERT_TRUE(core.OpenText(text));
  EXPECT_EQ(h->books(), (std::vector<TBook*>{twice, other, twice}));
}

TEST_F(History, AStoredReadTimeOfMinusOneDoesNotDivideByZero) {
  core.ApplyOption(OptionKey::UseHistory, 1);
  core.ApplyOption(OptionKey::ShowStatistics, 1);
  startUp();
  TBook* odd = core.library().makeBook();
  *odd = TBook{text, "book.txt", "", 1005, 1000, 250, -1, 0, "", DateTime{}};
  core.library().history()->append(odd);
  ReadingSession& s = core.session();
  ASSERT_TRUE(core.OpenText(text));
  EXPECT_EQ(s.readingTime(), -1);
  EXPECT_EQ(s.labels().TimeLabel, "0 seconds left");  // (1005-1000) / (1001/1 + 1)
  // The text ends before a second has been counted: the statistics too.
  ASSERT_TRUE(core.Start());
  auto kind = ReadingSession::Step::kContinue;
  for (int i = 0; i < 100 && kind != ReadingSession::Step::kEnd; ++i) kind = core.Advance().kind;
  ASSERT_EQ(kind, ReadingSession::Step::kEnd);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown.back().text.find("ReadingTime: -1"), std::string::npos);
}

TEST_F(History, HistoryEntriesOpenTheirRecordByTitle) {
  startUp();
  const std::string second = dir.write("second.txt", "two words");
  core.OpenText(text);
  core.OpenText(second);
  EXPECT_EQ(captions(),
            (std::vector<std::string>{"Open file", "-", "second.txt*", "book.txt", "-"}));
  EXPECT_TRUE(core.OpenHistoryEntry(3));
  EXPECT_EQ(core.session().fileName(), text);
  // A record whose title was edited no longer matches its entry.
  for (TBook* b : core.library().history()->books()) b->Title = "renamed";
  EXPECT_FALSE(core.OpenHistoryEntry(3));
  EXPECT_FALSE(core.OpenHistoryEntry(1));  // a separator
  EXPECT_EQ(core.history().FileMenu()[3].checked, true);
}

TEST_F(History, StartupFile) {
  EXPECT_EQ(core.history().StartupFile(), "");
  TBook* first = core.library().makeBook();
  first->FileName = "/first.txt";
  TBook* last = core.library().makeBook();
  last->FileName = "/last.txt";
  core.library().history()->append(first);
  core.library().history()->append(last);
  EXPECT_EQ(core.history().StartupFile(), "/last.txt");
  EXPECT_TRUE(core.ApplyOption(OptionKey::LastFile, "/chosen.txt"));
  EXPECT_EQ(core.history().StartupFile(), "/chosen.txt");
  core.ApplyOption(OptionKey::LoadLast, 0);
  EXPECT_EQ(core.history().StartupFile(), "");
}

TEST_F(History, OpeningNothingAFolderOrAPipeKeepsTheCurrentText) {
  startUp();
  ReadingSession& s = core.session();
  ASSERT_TRUE(core.OpenText(text));
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& name : {std::string(), dir.file("missing.txt"), dir.path(), pipe}) {
    EXPECT_FALSE(core.OpenText(name)) << name;
  }
  EXPECT_EQ(s.fileName(), text);
  EXPECT_EQ(core.library().history()->count(), 1u);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(History, AnUnreadableFileStillBecomesTheCurrentText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string locked = dir.write("locked.txt", "secret");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  startUp();
  ReadingSession& s = core.session();
  EXPECT_TRUE(core.OpenText(locked));
  EXPECT_EQ(s.fileName(), locked);
  EXPECT_EQ(core.CurrentBook()->FileName, locked);
  EXPECT_EQ(core.CurrentBook()->Size, -1);
  EXPECT_FALSE(core.Start());
  EXPECT_EQ(dialogs.shown.back().text, "Cannot open specified file");
}

}  // namespace
}  // namespace orv
