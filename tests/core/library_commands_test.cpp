// The library panel's commands: selection and the start-up category, the
// category edit's closing rules, deleting in both lists, drag and drop onto
// the book list and onto category rows, the texts the settings file can hold,
// progress, and the stepped walk of "Add directory".

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "library/book_walk.h"
#include "library/drag_file.h"
#include "settings/option_keys.h"
#include "settings/settings_file.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::TempDir;

class LibraryCommandsTest : public ::testing::Test {
 protected:
  LibraryCommandsTest() : core(dialogs, dir.path()) {
    core.clock = [] { return DateTime{2024, 3, 4, 5, 6, 7}; };
  }
  LibraryCommands& lib() { return core.libraryCommands(); }
  TLibrary& library() { return core.library(); }
  // A category with books of the given file names.
  TCategory* category(const std::string& name, std::initializer_list<const char*> files) {
    TCategory* c = FindOrAddCategory(library(), name);
    for (const char* f : files) AddBook(*c, NewBook(library(), f, 300, core.messages, {}));
    return c;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const TCategory* c : const_cast<ReaderCore&>(core).library().categories()) {
      out.push_back(c->Name);
    }
    return out;
  }
  static std::vector<std::string> files(const TCategory* c) {
    std::vector<std::string> out;
    for (const TBook* b : c->books()) out.push_back(b->FileName);
    return out;
  }
  int row(const TCategory* c) { return library().indexOf(c); }

  TempDir dir;
  test::ScriptedDialogs dialogs;
  ReaderCore core;
};

TEST(BookProgress, SixtyFourBitsAndNoDivisionByZero) {
  struct Case {
    std::int32_t position, size;
    std::int64_t want;
  };
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  for (const Case& c :
       {Case{500, 998, 50}, Case{0, -1, 0}, Case{7, -1, 700}, Case{9, -2, 0}, Case{9, -5, 0},
        Case{big - 2, big, 99}, Case{big, big, 99}, Case{0, 0, 0}}) {
    TBook b;
    b.Position = c.position;
    b.Size = c.size;
    EXPECT_EQ(BookProgressPercent(b), c.want) << c.position << " / " << c.size;
  }
}

TEST_F(LibraryCommandsTest, StartUpCategoryIsFoundOrMadeAndSelected) {
  TCategory* novels = category("Novels", {"/n1.txt", "/n2.txt"});
  EXPECT_TRUE(core.ApplyOption(OptionKey::LastCategory, "Novels"));
  EXPECT_EQ(lib().SelectStartCategory(), row(novels));
  EXPECT_EQ(lib().SelectedBook(), novels->at(0));

  EXPECT_TRUE(core.ApplyOption(OptionKey::LastCategory, "Gone"));
  const int made = lib().SelectStartCategory();
  EXPECT_EQ(names().back(), "Gone");
  EXPECT_EQ(made, static_cast<int>(library().count()) - 1);

  EXPECT_TRUE(core.ApplyOption(OptionKey::LastCategory, ""));
  EXPECT_EQ(lib().SelectStartCategory(), 0);

  // Selecting a category makes LastCategory follow; an empty one keeps the
  // selected book.
  TBook* before = lib().SelectedBook();
  ASSERT_TRUE(lib().SelectCategory(made));
  EXPECT_EQ(core.settings.LastCategory, "Gone");
  EXPECT_EQ(lib().SelectedBook(), before);
  EXPECT_FALSE(lib().SelectCategory(99));
}

TEST_F(LibraryCommandsTest, NewCategoryEditClosingRules) {
  category("Poems", {});
  struct Case {
    const char* text;
    bool escape;
    bool added;
    bool message;
  };
  for (const Case& c : {Case{"Prose", false, true, false}, Case{"", false, false, false},
                        Case{"Poems", false, false, false}, Case{"Essays", true, false, false},
                        Case{"History", false, false, false},  // the history's own name
                        Case{"[OPTIONS]", false, false, true}, Case{"a\nb", false, false, true},
                        Case{"[2019] Papers", false, true, false}}) {
    const std::vector<std::string> before = names();
    TCategory* provisional = lib().BeginNewCategory();
    EXPECT_EQ(names().size(), before.size() + 1);
    const auto end = lib().EndNewCategory(provisional, c.text, c.escape);
    std::vector<std::string> want = before;
    if (c.added) want.push_back(c.text);
    EXPECT_EQ(names(), want) << c.text;
    EXPECT_EQ(!end.message.empty(), c.message) << c.text;
  }
}

