// Books: recognised by their content, read into one text in reading order
// with their chapters, the declared encoding kept, and hostile books refused
// with a reason.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "books/book_limits.h"
#include "books/book_reader.h"
#include "books/zip_archive.h"
#include "support/book_files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using books::BookKind;
using test::EpubDocument;
using test::TempDir;
using test::ZipEntry;

// Converts through iconv into a buffer of four bytes for each input byte, then cuts it to what was
// written. iconv moves the pointers and counts outLeft down, so out.size() minus outLeft is the
// result's length. The ten UTF-8 bytes of "Слово" get a buffer of 40; CP1251 fills 5, outLeft ends
// at 35 and 5 bytes are returned.
std::string encoded(const std::string& utf8, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  std::string in = utf8;
  std::string out(utf8.size() * 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Returns the path so that a call can stand inside ReadBook or a table of cases. The check is
// EXPECT_TRUE because the ASSERT macros of gtest return without a value and do not compile in a
// function that returns a string.
std::string zipFile(const TempDir& dir, const std::string& name,
                    const std::vector<ZipEntry>& entries) {
  const std::string path = dir.file(name);
  EXPECT_TRUE(test::WriteZip(path, entries));
  return path;
}

// Two documents whose spine order is not the manifest's, a third out of the
// linear order, and a table of contents that points into the second.
std::vector<ZipEntry> novel() {
  // Other tests pick entries out of this list by index: 0 is the mimetype, 1 the container, 2 the
  // package, and 3 and 4 become the nav and document seeds. Keep that order, and the names under
  // OEBPS/, or those tests change the wrong entry.
  return test::EpubEntries(
      {{"c1", "text/one.xhtml",
        test::Xhtml("First",
                    "<h1>One</h1><p>Hello &amp; good&nbsp;day, a &lt; b.</p>"
                    "<script>hidden();</script><img src=\"x.png\" alt=\"Alt\"/>")},
       {"notes", "text/notes.xhtml", test::Xhtml("Notes", "<p>A note.</p>"), false},
       {"c2", "text/two.xhtml",
        test::Xhtml("Second",
                    "<h1>Two</h1><p>Second&#x2014;text.</p><h2 id=\"s2\">Part</h2>"
                    "<p>Deep <i>in</i> it.</p>")}},
      "<li><a href=\"text/one.xhtml\">Chapter One</a></li>"
      "<li><a href=\"text/two.xhtml\">Chapter Two</a><ol>"
      "<li><a href=\"text/two.xhtml#s2\">A Part</a></li></ol></li>");
}

TEST(BookReader, RecognisesABookByItsContentNotItsName) {
  TempDir dir;
  const std::string fb2 = test::Fb2("<?xml version=\"1.0\" encoding=\"utf-8\"?>", "",
                                    "<body><section><p>Hi</p></section></body>");
  // Held in a variable because the two iterators below must come from the same vector; two calls
  // of novel() would give two unrelated ones.
  const std::vector<ZipEntry> all = novel();
  // Starting at the second entry leaves out the mimetype, so the container is what remains to tell
  // the kind.
  const std::vector<ZipEntry> bare(all.begin() + 1, all.end());
  // Some literals below are split on purpose. A hex escape takes all the hex digits that follow,
  // so \x04 written directly before "cut" would swallow its c. The header of long.epub is built
  // with explicit lengths because a zero byte would otherwise end the string: 4 + 22 + 4 makes the
  // 30 bytes of a local header, with a name length of 8 and an extra length of 65535, while just
  // the 8 bytes of the name follow.
  struct Case {
    std::string path;
    BookKind kind;
  } cases[] = {
      {zipFile(dir, "novel.txt", novel()), BookKind::kEpub},
      // No mimetype entry, but a container: still an EPUB.
      {zipFile(dir, "bare.zip", bare), BookKind::kEpub},
      {zipFile(dir, "book.fb2.zip", {{"folder/Book.FB2", fb2}}), BookKind::kZippedFb2},
      {zipFile(dir, "two.zip", {{"a.fb2", fb2}, {"b.fb2", fb2}}), BookKind::kNone},
      {zipFile(dir, "other.zip", {{"readme.txt", "words"}}), BookKind::kNone},
      {dir.write("book.xml", fb2), BookKind::kFb2},
      {dir.write("koi.fb2", encoded(test::Fb2("<?xml version=\"1.0\" encoding=\"koi8-r\"?>",
                                              "<!-- Книга -->", "<body/>"),
                                    "KOI8-R")),
       BookKind::kFb2},
      {dir.write("page.htm", test::Xhtml("t", "<p>x</p>")), BookKind::kNone},
      {dir.write("plain.fb2", "FictionBook is a word"), BookKind::kNone},
      {dir.write("empty.epub", ""), BookKind::kNone},
      // A damaged zip is a book when its first entry or its name says so.
      {dir.write("cut.zip", test::ReadAll(zipFile(dir, "whole.epub", novel())).substr(0, 300)),
       BookKind::kEpub},
      {dir.write("cut.fb2.zip",
                 "PK\x03\x04"
                 "cut"),
       BookKind::kZippedFb2},
      {dir.write("cut.odt",
                 "PK\x03\x04"
                 "cut"),
       BookKind::kNone},
      // A local header whose extra field runs past the file.
      {dir.write("long.epub", std::string("PK\x03\x04", 4) + std::string(22, '\0') +
                                  std::string("\x08\0\xff\xff", 4) + "mimetype"),
       BookKind::kEpub},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the path tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(books::SniffBook(c.path), c.kind) << c.path;
}

TEST(BookReader, AnEpubIsItsSpineInReadingOrderWithItsChapters) {
  TempDir dir;
  const std::string path = zipFile(dir, "novel.epub", novel());
  const books::BookResult r = books::ReadBook(path);
  ASSERT_TRUE(r.book) << r.error;
  // A reference into r, so r has to outlive the checks below.
  const std::string& text = *r.book->text;
  // The linear documents first, the notes after; nothing of the head, the
  // script or the image; the entities read as their characters.
  EXPECT_EQ(text,
            "One \nHello & good day, a < b. \nTwo \nSecond\u2014text. \nPart \nDeep in it. \n"
            "A note.");
  EXPECT_EQ(r.book->title, "The Test Book");
  EXPECT_EQ(books::BookDisplayTitle(*r.book), "Ann Author \u2014 The Test Book");
  // Has to be an ASSERT, since the loop and the depth check index the chapters up to 2.
  ASSERT_EQ(r.book->chapters.size(), 3u);
  // Pairs of a chapter title and the word that the text must hold at that chapter's position,
  // joined by a colon.
  const std::string expected[] = {"Chapter One:One", "Chapter Two:Two", "A Part:Part"};
  // The length of the word after the colon decides how much text is compared. "Chapter Two:Two"
  // has 15 characters with the colon at 11, so 15 - 11 - 1 = 3 of the 4 bytes taken are kept.
  // Positions are byte offsets: the dash before "Part" takes three bytes in UTF-8, so a count of
  // characters would land too early for the third chapter.
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& c = r.book->chapters[k];
    EXPECT_EQ(c.title + ":" +
                  text.substr(static_cast<std::size_t>(c.position), 4)
                      .substr(0, 4)
                      .substr(0, expected[k].size() - expected[k].find(':') - 1),
              expected[k]);
  }
  // The entry sits in a list nested in that of Chapter Two, which puts it one level down.
  EXPECT_EQ(r.book->chapters[2].depth, 1);
  // The same book gives the same text every time: the history's positions
  // depend on it.
  EXPECT_EQ(*books::ReadBook(path).book->text, text);
  // An HTML5 page (or one without a DOCTYPE) may use the XHTML entities too.
  const auto html5 = books::ReadBook(zipFile(
      dir, "html5.epub",
      test::EpubEntries(
          {{"a", "a.xhtml",
            "<?xml version=\"1.0\"?><!DOCTYPE html><html><body><p>A&nbsp;b &mdash; "
            "c&hellip;</p></body></html>"},
           {"b", "b.xhtml", "<html><body><p>&laquo;d&raquo; &unknown; e</p></body></html>"}})));
  ASSERT_TRUE(html5.book) << html5.error;
  // The second page has neither a DOCTYPE nor an XML declaration. Its unknown entity does not fail
  // the book: it vanishes, and the spaces on both sides of it come out as one.
  EXPECT_EQ(*html5.book->text, "A b \u2014 c\u2026 \n\u00abd\u00bb e");
  // The metadata alone, for the library.
  const books::BookResult info = books::ReadBook(path, true);
  // The text is not looked at here, as this call asks for the metadata alone.
  ASSERT_TRUE(info.book);
  EXPECT_EQ(info.book->author, "Ann Author");
}

TEST(BookReader, ChaptersFallBackToTheNcxThenToTheDocumentTitles) {
  TempDir dir;
  // The first document has a title and no heading, the second an empty title and a heading with
  // inline markup, so the last fallback has to take its chapter names from both places.
  const std::vector<EpubDocument> docs = {
      {"a", "a.xhtml", test::Xhtml("Alpha", "<p>First words.</p>")},
      {"b", "b.xhtml", test::Xhtml("", "<h2>Beta <b>heading</b></h2><p>Second words.</p>")}};
  const auto ncx = books::ReadBook(
      zipFile(dir, "ncx.epub",
              test::EpubEntries(docs, "",
                                "<navPoint id=\"p1\"><navLabel><text>From NCX</text></navLabel>"
                                "<content src=\"b.xhtml\"/></navPoint>")));
  ASSERT_TRUE(ncx.book) << ncx.error;
  // Two documents but one chapter: once the NCX gives an entry, the documents' own titles are not
  // added to it.
  ASSERT_EQ(ncx.book->chapters.size(), 1u);
  EXPECT_EQ(ncx.book->chapters[0].title, "From NCX");
  // The entry's src has no fragment, so the chapter starts where the text of b.xhtml does, at its
  // heading.
  EXPECT_EQ(ncx.book->text->substr(static_cast<std::size_t>(ncx.book->chapters[0].position), 4),
            "Beta");

  // Neither a table of contents nor an NCX is given, which leaves the documents themselves.
  const auto titles = books::ReadBook(zipFile(dir, "plain.epub", test::EpubEntries(docs)));
  ASSERT_TRUE(titles.book) << titles.error;
  ASSERT_EQ(titles.book->chapters.size(), 2u);
  EXPECT_EQ(titles.book->chapters[0].title, "Alpha");
  EXPECT_EQ(titles.book->chapters[0].position, 0);
  // With the title empty the heading names the chapter, and the words inside and outside the b
  // element are joined.
  EXPECT_EQ(titles.book->chapters[1].title, "Beta heading");
}

// Holds two things that must not leak out: the annotation, which is absent from the expected text,
// and the nickname under document-info, which must not be taken for the author of the book.
const std::string kFb2Description =
    "<title-info><genre>prose</genre><author><first-name>Лев</first-name>"
    "<last-name>Толстой</last-name></author><book-title>Война и мир</book-title>"
    "<annotation><p>Аннотация</p></annotation></title-info>"
    "<document-info><author><nickname>maker</nickname></author></document-info>";
// The title of the first body is text but no chapter, while the notes body is a chapter and the
// section inside it is not. That gives three chapters from five titles. The image leaves no trace
// in the text.
const std::string kFb2Bodies =
    "<body><title><p>Война и мир</p></title>"
    "<section><title><p>Часть</p><p>первая</p></title><epigraph><p>Эпиграф</p></epigraph>"
    "<p>Текст <emphasis>один</emphasis>.</p><image l:href=\"#cover.png\"/>"
    "<section><title><p>Глава 1</p></title><poem><stanza><v>Строка</v></stanza></poem>"
    "<cite><p>Цитата</p></cite></section></section></body>"
    "<body name=\"notes\"><title><p>Примечания</p></title>"
    "<section id=\"n1\"><title><p>1</p></title><p>Сноска.</p></section></body>";
// The two paragraphs of a section title stay on two lines here, though the chapter list joins them
// as "Часть первая". Paragraphs end in a space and a newline, except the last one.
const std::string kFb2Text =
    "Война и мир \nЧасть \nпервая \nЭпиграф \nТекст один. \nГлава 1 \nСтрока \nЦитата \n"
    "Примечания \n1 \nСноска.";

TEST(BookReader, AnFb2KeepsTheCodePageItDeclares) {
  TempDir dir;
  // The name in the XML declaration and the name given to iconv are kept apart, as windows-1251 is
  // converted here under the name CP1251.
  struct Case {
    const char* declared;
    const char* iconvName;
  } cases[] = {{"windows-1251", "CP1251"}, {"koi8-r", "KOI8-R"}, {"UTF-8", "UTF-8"}};
  for (const Case& c : cases) {
    const std::string prolog =
        std::string("<?xml version=\"1.0\" encoding=\"") + c.declared + "\"?>\n";
    // The whole file is converted, declaration included. The declaration is plain ASCII, so its
    // bytes are the same in the three encodings and can be read before the encoding is known.
    const std::string bytes = encoded(test::Fb2(prolog, kFb2Description, kFb2Bodies), c.iconvName);
    const auto r = books::ReadBook(dir.write(std::string(c.declared) + ".fb2", bytes));
    ASSERT_TRUE(r.book) << c.declared << ": " << r.error;
    // The text is compared in the file's own encoding: the reader must hand back the declared
    // bytes and not a UTF-8 copy.
    EXPECT_EQ(*r.book->text, encoded(kFb2Text, c.iconvName)) << c.declared;
    // Titles and metadata are UTF-8 whatever the text is in.
    EXPECT_EQ(books::BookDisplayTitle(*r.book), "Лев Толстой \u2014 Война и мир");
    ASSERT_EQ(r.book->chapters.size(), 3u);
    EXPECT_EQ(r.book->chapters[0].title, "Часть первая");
    EXPECT_EQ(r.book->chapters[1].title, "Глава 1");
    EXPECT_EQ(r.book->chapters[1].depth, 1);
    EXPECT_EQ(r.book->chapters[2].title, "Примечания");
    // The length to compare depends on the encoding: "Глава" is 5 bytes in CP1251 and KOI8-R but
    // 10 in UTF-8. The chapter position is likewise an offset into the encoded bytes.
    const std::string head = encoded("Глава", c.iconvName);
    EXPECT_EQ(
        r.book->text->substr(static_cast<std::size_t>(r.book->chapters[1].position), head.size()),
        head);
  }
  // Without a declaration the bytes stay as they are and nothing is said
  // about them: the table is detected.
  const std::string bytes = encoded(test::Fb2("", "", "<body><p>Слово</p></body>"), "CP1251");
  // Read from memory, so there is no file name that could help to recognise the book.
  const auto plain = books::ReadBookBytes(bytes);
  ASSERT_TRUE(plain.book) << plain.error;
  EXPECT_EQ(plain.book->encoding, "");
  EXPECT_EQ(*plain.book->text, encoded("Слово", "CP1251"));
  // Every byte from 128 on stays a letter, whatever it is in Unicode: in
  // CP866 "А" is 0x80, "а" 0xa0 and "н" 0xad: a control, a no-break space
  // and a soft hyphen as Unicode.
  const std::string dos = encoded("Алая панама", "CP866");
  const auto undeclared =
      books::ReadBookBytes(test::Fb2("", "", "<body><p>" + dos + "</p></body>"));
  ASSERT_TRUE(undeclared.book) << undeclared.error;
  // Compared with the raw CP866 bytes: a reader that dropped controls or folded no-break spaces
  // would lose letters here.
  EXPECT_EQ(*undeclared.book->text, dos);
  // Zipped, the same book.
  const auto zipped = books::ReadBook(zipFile(dir, "b.fb2.zip", {{"b.fb2", bytes}}));
  ASSERT_TRUE(zipped.book) << zipped.error;
  EXPECT_EQ(*zipped.book->text, *plain.book->text);
}

// Nested entities whose expansion grows tenfold a level: lol1 is ten times lol, lol2 ten times
// lol1, so lol9 stands for 10^9 copies of three bytes, about 3 GB from a few hundred bytes of
// declarations. The result is a DOCTYPE alone, which the callers put between the XML declaration
// and the root element.
std::string laughs() {
  std::string dtd = "<!DOCTYPE FictionBook [<!ENTITY lol \"lol\">";
  for (int k = 1; k <= 9; ++k) {
    dtd += "<!ENTITY lol" + std::to_string(k) + " \"";
    // The first level refers to plain lol, which has no number; from the second on the reference
    // is to the level below, so k = 2 repeats lol1.
    for (int j = 0; j < 10; ++j) dtd += "&lol" + (k > 1 ? std::to_string(k - 1) : "") + ";";
    dtd += "\">";
  }
  return dtd + "]>";
}

TEST(BookReader, HostileBooksAreRefusedWithTheirReason) {
  TempDir dir;
  // Takes the list by value and returns the changed copy. An entry of that name is replaced in its
  // place; if there is none, as with encryption.xml, a new one goes to the end.
  const auto withEntry = [](std::vector<ZipEntry> e, const std::string& name,
                            const std::string& data) {
    for (auto& entry : e) {
      if (entry.name == name) {
        entry.data = data;
        return e;
      }
    }
    e.push_back({name, data});
    return e;
  };
  // Removes all the entries of that name, not just the first.
  const auto without = [](std::vector<ZipEntry> e, const std::string& name) {
    std::erase_if(e, [&](const ZipEntry& x) { return x.name == name; });
    return e;
  };
  // The elements are never closed, so this page is not well-formed either. The expected reason is
  // the nesting, which means that the depth has to stop the parser before it comes to the wrong
  // closing tag.
  std::string deep;
  for (int k = 0; k < 100000; ++k) deep += "<div>";
  const std::string container = novel()[1].data;
  // The 17 is the length of "OEBPS/content.opf"; the new path takes its place and the rest of the
  // container stays valid, so the path is the one thing to refuse.
  const auto rootAt = [&](const std::string& path) {
    std::string c = container;
    c.replace(c.find("OEBPS/content.opf"), 17, path);
    return c;
  };
  std::string opf = novel()[2].data;
  // Works on a copy, with 14 being the length of "text/two.xhtml". The package lies in OEBPS, so
  // the first ../ reaches the root of the archive and the second leaves it.
  const std::string outsideOpf =
      std::string(opf).replace(opf.find("text/two.xhtml"), 14, "../../two.xhtml");
  std::vector<ZipEntry> bomb = novel();
  bomb.push_back({"OEBPS/text/one.xhtml", "", false, books::kMaxEntryBytes + 1});
  // The name must be free before the oversized entry goes in, so that the archive ends up with a
  // single one.
  bomb = without(bomb, "OEBPS/text/one.xhtml");
  // One above kMaxEntryBytes, the smallest size past the limit, with no data given for it. A
  // change of the limit carries this case along.
  bomb.push_back({"OEBPS/text/one.xhtml", "", false, books::kMaxEntryBytes + 1});
  // A lambda called on the spot, which lets the bytes be const. Cutting them in half later loses
  // the zip's directory, as that is stored at the end of the file.
  const std::string whole = [&] {
    const std::string p = zipFile(dir, "whole.epub", novel());
    return test::ReadAll(p);
  }();
  // The reason is a fragment that the error must contain, so the wording around it can change
  // without touching the table.
  struct Case {
    std::string name;
    std::string path;
    std::string reason;
  } cases[] = {
      {"zip bomb", zipFile(dir, "bomb.epub", bomb), "too large"},
      {"truncated zip", dir.write("cut.epub", whole.substr(0, whole.size() / 2)), "damaged"},
      {"no container", zipFile(dir, "nocont.epub", without(novel(), "META-INF/container.xml")),
       "container.xml"},
      {"no package", zipFile(dir, "nopkg.epub", without(novel(), "OEBPS/content.opf")),
       "OEBPS/content.opf"},
      {"missing spine item", zipFile(dir, "noitem.epub", without(novel(), "OEBPS/text/two.xhtml")),
       "missing"},
      {"package out of the book",
       zipFile(dir, "out1.epub",
               withEntry(novel(), "META-INF/container.xml", rootAt("../../etc/content.opf"))),
       "points out of the book"},
      {"document out of the book",
       zipFile(dir, "out2.epub", withEntry(novel(), "OEBPS/content.opf", outsideOpf)),
       "points out of the book"},
      {"DRM",
       zipFile(dir, "drm.epub",
               withEntry(novel(), "META-INF/encryption.xml",
                         "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:"
                         "container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
                         "<enc:EncryptedData><enc:CipherData><enc:CipherReference "
                         "URI=\"OEBPS/text/two.xhtml\"/></enc:CipherData>"
                         "</enc:EncryptedData></encryption>")),
       "protected"},
      {"entities in a document",
       zipFile(dir, "lol.epub",
               withEntry(novel(), "OEBPS/text/one.xhtml",
                         "<?xml version=\"1.0\"?>" + laughs() +
                             "<html><body><p>&lol9;</p></body></html>")),
       "entities"},
      {"entities in an FB2",
       dir.write("lol.fb2", "<?xml version=\"1.0\"?>" + laughs() +
                                "<FictionBook><body><p>&lol9;</p></body>"
                                "</FictionBook>"),
       "entities"},
      {"deep nesting",
       zipFile(
           dir, "deep.epub",
           withEntry(novel(), "OEBPS/text/one.xhtml", "<html><body>" + deep + "</body></html>")),
       "nested"},
      {"bad XML", dir.write("bad.fb2", "<?xml version=\"1.0\"?><FictionBook><body><p>x</body>"),
       "well-formed"},
  };
  for (const Case& c : cases) {
    // Each is told as a book, so that opening refuses it rather than show its bytes.
    EXPECT_NE(books::SniffBook(c.path), BookKind::kNone) << c.name;
    const books::BookResult r = books::ReadBook(c.path);
    EXPECT_FALSE(r.book) << c.name;
    // Being refused is not enough: a book turned away for some other cause fails here, and the
    // error it gave is printed.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
  // A font obfuscated by the book's own rules is no protection of its text.
  const auto fonts = books::ReadBook(
      zipFile(dir, "fonts.epub",
              withEntry(novel(), "META-INF/encryption.xml",
                        "<encryption xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
                        "<enc:EncryptedData><enc:CipherData><enc:CipherReference "
                        "URI=\"OEBPS/fonts/a.otf\"/></enc:CipherData></enc:EncryptedData>"
                        "</encryption>")));
  // The same kind of encryption.xml as in the DRM case, but it names a font instead of a document
  // of the spine. The reader has to look at what is encrypted, not at whether the file exists.
  EXPECT_TRUE(fonts.book) << fonts.error;
  // Entries each within their bound still share one for the whole book.
  std::string zipError;
  const auto zip = books::ZipArchive::Open(
      zipFile(dir, "many.zip", {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}),
      zipError);
  ASSERT_TRUE(zip) << zipError;
  // Both entries are 600 bytes and each read allows 1000, so neither is too large alone. The first
  // leaves 400 of the shared 1000, and the second must fail on that.
  zip->setTotalLimit(1000);
  EXPECT_TRUE(zip->readAll(0, 1000, zipError));
  EXPECT_FALSE(zip->readAll(1, 1000, zipError));
  EXPECT_NE(zipError.find("more than"), std::string::npos) << zipError;
  // A paragraph of 10 MB is read whole.
  const auto huge = books::ReadBook(zipFile(
      dir, "huge.epub",
      withEntry(novel(), "OEBPS/text/one.xhtml",
                test::Xhtml("h", "<p>" + std::string(10 * 1024 * 1024, 'x') + " end</p>"))));
  ASSERT_TRUE(huge.book) << huge.error;
  // The run of x alone is exactly 10 * 1024 * 1024 bytes, so the text is larger only if something
  // after it was read as well.
  EXPECT_GT(huge.book->text->size(), 10u * 1024 * 1024);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The fuzzers' seeds are books these tests make: with ORV_WRITE_BOOK_SEEDS
// set to the corpus folder (tests/fuzz/corpus) they are written there anew.
// Every seed in the tree must still be what it was made as: the books read,
// the hostile ones are refused.
TEST(BookReader, TheFuzzersSeedsAreBooksAndHostileBooks) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> zips, xmls;
  // Every call uses the same file name and reads the bytes back at once, so what counts is the
  // returned string and not the file.
  const auto zipBytes = [&](const std::vector<ZipEntry>& entries) {
    return test::ReadAll(zipFile(dir, "seed.zip", entries));
  };
  const std::string fb2 = encoded(
      test::Fb2("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", kFb2Description, kFb2Bodies),
      "CP1251");
  zips.emplace_back("epub3_nav.epub", zipBytes(novel()));
  // The NCX entry points at a fragment x that the given paragraph does not define; the book must
  // still be read.
  zips.emplace_back(
      "epub2_ncx.epub",
      zipBytes(test::EpubEntries({{"a", "a.xhtml", test::Xhtml("A", "<p>One &nbsp; two.</p>")}}, "",
                                 "<navPoint><navLabel><text>A</text></navLabel><content "
                                 "src=\"a.xhtml#x\"/></navPoint>")));
  // The same CP1251 bytes are used zipped here and bare in cp1251.fb2 below.
  zips.emplace_back("zipped.fb2.zip", zipBytes({{"book.fb2", fb2}}));
  const std::string whole = zipBytes(novel());
  zips.emplace_back("cut.epub", whole.substr(0, whole.size() * 2 / 3));
  xmls.emplace_back("cp1251.fb2", fb2);
  xmls.emplace_back("utf8.fb2", test::Fb2("<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                                          kFb2Description, kFb2Bodies));
  // This page and the next are parts of an EPUB taken out by their index in novel(). Alone they
  // are not books, which is why both are in the refused set.
  xmls.emplace_back("nav.xhtml", novel()[3].data);
  xmls.emplace_back("document.xhtml", novel()[4].data);
  // The third level is 10^3 copies, just 3000 bytes, so the refusal must not depend on the
  // expansion being huge.
  xmls.emplace_back("laughs.fb2", "<?xml version=\"1.0\"?>" + laughs() +
                                      "<FictionBook><body><p>&lol3;</p></body></FictionBook>");
  std::string deep = "<FictionBook><body>";
  // The 5000 paragraphs are left open; the seed is to be refused, like the deeper page in the test
  // of hostile books.
  for (int k = 0; k < 5000; ++k) deep += "<p>";
  xmls.emplace_back("deep.fb2", deep + "x</FictionBook>");

  const std::string corpus = std::string(ORV_FIXTURES_DIR) + "/../fuzz/corpus/";
  // Unset, the variable gives a null pointer and nothing is written. The checks below read from
  // the corpus folder of the tree in either case, so seeds written to another folder are not what
  // gets tested.
  if (const char* out = std::getenv("ORV_WRITE_BOOK_SEEDS")) {
    TempDir writer;
    for (const auto& [name, bytes] : zips) {
      std::filesystem::create_directories(std::string(out) + "/book_zip");
      // The stream is a temporary, closed at the end of the statement, so the file is complete
      // before it is read back below. Binary mode keeps the bytes unchanged on platforms that
      // translate line ends.
      std::ofstream(std::string(out) + "/book_zip/" + name, std::ios::binary) << bytes;
    }
    for (const auto& [name, bytes] : xmls) {
      std::filesystem::create_directories(std::string(out) + "/book_xml");
      std::ofstream(std::string(out) + "/book_xml/" + name, std::ios::binary) << bytes;
    }
  }
  // A seed that is not named here must read as a book. A new one that is meant to be refused needs
  // its name in this set, besides its entry in zips or xmls and its file in the corpus.
  const std::set<std::string> refused = {"cut.epub", "laughs.fb2", "deep.fb2", "nav.xhtml",
                                         "document.xhtml"};
  for (const auto* list : {&zips, &xmls}) {
    for (const auto& [name, bytes] : *list) {
      // The lists are told apart by address, and the folder names must match those used for
      // writing above.
      const std::string folder = list == &zips ? "book_zip/" : "book_xml/";
      const std::string stored = test::ReadAll(corpus + folder + name);
      EXPECT_FALSE(stored.empty()) << folder << name << " is missing";
      // Reads the stored bytes, not the ones made above, so a seed changed in the tree is caught
      // when its outcome differs.
      const books::BookResult r = books::ReadBookBytes(stored);
      EXPECT_EQ(r.book.has_value(), !refused.count(name)) << name << ": " << r.error;
    }
  }
}

}  // namespace
}  // namespace orv
