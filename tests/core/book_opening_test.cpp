// A book opened as every text is opened: read through the session, resumed
// from the history at the same word, its declared table chosen, its chapters
// reached by position, and a refused book telling why in one box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "books/book_cache.h"
#include "books/book_reader.h"
#include "common/reader_settings.h"
#include "library/book_import.h"
#include "library/library.h"
#include "settings/option_keys.h"
#include "support/book_files.h"
#include "support/reading.h"

namespace orv {
namespace {

std::vector<test::ZipEntry> book() {
  std::vector<test::EpubDocument> docs;
  std::string nav;
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    std::string body = "<h1>Chapter" + n + "</h1>";
    for (int w = 0; w < 40; ++w) body += "<p>word" + n + "x" + std::to_string(w) + " a < b</p>";
    docs.push_back({"c" + n, "c" + n + ".xhtml", test::Xhtml("T" + n, body)});
    nav += "<li><a href=\"c" + n + ".xhtml\">Chapter " + n + "</a></li>";
  }
  auto entries = test::EpubEntries(docs, nav);
  // The body's "a < b" as XML has it.
  for (auto& e : entries) {
    for (std::size_t at; (at = e.data.find(" a < b")) != std::string::npos;)
      e.data.replace(at, 6, " a &lt; b");
  }
  return entries;
}

// Reads up to n words of the run going on; the words shown.
std::vector<std::string> readWords(ReaderCore& core, std::size_t n) {
  std::vector<std::string> words;
  while (words.size() < n) {
    const auto step = core.Advance();
    if (step.kind == ReadingSession::Step::kContinue) continue;
    if (step.kind != ReadingSession::Step::kWord) break;
    core.Display();
    words.emplace_back(core.session().afterText());
  }
  return words;
}

TEST(BookOpening, ABookReadsResumesAtTheSameWordAndMovesByChapters) {
  test::Reading r;
  r.core.ApplyOption(OptionKey::UseHistory, 1);
  const std::string path = r.dir.file("novel.epub");
  ASSERT_TRUE(test::WriteZip(path, book()));
  ASSERT_TRUE(r.core.OpenText(path));
  ReadingSession& s = r.core.session();
  const auto text = books::ReadBook(path).book->text;
  // The bar runs over the book's text, not over its zip file.
  EXPECT_EQ(s.positionBarMax(), static_cast<std::int64_t>(text->size()));
  EXPECT_EQ(s.labels().FileLabel, "novel.epub \u00b7 Chapter 1");
  // The label follows the bar, wherever it is moved from.
  s.SetPositionBar(r.core.chapters().at(2).position + 5);
  EXPECT_EQ(s.labels().FileLabel, "novel.epub \u00b7 Chapter 3");
  s.SetPositionBar(0);
  EXPECT_EQ(s.labels().FileLabel, "novel.epub \u00b7 Chapter 1");
  ASSERT_TRUE(r.core.Start());
  // The HTML rule does not eat a book's "<": its text has no tags.
  EXPECT_EQ(readWords(r.core, 4),
            (std::vector<std::string>{"Chapter1", "word1x0", "a <", "b word1x1"}));

  ASSERT_EQ(r.core.chapters().size(), 3u);
  EXPECT_EQ(r.core.CurrentChapter(), 0);
  EXPECT_TRUE(r.core.NextChapter());
  EXPECT_EQ(r.core.CurrentChapter(), 1);
  EXPECT_EQ(s.labels().FileLabel, "novel.epub \u00b7 Chapter 2");
  EXPECT_EQ(readWords(r.core, 2), (std::vector<std::string>{"Chapter2", "word2x0"}));
  EXPECT_EQ(r.core.CurrentChapter(), 1);
  EXPECT_TRUE(r.core.NextChapter());
  EXPECT_FALSE(r.core.NextChapter());  // no chapter after the last
  EXPECT_TRUE(r.core.PreviousChapter());
  EXPECT_EQ(r.core.CurrentChapter(), 1);
  EXPECT_EQ(readWords(r.core, 3), (std::vector<std::string>{"Chapter2", "word2x0", "a <"}));
  r.core.UpdateTimerTick();  // the bar follows the reading once a second
  r.core.Pause();
  const std::int64_t stopped = s.position();
  // What a reading on from there, without a pause, would show next.
  test::Reading straight;
  straight.core.OpenText(path);
  straight.core.GoToChapter(1);
  straight.core.Start();
  const std::vector<std::string> read = readWords(straight.core, 5);
  const std::vector<std::string> next(read.begin() + 3, read.end());

  // Another text, then the book again: the history puts it back where it was.
  r.core.OpenText(r.dir.write("other.txt", "other words here"));
  EXPECT_TRUE(r.core.chapters().empty());
  ASSERT_TRUE(r.core.OpenText(path));
  EXPECT_EQ(s.labels().StatusLabel, "File loaded (history)");
  EXPECT_EQ(s.position(), stopped);
  EXPECT_EQ(r.core.CurrentChapter(), 1);
  ASSERT_TRUE(r.core.Start());
  EXPECT_EQ(readWords(r.core, 2), next);
  EXPECT_TRUE(r.dialogs.messages.empty());
}

// The text around a paused word and the steps by word and sentence read the
// book's text, kept as a file or held in memory, never its zip.
TEST(BookOpening, TheReadingAidsReadTheBooksText) {
  for (const bool inMemory : {false, true}) {
    test::Reading r;
    if (inMemory) r.dir.write("books", "a file in the way of the kept texts");
    r.core.ApplyOption(OptionKey::ContextOnPause, 1);
    const std::string path = r.dir.file("novel.epub");
    ASSERT_TRUE(test::WriteZip(path, book()));
    ASSERT_TRUE(r.core.OpenText(path));
    ASSERT_TRUE(r.core.Start());
    EXPECT_EQ(readWords(r.core, 6).back(), "b word1x2");
    r.core.Pause();
    const ReadingContext& context = r.core.session().context();
    ASSERT_TRUE(context.shown) << inMemory;
    ASSERT_LT(context.current, context.words.size());
    std::string around;
    for (const TextWord& w : context.words) around += w.text + " ";
    EXPECT_NE(around.find("Chapter1 word1x0"), std::string::npos) << around;
    EXPECT_EQ(around.find("PK"), std::string::npos) << around;
    EXPECT_TRUE(r.core.session().StepWords(-1)) << inMemory;
    EXPECT_EQ(r.core.session().mainText(), "a <") << inMemory;
  }
}

TEST(BookOpening, AnFb2sDeclaredEncodingChoosesTheTableOverDetection) {
  test::TempDir dir;
  std::filesystem::copy_file(std::string(ORV_DATA_DIR) + "/Russian.data", dir.file("Russian.data"));
  test::ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.StartUp({std::nullopt, true, false});
  ASSERT_TRUE(core.settings.DetectTable);
  // Latin letters only: detection alone could not tell the code page.
  const auto fb2 = [&](const std::string& name, const std::string& prolog) {
    return dir.write(name, test::Fb2(prolog, "", "<body><p>plain latin words</p></body>"));
  };
  struct Case {
    std::string file;
    std::string table;
  } cases[] = {
      {fb2("a.fb2", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"),
       "Windows codepage (Russian.data)"},
      {fb2("b.fb2", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>"), "KOI8-R"},
      {fb2("c.fb2", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"), "UTF-8"},
      {fb2("d.fb2", "<?xml version=\"1.0\" encoding=\"cp866\"?>"), "OEM codepage (Russian.data)"},
  };
  for (const Case& c : cases) {
    core.SelectTableByName("ISO-8859-5");
    ASSERT_TRUE(core.OpenText(c.file)) << c.file;
    EXPECT_EQ(core.CurrentTableName(), c.table) << c.file;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(BookOpening, ARefusedBookSaysWhyOnceAndLeavesTheTextAsItWas) {
  test::Reading r;
  const std::string text = r.dir.write("text.txt", "some words");
  ASSERT_TRUE(r.core.OpenText(text));
  auto entries = book();
  std::erase_if(entries, [](const test::ZipEntry& e) { return e.name == "OEBPS/c2.xhtml"; });
  const std::string broken = r.dir.file("broken.epub");
  ASSERT_TRUE(test::WriteZip(broken, entries));
  EXPECT_FALSE(r.core.OpenText(broken));
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0].text,
            "The book " + broken +
                " cannot be read: a document of the book is missing (OEBPS/c2.xhtml).");
  EXPECT_EQ(r.core.session().fileName(), text);
  EXPECT_FALSE(r.core.session().bookOpen());
  // A cut book is a damaged book, not a text of its bytes.
  const std::string cut = r.dir.write("cut.epub", test::ReadAll(broken).substr(0, 500));
  EXPECT_FALSE(r.core.OpenText(cut));
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_NE(r.dialogs.messages[1].text.find("damaged"), std::string::npos);
  EXPECT_EQ(r.core.session().fileName(), text);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Adding and importing take books by their names and list them by the
// author and title they name.
TEST(BookOpening, TheLibraryListsBooksByAuthorAndTitle) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("lib/Novels"));
  ASSERT_TRUE(test::WriteZip(dir.file("lib/Novels/novel.epub"), book()));
  const std::string fb2 = test::Fb2(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<title-info><author><first-name>Ann</first-name><last-name>Other</last-name></author>"
      "<book-title>Tales</book-title></title-info>",
      "<body><section><p>Once.</p></section></body>");
  dir.write("lib/Novels/tales.fb2", fb2);
  ASSERT_TRUE(test::WriteZip(dir.file("lib/Novels/zipped.FB2.zip"), {{"t.fb2", fb2}}));
  dir.write("lib/Novels/notes.zip", "x");
  TLibrary lib;
  MessageCatalogue messages;
  FindOrAddCategory(lib, "History");
  EXPECT_EQ(ImportDirectory(BookImport{lib, messages, 320, DateTime{}}, dir.file("lib")), 3);
  TCategory* novels = FindCategory(lib, "Novels");
  ASSERT_NE(novels, nullptr);
  std::vector<std::string> titles;
  for (const TBook* b : novels->books()) titles.push_back(b->Title);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Ann Author \u2014 The Test Book",
                                              "Ann Other \u2014 Tales", "Ann Other \u2014 Tales"}));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The text of a book opened once is kept in "books" beside the settings
// file, and read from there while the book stays as it was.
TEST(BookOpening, ABooksTextIsKeptBesideTheSettingsWhileTheBookIsUnchanged) {
  test::TempDir dir;
  const std::string path = dir.file("novel.epub");
  ASSERT_TRUE(test::WriteZip(path, book()));
  const auto words = [&](std::size_t n) {
    test::ScriptedDialogs dialogs;
    ReaderCore core(dialogs, dir.path());
    core.StartUp({std::nullopt, false, false});
    EXPECT_TRUE(core.OpenText(path));
    EXPECT_TRUE(core.Start());
    return readWords(core, n);
  };
  const std::vector<std::string> first = words(2);
  EXPECT_EQ(first, (std::vector<std::string>{"Chapter1", "word1x0"}));
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("books"))) {
    kept.push_back(e.path().extension().string());
  }
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept, (std::vector<std::string>{".idx", ".txt"}));
  // A kept text of the book as it stands is what is read (here one changed
  // behind the program's back, to show it)...
  std::string textFile;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("books"))) {
    if (e.path().extension() == ".txt") textFile = e.path().string();
  }
  std::string text = test::ReadAll(textFile);
  text.replace(0, 8, "Replaced");
  dir.write(std::filesystem::relative(textFile, dir.path()).string(), text);
  EXPECT_EQ(words(1), (std::vector<std::string>{"Replaced"}));
  // ...and a book changed since is read anew.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(words(2), first);

  // Where nothing can be kept, the book is read from memory all the same.
  std::filesystem::remove_all(dir.file("books"));
  dir.write("books", "a file in the way");
  EXPECT_EQ(words(2), first);
}

TEST(BookOpening, TheBooksFolderKeepsTheNewestBooks) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.StartUp({std::nullopt, false, false});
  const auto entries = book();
  for (std::size_t k = 0; k < books::kCachedBooks + 3; ++k) {
    std::string name = "b";
    name += std::to_string(k);
    const std::string path = dir.file(name + ".epub");
    ASSERT_TRUE(test::WriteZip(path, entries));
    ASSERT_TRUE(core.OpenText(path));
  }
  std::size_t indices = 0, texts = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("books"))) {
    indices += e.path().extension() == ".idx";
    texts += e.path().extension() == ".txt";
  }
  EXPECT_EQ(indices, books::kCachedBooks);
  EXPECT_EQ(texts, books::kCachedBooks);
}

}  // namespace
}  // namespace orv