TEST_F(LibraryCommandsTest, RenameRules) {
  TCategory* poems = category("Poems", {"/p.txt"});
  TCategory* prose = category("Prose", {});
  lib().SelectCategory(row(poems));
  EXPECT_EQ(lib().EndRenameCategory(poems, "Verse", true).outcome,
            LibraryCommands::EditEnd::kUnchanged);
  EXPECT_EQ(lib().EndRenameCategory(poems, "Prose", false).outcome,
            LibraryCommands::EditEnd::kUnchanged);
  EXPECT_FALSE(lib().EndRenameCategory(poems, "[X]", false).message.empty());
  EXPECT_EQ(poems->Name, "Poems");
  EXPECT_EQ(lib().EndRenameCategory(poems, "Verse", false).outcome,
            LibraryCommands::EditEnd::kRenamed);
  EXPECT_EQ(core.settings.LastCategory, "Verse");
  // The history is never renamed nor removed.
  EXPECT_EQ(lib().EndRenameCategory(library().history(), "", false).outcome,
            LibraryCommands::EditEnd::kUnchanged);
  EXPECT_EQ(lib().EndRenameCategory(library().history(), "Old", false).outcome,
            LibraryCommands::EditEnd::kUnchanged);
  EXPECT_EQ(library().history()->Name, "History");
  // The empty name removes the category; the current one falls back to the history.
  EXPECT_EQ(lib().EndRenameCategory(poems, "", false).outcome, LibraryCommands::EditEnd::kRemoved);
  EXPECT_EQ(names(), (std::vector<std::string>{"History", "Prose"}));
  EXPECT_EQ(lib().CurrentCategory(), library().history());
  EXPECT_EQ(row(prose), 1);
}

TEST_F(LibraryCommandsTest, DeletingCategoriesNeverTakesTheHistory) {
  category("A", {});
  category("B", {"/b.txt"});
  category("C", {});
  // The button: every selected row from 1 on, then the last row.
  EXPECT_EQ(lib().DeleteCategories({0, 2}), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"History", "A", "C"}));
  EXPECT_EQ(lib().currentRow(), 2);
  EXPECT_EQ(lib().DeleteCategories({0}), 0);
  EXPECT_EQ(lib().currentRow(), 2);
  // The key: the same, then the history; nothing while the history is current.
  EXPECT_TRUE(lib().DeleteCategoriesKey({0, 1}));
  EXPECT_EQ(names(), (std::vector<std::string>{"History", "C"}));
  EXPECT_EQ(lib().currentRow(), 0);
  EXPECT_FALSE(lib().DeleteCategoriesKey({0, 1}));
  EXPECT_EQ(names(), (std::vector<std::string>{"History", "C"}));
  library().removeAt(0);  // not even the model's own removal takes it
  EXPECT_EQ(names(), (std::vector<std::string>{"History", "C"}));
}

TEST_F(LibraryCommandsTest, DeletingBooksInBothKindsOfCategory) {
  TCategory* history = library().history();
  TBook* shared = NewBook(library(), "/s.txt", 300, core.messages, {});
  AddBook(*history, shared);
  TCategory* novels = category("Novels", {});
  AddBook(*novels, shared);

  lib().SelectCategory(0);
  EXPECT_FALSE(lib().DeleteBookMenu(0));  // the menu leaves the history alone
  EXPECT_EQ(history->count(), 1u);
  lib().SelectCategory(row(novels));
  EXPECT_FALSE(lib().DeleteBookMenu(5));
  EXPECT_TRUE(lib().DeleteBookMenu(0));
  EXPECT_TRUE(novels->empty());
  EXPECT_EQ(history->at(0), shared);  // the shared record lives on
  TCategory* three = category("Three", {"/1.txt", "/2.txt", "/3.txt"});
  lib().SelectCategory(row(three));
  ASSERT_TRUE(lib().DeleteBookKey(1));
  EXPECT_EQ(lib().SelectedBook(), three->at(1));  // /3.txt took the row
  ASSERT_TRUE(lib().DeleteBookKey(1));
  EXPECT_EQ(lib().SelectedBook(), three->at(0));
  lib().SelectCategory(0);
  EXPECT_TRUE(lib().DeleteBookKey(0));  // the key takes the history entry out
  EXPECT_TRUE(history->empty());
  EXPECT_FALSE(lib().DeleteBookKey(0));
}

