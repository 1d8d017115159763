// The library model and the three ways of adding books.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "library/book_import.h"
#include "library/library.h"
#include "localization/message_catalogue.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::TempDir;

// Names are compared exactly, for categories and book files alike. One record may stand in several
// categories, and taking it out of one leaves it in the others.
TEST(Library, NamesAndIdentity) {
  TLibrary lib;
  MessageCatalogue messages;
  TCategory* h = FindOrAddCategory(lib, "History");
  TCategory* fiction = FindOrAddCategory(lib, "Fiction");
  EXPECT_EQ(FindOrAddCategory(lib, "Fiction"), fiction);
  // This lookup finds no match and so makes the third category counted below.
  EXPECT_NE(FindOrAddCategory(lib, "fiction"), fiction);
  EXPECT_EQ(lib.count(), 3u);

  struct Case {
    const char* path;
    const char* title;
  };
  // A title is the file name up to its last dot: war.and.peace.txt loses only .txt, README has no
  // dot, and .hidden has nothing before its dot.
  for (const Case& c : {Case{"/books/war.and.peace.txt", "war.and.peace"},
                        Case{"/books/README", "README"}, Case{"/books/.hidden", ""}}) {
    TBook* b = NewBook(lib, c.path, 300, messages, DateTime{2024, 1, 1, 0, 0, 0});
    EXPECT_EQ(b->Title, c.title);
    EXPECT_EQ(b->Size, -1);  // no such file: the record is made all the same
    EXPECT_EQ(b->Speed, 300);
    EXPECT_EQ(b->Comment, "Created: 01.01.2024");
  }

  TBook* a = NewBook(lib, "/a.txt", 250, messages, {});
  TBook* upper = NewBook(lib, "/A.TXT", 250, messages, {});
  AddBook(*h, a);
  AddBook(*fiction, upper);
  AddBook(*fiction, a);
  EXPECT_EQ(FindBook(*fiction, "/a.txt"), a);
  EXPECT_EQ(ExtractBook(*fiction, "/b.txt"), nullptr);
  EXPECT_EQ(fiction->count(), 2u);
  EXPECT_EQ(ExtractBook(*fiction, "/a.txt"), a);
  EXPECT_EQ(fiction->count(), 1u);
  EXPECT_EQ(h->at(0), a);
  a->Position = 5;
  lib.removeAt(1);
  EXPECT_EQ(fiction->at(0), upper);  // a dropped category is still alive
}

class Import : public ::testing::Test {
 protected:
  Import() {
    FindOrAddCategory(lib, "History");
    // Four of these six count as books: .txt, .html and .htm in any case. Only the last extension
    // matters, so d.txt.bak is refused.
    for (const char* f : {"a.txt", "b.HTML", "c.htm", "d.txt.bak", "e", "sub/f.Txt"}) {
      dir.write(std::string("tree/") + f, "x");
    }
    // Only p.txt and r.html get imported. The others lie too deep, in a folder named like the
    // history, under an unsupported extension or outside any subfolder.
    for (const char* f : {"Poems/p.txt", "Poems/deeper/q.txt", "History/h.txt", "Prose/r.html",
                          "Prose/s.doc", "top.txt"}) {
      dir.write(std::string("lib/") + f, "x");
    }
  }
  BookImport in() { return BookImport{lib, messages, 320, DateTime{}}; }
  // Sorted, because directory iteration promises no order.
  std::vector<std::string> files(const TCategory* c) {
    std::vector<std::string> out;
    for (const TBook* b : c->books()) out.push_back(b->FileName);
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir dir;
  TLibrary lib;
  MessageCatalogue messages;
};

TEST_F(Import, AddDirectoryTreeTakesSupportedFilesOnce) {
  const std::string cwd = std::filesystem::current_path().string();
  bool created = false;
  // The history itself is no target for a tree. With no other category yet, Unsorted is made
  // behind it, at index 1.
  const std::string target = TreeTargetCategory(lib, lib.history(), messages, &created);
  EXPECT_EQ(target, "Unsorted");
  EXPECT_TRUE(created);
  const std::string tree = dir.file("tree");
  EXPECT_EQ(AddDirectoryTree(in(), tree, target), 4);
  EXPECT_EQ(files(lib.at(1)), (std::vector<std::string>{tree + "/a.txt", tree + "/b.HTML",
                                                        tree + "/c.htm", tree + "/sub/f.Txt"}));
  EXPECT_EQ(lib.at(1)->at(0)->Speed, 320);
  // The second pass finds these file names already in the category. A missing folder or an unknown
  // category also gives 0.
  EXPECT_EQ(AddDirectoryTree(in(), tree, target), 0);
  EXPECT_EQ(AddDirectoryTree(in(), dir.file("missing"), target), 0);
  EXPECT_EQ(AddDirectoryTree(in(), tree, "NoSuchCategory"), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), cwd);
  // With another category present, the history's target is category 1.
  EXPECT_EQ(TreeTargetCategory(lib, lib.history(), messages), "Unsorted");
  EXPECT_EQ(TreeTargetCategory(lib, lib.at(1), messages), "Unsorted");
}

