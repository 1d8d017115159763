// Merging the reading history of several settings files: the newest record of
// a book gives its state to every file that holds it, nothing else of a file
// changes, and every file that cannot take part is named with its reason.

#include "settings/history_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/reader_core.h"
#include "common/file_system.h"
#include "settings/option_keys.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
namespace fs = std::filesystem;

// One book line of a settings file as the tests spell it. The tests fill it by position, so the
// order of the members is part of every braced list below. The text fields hold the bytes as they
// stand in the file, already escaped where that matters.
struct Line {
  std::string category, file, title, comment;
  int size, position, speed, readTime, read;
  std::string coding, date;
};

// Joins the eleven fields with separators that alternate, 0x1E first and then 0x1D, and ends the
// line with CR LF. A history line of size 10 and position 5 thus holds "Comment", 0x1D, "10",
// 0x1E, "5", 0x1D, "250". Nothing is escaped here, so a field with a control byte in it must be
// passed in its escaped form.
std::string bookLine(const Line& l) {
  const char rs = 0x1E, gs = 0x1D;
  return l.category + rs + l.file + gs + l.title + rs + l.comment + gs + std::to_string(l.size) +
         rs + std::to_string(l.position) + gs + std::to_string(l.speed) + rs +
         std::to_string(l.readTime) + gs + std::to_string(l.read) + rs + l.coding + gs + l.date +
         "\r\n";
}

// A settings file with options, a category, the lines and sections of other
// programs around them.
std::string settingsFile(const std::vector<Line>& lines) {
  // The sections before and after the books are fixed text, so comparing a merged file with the
  // result of this function also shows that the options, the playlist and the locale came through
  // byte for byte.
  std::string s = "[OPTIONS]\r\nLanguage=Russian.data\r\nTimesRun=7\r\n\r\n[CATEGORIES]\r\nFav\r\n";
  s += "\r\n[BOOKS]\r\n";
  for (const Line& l : lines) s += bookLine(l);
  s += "\r\n[PLAYLIST]\r\n/m/song.mp3;100;1;2000\r\n\r\n[LOCALE]\r\nLocaleID=1049\r\n";
  return s;
}

// A record on the History shelf in which only the path, size, position, reading time and date
// vary. Title, comment, speed and coding are the same everywhere, so a difference after a merge
// comes from the state that was carried over.
Line history(std::string file, int size, int position, int readTime, std::string date) {
  return {"History", std::move(file), "Title", "Comment",      size,           position,
          250,       readTime,        0,       "Windows-1251", std::move(date)};
}

// Runs the merge on real files with dates read day first, so "01.12.2026" is the first of December
// and not the twelfth of January. The lock wait is in milliseconds; a test that holds a lock
// itself passes a short one.
HistorySyncResult syncFiles(std::vector<std::string> files, int lockWaitMs = 2000) {
  HistorySyncInput in;
  in.files = std::move(files);
  in.dateOrder = DateOrder::kDayFirst;
  in.lockWaitMs = lockWaitMs;
  return SynchronizeHistory(in, RealFileSystem());
}

// A file replaced by a new one of the same name has another inode even when the bytes are equal,
// so this tells a file left alone from one replaced with the same text.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_ino;
}