TEST_F(LibraryCommandsTest, DropOnTheBookListMakesNewRecords) {
  TCategory* novels = category("Novels", {"/a.txt", "/b.txt"});
  TCategory* poems = category("Poems", {"/b.txt"});
  novels->at(0)->Position = 40;
  lib().SelectCategory(row(poems));
  TDragFile fromNovels{row(novels), {"/a.txt", "/b.txt"}};
  EXPECT_EQ(lib().DropOnBookList(fromNovels), 1);  // /b.txt is there already
  EXPECT_EQ(files(poems), (std::vector<std::string>{"/b.txt", "/a.txt"}));
  EXPECT_EQ(poems->at(1)->Position, 0);  // a new record: the reading state starts afresh
  EXPECT_EQ(poems->at(1)->Speed, kDroppedBookSpeed);
  EXPECT_EQ(files(novels), (std::vector<std::string>{"/b.txt"}));  // moved out

  // Files from the file list; the same category as source; the history as target.
  EXPECT_EQ(lib().DropOnBookList(TDragFile{-1, {"/x.txt", "/b.txt", "/y.txt"}}), 2);
  EXPECT_EQ(lib().DropOnBookList(TDragFile{row(poems), {"/z.txt"}}), 0);
  lib().SelectCategory(0);
  EXPECT_EQ(lib().DropOnBookList(TDragFile{-1, {"/z.txt"}}), 0);
  EXPECT_TRUE(library().history()->empty());
}

TEST_F(LibraryCommandsTest, DropOnACategoryRowMovesOrSharesTheRecords) {
  TCategory* history = library().history();
  TCategory* novels = category("Novels", {"/n.txt"});
  TCategory* poems = category("Poems", {});
  TBook* read = NewBook(library(), "/h.txt", 300, core.messages, {});
  read->Position = 70;
  AddBook(*history, read);
  TBook* novel = novels->at(0);
  novel->Position = 30;

  // Hovering selects a row; never the history's, whose row takes no drop.
  lib().SelectCategory(row(novels));
  EXPECT_FALSE(lib().HoverCategory(0));
  EXPECT_EQ(lib().CurrentCategory(), novels);
  EXPECT_TRUE(lib().HoverCategory(row(poems)));
  EXPECT_EQ(lib().CurrentCategory(), poems);

  EXPECT_EQ(lib().DropOnCategoryList(TDragFile{row(novels), {"/n.txt"}}), 1);
  EXPECT_EQ(poems->at(0), novel);  // the same record, progress and all
  EXPECT_TRUE(novels->empty());
  EXPECT_EQ(lib().DropOnCategoryList(TDragFile{0, {"/h.txt"}}), 1);
  EXPECT_EQ(poems->at(1), read);
  EXPECT_EQ(history->at(0), read);  // shared with the history, not taken from it
  EXPECT_EQ(lib().DropOnCategoryList(TDragFile{-1, {"/f.txt", "/n.txt"}}), 1);
  EXPECT_EQ(poems->at(2)->Speed, kDroppedBookSpeed);
  EXPECT_EQ(lib().DropOnCategoryList(TDragFile{row(poems), {"/q.txt"}}), 0);
  EXPECT_EQ(lib().DropOnCategoryList(TDragFile{42, {"/q.txt"}}), 0);  // no such source
}

TEST(DragFile, RoundTripAndForeignDrags) {
  TLibrary mine, theirs;
  const TDragFile drag{3, {"/a b.txt", "/line\nfeed.txt", "/c.txt"}};
  const std::string bytes = EncodeDragFile(drag, DragOwner(mine));
  const auto back = DecodeDragFile(bytes, DragOwner(mine));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SourceCategory, 3);
  EXPECT_EQ(back->Files, drag.Files);
  // Another library's category index means nothing here: its books come as files.
  const auto foreign = DecodeDragFile(bytes, DragOwner(theirs));
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->SourceCategory, -1);
  EXPECT_EQ(foreign->Files, drag.Files);
  for (const std::string& bad :
       {std::string("text/plain"), std::string("TDragFile\n1\n"), std::string("TDragFile\nx\n2\n"),
        bytes.substr(0, bytes.size() - 1)}) {
    EXPECT_FALSE(DecodeDragFile(bad, DragOwner(mine))) << bad;
  }
}

TEST_F(LibraryCommandsTest, BookEditsStoreOnlyWhatTheFileHolds) {
  TCategory* novels = category("Novels", {"/n.txt"});
  lib().SelectCategory(row(novels));
  TBook* b = lib().SelectedBook();
  EXPECT_FALSE(lib().SetBookText(StoredField::kBookTitle, "War and Peace").refused);
  EXPECT_EQ(b->Title, "War and Peace");
  for (const char* bad : {"two\nlines", "cr\r", "sep\x1e", "sep\x1d", "eof\x1a"}) {
    const StorableText r = lib().SetBookText(StoredField::kBookComment, bad);
    EXPECT_TRUE(r.refused) << bad;
    EXPECT_FALSE(r.message.empty());
  }
  EXPECT_NE(b->Comment.find("Created"), std::string::npos);
  // A long comment is cut at the field limit, never inside a UTF-8 character.
  std::string longText(kSettingsFieldLimit - 1, 'x');
  longText += "\xd0\x96\xd0\x96";
  const StorableText cut = lib().SetBookText(StoredField::kBookComment, longText);
  EXPECT_FALSE(cut.refused);
  EXPECT_FALSE(cut.message.empty());
  EXPECT_EQ(b->Comment.size(), kSettingsFieldLimit - 1);
  // The header-like rule is the category name's alone.
  EXPECT_FALSE(lib().SetBookText(StoredField::kBookTitle, "[Draft]").refused);

  // What was stored reads back the same.
  lib().SetBookText(StoredField::kBookTitle, "\xd0\x92\xd0\xbe\xd0\xb9\xd0\xbd\xd0\xb0 [1]");
  const std::string path = dir.file("ov.ini");
  ASSERT_TRUE(core.WriteSettingsFile(path));
  test::ScriptedDialogs otherDialogs;
  ReaderCore next(otherDialogs, dir.path());
  next.ReadSettingsFile(path);
  const TCategory* again = FindCategory(next.library(), "Novels");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->count(), 1u);
  EXPECT_EQ(again->at(0)->Title, b->Title);
  EXPECT_EQ(again->at(0)->Comment, b->Comment);
}