TEST_F(Import, ALinkBackUpTheTreeDoesNotLoop) {
  // If followed, the link would offer the same files under longer paths such as
  // tree/sub/loop/a.txt, which a comparison of file names would not recognise.
  std::filesystem::create_directory_symlink(dir.file("tree"), dir.file("tree/sub/loop"));
  FindOrAddCategory(lib, "C");
  EXPECT_EQ(AddDirectoryTree(in(), dir.file("tree"), "C"), 4);
}

TEST_F(Import, ImportDirectoryMakesCategoriesAndDoublesOnASecondRun) {
  const std::string root = dir.file("lib");
  int made = 0;
  EXPECT_EQ(ImportDirectory(in(), root, &made), 2);
  EXPECT_EQ(made, 2);
  ASSERT_EQ(lib.count(), 3u);
  TCategory* poems = FindCategory(lib, "Poems");
  ASSERT_NE(poems, nullptr);
  EXPECT_EQ(files(poems), (std::vector<std::string>{root + "/Poems/p.txt"}));
  EXPECT_TRUE(lib.history()->empty());
  // Unlike AddDirectoryTree, this import does not skip files already listed, so p.txt now stands
  // in Poems twice. The categories are found by name, hence 0 made.
  EXPECT_EQ(ImportDirectory(in(), root, &made), 2);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(poems->count(), 2u);
}

// A record given back is the next one made, and comes back empty, adopted
// or not.
TEST(Library, ARecycledRecordIsMadeAgainEmpty) {
  TLibrary lib;
  auto adopted = std::make_unique<std::deque<TBook>>(1);
  // The pointer stays good after the move below: only the unique_ptr changes hands, not the
  // deque's elements.
  TBook* read = &adopted->front();
  lib.adoptBooks(std::move(adopted));
  // The first pass keeps the record it made, so the second can only get back the adopted one it
  // has just recycled.
  for (TBook* given : {lib.makeBook(), read}) {
    given->FileName = "/a.txt";
    given->Title = "a title long enough to live on the heap";
    given->Position = 7;
    given->LastOpened = DateTime{2024, 1, 2, 3, 4, 5};
    lib.recycleBook(given);
    TBook* made = lib.makeBook();
    EXPECT_EQ(made, given);
    EXPECT_TRUE(made->FileName.empty());
    EXPECT_TRUE(made->Title.empty());
    EXPECT_EQ(made->Position, 0);
    EXPECT_EQ(made->LastOpened, DateTime{});
  }
}

TEST(Library, FileLength32) {
  // The length in bytes, held to the largest 32-bit value; -1 for what cannot
  // be opened.
  TempDir dir;
  const std::string big = dir.file("big.txt");
  { std::ofstream(big, std::ios::binary).put('x'); }
  // 3,000,000,000 is above 2,147,483,647, so the length has to be capped instead of wrapping to a
  // negative number.
  std::filesystem::resize_file(big, 3'000'000'000ull);
  struct Case {
    std::string path;
    std::int32_t length;
  };
  const Case cases[] = {
      {dir.write("empty.txt", ""), 0},
      {dir.write("short.txt", "one two\r\n"), 9},
      {dir.write("block.txt", std::string(4096 * 3 + 17, 'a')), 4096 * 3 + 17},
      {big, std::numeric_limits<std::int32_t>::max()},
      {dir.file("missing.txt"), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FileLength32(c.path), c.length) << c.path;
}

TEST(Library, AddOneFileSkipsAFileTheCategoryHas) {
  TLibrary lib;
  MessageCatalogue messages;
  FindOrAddCategory(lib, "History");
  const BookImport in{lib, messages, 250, DateTime{}};
  // No file needs to exist under /x. The result tells whether a book was added, and an unknown
  // category is refused, not created.
  EXPECT_TRUE(AddOneFile(in, "/x/a.txt", "History"));
  EXPECT_FALSE(AddOneFile(in, "/x/a.txt", "History"));
  EXPECT_TRUE(AddOneFile(in, "/x/A.txt", "History"));
  EXPECT_FALSE(AddOneFile(in, "/x/b.txt", "Nowhere"));
  EXPECT_EQ(lib.history()->count(), 2u);
}

}  // namespace
}  // namespace orv