// Books are matched by the name part of the path and the size. For novel.txt of 1000 bytes the
// second of December beats the first, so both of its lines in a.ini take position 900 and reading
// time 120. The two other.txt differ in size, 77 against 78, and stay apart although one is newer.
TEST(HistorySync, TheNewestRecordGivesItsStateToEveryFileAndNothingElseChanges) {
  TempDir dir;
  // The same book in another folder (name part and size), shelved in a
  // category too; a book each file holds alone; a namesake of another size.
  const std::string a = dir.write(
      "a.ini", settingsFile({history("/home/a/novel.txt", 1000, 10, 60, "01.12.2026 10:00:00"),
                             {"Fav", "/home/a/novel.txt", "Mine", "", 1000, 10, 250, 60, 0,
                              "Windows-1251", "01.12.2026 10:00:00"},
                             history("/home/a/only-a.txt", 5, 1, 1, "01.12.2026"),
                             history("/home/a/other.txt", 77, 3, 3, "01.12.2026")}));
  const std::string b = dir.write(
      "b.ini", settingsFile({history("/mnt/b/novel.txt", 1000, 900, 120, "2026-12-02 09:30:00"),
                             history("/mnt/b/other.txt", 78, 50, 50, "03.12.2026")}));
  const HistorySyncResult r = syncFiles({a, b});
  EXPECT_EQ(r.processed, 2);
  // Only a.ini counts as updated, since b.ini already holds the newest record.
  EXPECT_EQ(r.updated, 1);
  EXPECT_TRUE(r.skipped.empty());
  // The path, category, title and comment remain those of a.ini. The date arrives as "2026-12-02
  // 09:30:00" and is written day first, as "02.12.2026 09:30:00", while b.ini keeps its own
  // spelling because it is not rewritten.
  const std::string expected =
      settingsFile({{"History", "/home/a/novel.txt", "Title", "Comment", 1000, 900, 250, 120, 0,
                     "Windows-1251", "02.12.2026 09:30:00"},
                    {"Fav", "/home/a/novel.txt", "Mine", "", 1000, 900, 250, 120, 0, "Windows-1251",
                     "02.12.2026 09:30:00"},
                    history("/home/a/only-a.txt", 5, 1, 1, "01.12.2026"),
                    history("/home/a/other.txt", 77, 3, 3, "01.12.2026")});
  EXPECT_EQ(ReadAll(a), expected);
  EXPECT_EQ(ReadAll(b),
            settingsFile({history("/mnt/b/novel.txt", 1000, 900, 120, "2026-12-02 09:30:00"),
                          history("/mnt/b/other.txt", 78, 50, 50, "03.12.2026")}));

  // Once in step, a second merge writes nothing.
  const ino_t before = inodeOf(a);
  const HistorySyncResult again = syncFiles({a, b});
  EXPECT_EQ(again.updated, 0);
  EXPECT_EQ(inodeOf(a), before);
}

// The dates are equal to the second, so the reading time decides: 300 beats 200. The winner's
// position 5 replaces 8 in b.ini, which shows that the furthest position is not what counts.
TEST(HistorySync, OnTheSameDateTheRecordReadLongestWins) {
  TempDir dir;
  const std::string a =
      dir.write("a.ini", settingsFile({history("/x/book.txt", 10, 5, 300, "01.12.2026 10:00:00")}));
  const std::string b =
      dir.write("b.ini", settingsFile({history("/x/book.txt", 10, 8, 200, "01.12.2026 10:00:00")}));
  syncFiles({a, b});
  EXPECT_NE(ReadAll(a).find(bookLine(history("/x/book.txt", 10, 5, 300, "01.12.2026 10:00:00"))),
            std::string::npos);
  EXPECT_NE(ReadAll(b).find(bookLine(history("/x/book.txt", 10, 5, 300, "01.12.2026 10:00:00"))),
            std::string::npos);
}