TEST_F(LibraryCommandsTest, OpeningABookMakesItTheCurrentRecordOnlyWhenItOpened) {
  const std::string path = dir.write("n.txt", "one two three ");
  TCategory* novels = category("Novels", {});
  AddBook(*novels, NewBook(library(), path, 300, core.messages, {}));
  AddBook(*novels, NewBook(library(), dir.file("gone.txt"), 300, core.messages, {}));
  lib().SelectCategory(row(novels));
  ASSERT_TRUE(lib().OpenBook(0));
  EXPECT_EQ(core.CurrentBook(), novels->at(0));
  EXPECT_EQ(core.session().fileName(), path);
  // A missing file opens nothing, and the open text keeps its record.
  EXPECT_FALSE(lib().OpenBook(1));
  EXPECT_EQ(core.CurrentBook(), novels->at(0));
  EXPECT_FALSE(lib().OpenBook(2));
}

TEST_F(LibraryCommandsTest, AddFilesAndTheTreeTarget) {
  const std::string a = dir.write("a.txt", "x"), b = dir.write("b.txt", "y");
  TCategory* novels = category("Novels", {});
  lib().SelectCategory(row(novels));
  EXPECT_EQ(lib().AddFiles({a}), 1);
  EXPECT_EQ(lib().AddFiles({a, b, dir.file("c.txt")}), 2);  // a is there already
  EXPECT_EQ(files(novels), (std::vector<std::string>{a, b, dir.file("c.txt")}));
  EXPECT_EQ(novels->at(2)->Size, -1);
  EXPECT_EQ(lib().TreeTarget(), "Novels");
  lib().SelectCategory(0);
  EXPECT_EQ(lib().TreeTarget(), "Novels");  // category 1 while the history is current

  test::ScriptedDialogs d2;
  ReaderCore alone(d2, dir.path());
  EXPECT_EQ(alone.libraryCommands().TreeTarget(), "Unsorted");
  EXPECT_EQ(alone.library().count(), 2u);
}

TEST_F(LibraryCommandsTest, AStepwiseWalkAddsAsTheWholeOneAndCanStop) {
  for (int i = 0; i < 30; ++i)
    dir.write("tree/d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".txt", "x");
  dir.write("tree/skip.doc", "x");
  TCategory* stepwise = category("Stepwise", {});
  TCategory* whole = category("Whole", {});
  BookWalk walk(lib().importContext(), BookWalk::Kind::kAddTree, dir.file("tree"), "Stepwise");
  int steps = 0;
  while (walk.Step(3)) ++steps;
  EXPECT_GT(steps, 10);
  EXPECT_EQ(AddDirectoryTree(lib().importContext(), dir.file("tree"), "Whole"), 30);
  EXPECT_EQ(files(stepwise), files(whole));
  EXPECT_EQ(walk.booksAdded(), 30);

  // Cancelled after a few entries: what was added stays, nothing more comes.
  TCategory* cut = category("Cut", {});
  BookWalk stopped(lib().importContext(), BookWalk::Kind::kAddTree, dir.file("tree"), "Cut");
  stopped.Step(4);
  stopped.Cancel();
  EXPECT_FALSE(stopped.Step(100));
  EXPECT_LT(cut->count(), 30u);
  EXPECT_EQ(static_cast<int>(cut->count()), stopped.booksAdded());

  // The target taken out of the library while the walk runs: the walk ends.
  TCategory* gone = category("Gone", {});
  BookWalk orphan(lib().importContext(), BookWalk::Kind::kAddTree, dir.file("tree"), "Gone");
  library().removeAt(static_cast<std::size_t>(row(gone)));
  orphan.Run();
  EXPECT_TRUE(gone->empty());
}

}  // namespace
}  // namespace orv