// A book line whose fields hold escaped bytes (a file name with a line feed,
// a table name with a Ctrl-Z and a leading 0x1E) is merged like any other,
// and its new state is written as the settings writer writes it.
TEST(HistorySync, EscapedFieldsAreMergedAndWrittenAsTheWriterWritesThem) {
  TempDir dir;
  // In the file 0x1B and two hex digits stand for one byte, here 0A for the line feed. The literal
  // is cut after \x1B because the compiler would otherwise take the digits that follow into the
  // same escape.
  const std::string escapedName =
      "/x/two\x1B"
      "0Alines.txt";
  Line old = history(escapedName, 10, 5, 300, "01.12.2026 10:00:00");
  Line newer = history(escapedName, 10, 8, 400, "02.12.2026 10:00:00");
  newer.coding =
      "\x1E\x1E"
      "K\x1B"
      "1A";  // the table "\x1EK\x1A", its separator doubled
  const std::string a = dir.write("a.ini", settingsFile({old}));
  const std::string b = dir.write("b.ini", settingsFile({newer}));
  const HistorySyncResult r = syncFiles({a, b});
  EXPECT_TRUE(r.skipped.empty());
  EXPECT_EQ(r.updated, 1);
  // The coding travels with the position, reading time and date, so the line in a.ini must carry
  // the table name in the same escaped form as b.ini.
  Line expected = newer;
  expected.title = old.title;
  EXPECT_NE(ReadAll(a).find(bookLine(expected)), std::string::npos) << ReadAll(a);
  // Reading the merged file back through the program checks the other direction: the escapes must
  // turn into the real bytes again, and the file must be read whole.
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.InstallRules();
  EXPECT_TRUE(core.ReadSettingsFile(a).whole());
  ASSERT_EQ(core.library().history()->count(), 1u);
  const TBook* book = core.library().history()->at(0);
  EXPECT_EQ(book->FileName, "/x/two\nlines.txt");
  EXPECT_EQ(book->Coding,
            "\x1E"
            "K\x1A");
  EXPECT_EQ(book->Position, 8);
}

TEST(HistorySync, FilesThatCannotTakePartAreNamedAndLeftAsTheyAre) {
  TempDir dir;
  const std::string a =
      dir.write("a.ini", settingsFile({history("/x/book.txt", 10, 5, 5, "01.12.2026")}));
  const std::string newer = settingsFile({history("/x/book.txt", 10, 9, 9, "05.12.2026")});
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end. The file counts as read but yields no book.
  const std::string garbage = dir.write("garbage.ini", std::string("\x00\xff[BOOKS\x1e\x1d", 9));
  // Opening a pipe for reading normally blocks until somebody writes to it, so the merge has to
  // see that this is no regular file or the test would hang.
  const std::string pipe = dir.file("pipe.ini");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(dir.file("folder.ini"));
  const std::string readOnly =
      dir.write("ro.ini", settingsFile({history("/x/book.txt", 10, 1, 1, "01.01.2026")}));
  ::chmod(readOnly.c_str(), 0444);
  const std::string locked =
      dir.write("locked.ini", settingsFile({history("/x/book.txt", 10, 2, 2, "02.01.2026")}));
  // A field past the reader's limit: the reader stops there, so the lines
  // it found cannot be matched with the bytes.
  const std::string longField =
      dir.write("long.ini", settingsFile({history(std::string(70000, 'p'), 10, 1, 1, "01.01.2026"),
                                          history("/x/book.txt", 10, 1, 1, "01.01.2026")}));
  const std::string source = dir.write("b.ini", newer);
  // Cut inside its only book line: read, with no book.
  const std::string whole = settingsFile({history("/x/book.txt", 10, 1, 1, "01.01.2026")});
  // The cut leaves "/x/bo" of the path and none of the separators after it.
  const std::string cut = dir.write("cut.ini", whole.substr(0, whole.find("/x/book.txt") + 5));
  fs::create_symlink(a, dir.file("link.ini"));
  // The lock is taken on a file beside the settings file, named with ".lock" added. A flock
  // belongs to the open file description, so this one shuts out the merge even though both run in
  // the same process.
  const int lock = ::open((locked + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::string unchanged[] = {ReadAll(readOnly), ReadAll(locked), ReadAll(longField)};

  // The file a.ini is listed three times: by name, through the link and by name again. Only the
  // first counts. The wait of 50 ms lets the merge give up on the locked file quickly.
  const HistorySyncResult r =
      syncFiles({a, dir.file("missing.ini"), pipe, dir.file("folder.ini"), garbage, readOnly,
                 locked, longField, source, cut, dir.file("link.ini"), a},
                50);
  ::close(lock);
  std::vector<std::pair<std::string, SyncSkip>> expected = {
      {dir.file("missing.ini"), SyncSkip::kCannotOpen},
      {pipe, SyncSkip::kNotAFile},
      {dir.file("folder.ini"), SyncSkip::kNotAFile},
      {dir.file("link.ini"), SyncSkip::kListedTwice},
      {a, SyncSkip::kListedTwice},
      {readOnly, SyncSkip::kNotWritten},
      {locked, SyncSkip::kInUse},
      {longField, SyncSkip::kUnmatched},
  };
  std::vector<std::pair<std::string, SyncSkip>> got;
  for (const auto& s : r.skipped) got.emplace_back(s.path, s.why);
  // Both lists are sorted because the order in which files are reported is not part of what is
  // checked.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  // Being read and being skipped do not exclude each other. Of the 12 entries 7 are read and 8 are
  // skipped, and the read-only, locked and long files are in both groups: 7 + 8 - 3 = 12.
  EXPECT_EQ(got, expected);
  // a, garbage, the read-only, the locked, the long one, b and the cut one were read.
  EXPECT_EQ(r.processed, 7);
  // Only a.ini changes: b.ini has the newest record already, and the garbage and the cut file hold
  // no book to update.
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(ReadAll(a), newer);
  EXPECT_EQ(ReadAll(readOnly), unchanged[0]);
  EXPECT_EQ(ReadAll(locked), unchanged[1]);
  EXPECT_EQ(ReadAll(longField), unchanged[2]);
  EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
  // No temporary file may stay behind, not even for the file whose write was refused.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos);
  }
}

// Two merges at once over a shared file: each takes its lock for its whole
// read, merge and write, so neither writes over what the other brought.
TEST(HistorySync, TwoMergesAtOnceLoseNoUpdate) {
  TempDir dir;
  for (int round = 0; round < 20; ++round) {
    // Every round starts from fresh files. Each private file holds the newest record of one book,
    // and the shared file holds old records of both.
    const std::string a =
        dir.write("a.ini", settingsFile({history("/x/one.txt", 10, 100, 1, "05.12.2026")}));
    const std::string b =
        dir.write("b.ini", settingsFile({history("/x/two.txt", 20, 200, 1, "05.12.2026")}));
    const std::string shared =
        dir.write("shared.ini", settingsFile({history("/x/one.txt", 10, 1, 1, "01.12.2026"),
                                              history("/x/two.txt", 20, 2, 1, "01.12.2026")}));
    // The threads use the path strings by reference, so both must be joined before the round ends
    // and the strings go away.
    std::thread first([&] { syncFiles({a, shared}); });
    std::thread second([&] { syncFiles({b, shared}); });
    first.join();
    second.join();
    // Had one merge read the shared file before the other wrote it and written afterwards,
    // position 1 or 2 would have come back here in place of 100 or 200.
    EXPECT_EQ(ReadAll(shared), settingsFile({history("/x/one.txt", 10, 100, 1, "05.12.2026"),
                                             history("/x/two.txt", 20, 200, 1, "05.12.2026")}))
        << "round " << round;
  }
}

// The copies are not in the list passed in; they are found beside the listed ov.ini. The one of
// the ninth of December is the newest record and reaches both listed files, and the older copy
// keeps its old state.
TEST(HistorySync, ConflictCopiesAreReadAndNeverWritten) {
  TempDir dir;
  const std::string listed =
      dir.write("sync/ov.ini", settingsFile({history("/x/book.txt", 10, 5, 5, "01.12.2026")}));
  const std::string copyText = settingsFile({history("/x/book.txt", 10, 9, 9, "09.12.2026")});
  const std::string copy = dir.write("sync/ov.sync-conflict-20261209-101500-ABCDEFG.ini", copyText);
  const std::string older = settingsFile({history("/x/book.txt", 10, 1, 1, "01.01.2026")});
  const std::string other = dir.write("sync/ov (conflicted copy 2026-12-26).ini", older);
  const std::string mine =
      dir.write("mine.ini", settingsFile({history("/home/book.txt", 10, 2, 2, "02.12.2026")}));
  const HistorySyncResult r = syncFiles({mine, listed});
  // The conflict copies lend their records but are not counted, so the numbers cover the two
  // listed files alone.
  EXPECT_EQ(r.processed, 2);
  EXPECT_EQ(r.updated, 2);
  EXPECT_EQ(ReadAll(listed), copyText);
  EXPECT_EQ(ReadAll(copy), copyText);
  EXPECT_EQ(ReadAll(other), older);
  EXPECT_NE(ReadAll(mine).find(bookLine(history("/home/book.txt", 10, 9, 9, "09.12.2026"))),
            std::string::npos);
}

TEST(HistorySync, ConflictCopyNames) {
  // A copy keeps the listed name's stem and extension with a conflict marker between them. A plain
  // "(copy)" is no marker, another stem does not match, and a listed name without an extension can
  // have copies too.
  const struct {
    const char* listed;
    const char* candidate;
    bool copy;
  } cases[] = {
      {"ov.ini", "ov.sync-conflict-20261226-101500-ABCDEFG.ini", true},
      {"ov.ini", "ov (conflicted copy 2026-12-26).ini", true},
      {"ov.ini", "ov (laptop's conflicted copy 2026-12-26).ini", true},
      {"ov.ini", "ov.ini", false},
      {"ov.ini", "ov.ini.bak", false},
      {"ov.ini", "ov.ini.lock", false},
      {"ov.ini", "ov (copy).ini", false},
      {"ov.ini", "other.sync-conflict-1.ini", false},
      {"settings", "settings.sync-conflict-20261226-101500-X", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsConflictCopyName(c.listed, c.candidate), c.copy) << c.candidate;
  }
}

TEST(HistorySync, TheListStandsInASectionOfItsOwn) {
  // The section is found whatever the case of its name, and it stands between others to show that
  // removing it leaves its neighbours joined correctly.
  std::string sections = "[LOCALE]\nLocaleID=1049\n[synchronization]\n/old.ini\n[X]\ny\n";
  EXPECT_EQ(SyncFilesIn(sections), std::vector<std::string>{"/old.ini"});
  // The old section goes and the new one is added at the end. A name takes a whole line, so
  // spaces, semicolons and brackets in it need no escaping.
  SetSyncFilesIn(sections, {"/a b/ov.ini", "/c;[d].ini"});
  EXPECT_EQ(sections,
            "[LOCALE]\nLocaleID=1049\n[X]\ny\n[SYNCHRONIZATION]\n/a b/ov.ini\n/c;[d].ini\n");
  EXPECT_EQ(SyncFilesIn(sections), (std::vector<std::string>{"/a b/ov.ini", "/c;[d].ini"}));
  // An empty list leaves no empty section header behind.
  SetSyncFilesIn(sections, {});
  EXPECT_EQ(sections, "[LOCALE]\nLocaleID=1049\n[X]\ny\n");
}

// The program: its own records merged in memory, the list kept in its
// settings file, a book first opened here resumed from another machine's.
struct Program {
  // The core keeps using the dialogs it is given, so they are declared before it and are built
  // first and destroyed last. The folder is held by reference and must outlive the program.
  explicit Program(const TempDir& d) : dir(d), core(dialogs, d.path()) {
    // The clock stands at the twentieth of December 2026, so a record dated the 21st in another
    // file is newer than anything read here, whatever day the test runs on.
    core.clock = [] { return DateTime{2026, 12, 20, 8, 0, 0}; };
    core.StartUp(StartUpPlan{std::nullopt, false, false});
    EXPECT_TRUE(core.ApplyOption(OptionKey::UseHistory, "1"));
  }
  const TempDir& dir;
  ScriptedDialogs dialogs;
  ReaderCore core;
};

TEST(HistorySync, TheProgramMergesItsOwnRecordsAndMovesTheTextNotBeingRead) {
  TempDir dir;
  // 5000 letters and " end" make 5004 bytes, the size in the laptop's record; with any other size
  // the two would be different books.
  const std::string book = dir.write("book.txt", std::string(5000, 'w') + " end");
  Program p(dir);
  ASSERT_TRUE(p.core.OpenText(book));
  const std::string other = dir.write(
      "laptop.ini", settingsFile({history("/laptop/book.txt", 5004, 4000, 77, "21.12.2026")}));
  ASSERT_TRUE(p.core.AddSyncFile(other));
  // The list has one name to a line, so a name with a line feed is refused, and the refusal shows
  // the first of the two messages counted below.
  EXPECT_FALSE(p.core.AddSyncFile("/a\nb.ini"));
  EXPECT_EQ(p.core.SyncFiles(), std::vector<std::string>{other});

  const HistorySyncResult r = p.core.Synchronize();
  EXPECT_TRUE(r.ownChanged);
  // The record and the open text must both move. If the session stayed at its old place, the two
  // would disagree about where the reading stopped.
  EXPECT_EQ(p.core.CurrentBook()->Position, 4000);
  EXPECT_EQ(p.core.session().positionBar(), 4000);
  EXPECT_EQ(p.core.session().readingTime(), 77);
  ASSERT_EQ(p.dialogs.messages.size(), 2u);  // the refused name, then the summary
  EXPECT_EQ(p.dialogs.messages[1].text,
            "               Synchroniztion done.         \n2 files processed and 1 files "
            "updated.");
  // The list and the merged record are in the program's file.
  const std::string written = ReadAll(p.core.settingsPath());
  EXPECT_NE(written.find("[SYNCHRONIZATION]\r\n" + other + "\r\n"), std::string::npos);
  // A second program on the same folder can know the list only from the settings file the first
  // one wrote.
  Program next(dir);
  next.core.ReadSettingsFile(next.core.settingsPath());
  EXPECT_EQ(next.core.SyncFiles(), std::vector<std::string>{other});

  // The program's own file listed again is not read as another machine's.
  fs::create_symlink(p.core.settingsPath(), dir.file("own-link.ini"));
  p.core.AddSyncFile(dir.file("own-link.ini"));
  // The link leads to the program's own file, which is recognised although its path differs. The
  // laptop's file is in step since the first merge, so nothing is updated.
  const HistorySyncResult own = p.core.Synchronize();
  ASSERT_EQ(own.skipped.size(), 1u);
  EXPECT_EQ(own.skipped[0].why, SyncSkip::kOwnFile);
  EXPECT_EQ(own.updated, 0);
  EXPECT_NE(p.dialogs.messages.back().text.find(dir.file("own-link.ini") +
                                                ": is this program's own settings file"),
            std::string::npos);
}

TEST(HistorySync, ABookFirstOpenedHereResumesFromTheListedFiles) {
  TempDir dir;
  const std::string book = dir.write("books/novel.txt", std::string(3000, 'w'));
  // The second record is newer but is for 2999 bytes, not 3000. Were the size ignored, the book
  // would open at 2500 instead of 1200.
  const std::string other = dir.write(
      "laptop.ini", settingsFile({history("/elsewhere/novel.txt", 3000, 1200, 30, "21.12.2026"),
                                  history("/elsewhere/novel.txt", 2999, 2500, 30, "22.12.2026")}));
  // The constructor switches the history on, so the option is set again for each case. Without
  // history the same listed file must have no effect and the book opens at 0.
  for (const bool useHistory : {true, false}) {
    Program p(dir);
    EXPECT_TRUE(p.core.ApplyOption(OptionKey::UseHistory, useHistory ? "1" : "0"));
    p.core.AddSyncFile(other);
    // Synchronize is not called here: opening the book is what looks up the listed file.
    ASSERT_TRUE(p.core.OpenText(book));
    EXPECT_EQ(p.core.session().positionBar(), useHistory ? 1200 : 0);
    EXPECT_EQ(p.core.CurrentBook()->Position, useHistory ? 1200 : 0);
  }
}

}  // namespace
}  // namespace orv
