// The program on a desktop, in one process: the command line's forms, what a
// file argument may name, the hand-over message's decoding, a file dropped on
// the reading area and the window manager's close.
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include "gui_test_support.h"
#include "platform/command_line.h"
#include "platform/first_paint.h"
#include "platform/single_instance.h"
#include "settings/reading_history.h"
#include "shell/window_frame.h"
#include "widgets/wader.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

// Drags mime onto the widget and drops it there, as a file manager does;
// whether the drop was taken.
bool dropOn(QWidget* target, QMimeData* mime) {
  const QPoint at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCoreApplication::sendPostedEvents();  // the file opens once the drop is over
  return drop.isAccepted();
}

// Whether a shared library whose file name starts with prefix is loaded.
bool libraryLoaded(const char* prefix) {
  struct Look {
    const char* prefix;
    bool found = false;
  } look{prefix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* l = static_cast<Look*>(data);
        const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (name && std::strncmp(name + 1, l->prefix, std::strlen(l->prefix)) == 0) l->found = true;
        return 0;
      },
      &look);
  return look.found;
}

// The caller owns the returned object; the tests below hold it in a unique_ptr, because the drop
// events only point at it.
QMimeData* urls(const QList<QUrl>& list) {
  auto* mime = new QMimeData;
  mime->setUrls(list);
  return mime;
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  // First: the other cases load the libraries that a start must not.
  void aStartLoadsNoZipOrSqliteLibrary();
  void commandLineForms();
  void fileArguments();
  void handOverMessages();
  void droppedFileIsOpened();
  void edgesThatResize();
  void windowManagerCloseIsTheExit();
  void workAfterTheFirstPaint();
};

void DesktopTest::commandLineForms() {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exitCode;
    std::string text;  // the start of what is printed
    std::string file;
  };
  // A missing exit code means the start goes on. Help wins even after a file name, and
  // fileArgument is then empty. After "--" nothing is an option, so "--help" becomes a file name,
  // and a lone "-" is one too.
  const std::vector<Case> cases = {
      {{}, std::nullopt, "", ""},
      {{"book.txt"}, std::nullopt, "", "book.txt"},
      {{"a.txt", "b.txt"}, std::nullopt, "", "a.txt"},  // the first, as a drop
      {{"--help"}, 0, "Usage: orvandelle [OPTION] [FILE]\n", ""},
      {{"book.txt", "-h"}, 0, "Usage:", ""},
      {{"--version"}, 0, "orvandelle " ORV_VERSION "\n", ""},
      {{"-v"}, 0, "orvandelle ", ""},
      {{"--bogus"}, 2, "orvandelle: unknown option --bogus\n", ""},
      {{"--", "--help"}, std::nullopt, "", "--help"},  // a file named so
      {{"-"}, std::nullopt, "", "-"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    QCOMPARE(line.exitCode, c.exitCode);
    QVERIFY2(line.text.starts_with(c.text), line.text.c_str());
    QCOMPARE(line.fileArgument, c.file);
  }
}

void DesktopTest::fileArguments() {
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  auto write = [&](const std::string& name) {
    QFile f(QString::fromStdString(d + "/" + name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("one two ");
  };
  write("book.txt");
  write("my book.txt");
  // Two cases need this folder: "sub" itself, refused as a directory, and "./sub/../book.txt",
  // which the system can resolve only while sub exists.
  QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
  // Opening a FIFO for reading normally waits for a writer, so a resolver that did so before
  // checking the file type would hang here.
  QCOMPARE(::mkfifo((d + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string argument;
    std::string path;   // empty: refused
    std::string error;  // the start of the reason
  };
  // Relative names are taken from d. A leading "./" and doubled slashes go, but ".." stays:
  // dropping "sub/.." as text would name another file if sub were a symbolic link. %20 is decoded
  // in the file URL.
  const std::vector<Case> cases = {
      {"book.txt", d + "/book.txt", ""},
      {"./sub/../book.txt", d + "/sub/../book.txt", ""},
      {d + "//my book.txt", d + "/my book.txt", ""},
      {"file://" + d + "/my%20book.txt", d + "/my book.txt", ""},
      {"file://localhost" + d + "/book.txt", d + "/book.txt", ""},
      {"https://example.org/book.txt", "", "not a local file"},
      {"missing.txt", "", "No such file"},
      {"sub", "", "Is a directory"},
      {"fifo", "", "not a regular file"},
      {"/dev/null", "", "not a regular file"},
      {std::string(10000, 'x'), "", "File name too long"},
      {"", "", "No such file"},
  };
  for (const Case& c : cases) {
    const FileArgument arg = ResolveFileArgument(c.argument, d);
    QCOMPARE(arg.path, c.path);
    QVERIFY2(arg.error.starts_with(c.error), arg.error.c_str());
  }
  // Root may read a file whatever its mode, so the refusal can only be seen as another user. The
  // mode changes after the loop because the cases above need book.txt readable.
  if (::geteuid() != 0) {
    ::chmod((d + "/book.txt").c_str(), 0);
    QVERIFY(ResolveFileArgument("book.txt", d).error.starts_with("Permission denied"));
  }
}

void DesktopTest::handOverMessages() {
  const QByteArray good = HandOverMessage("/home/u/book.txt");
  {
    HandOverDecoder whole;
    QCOMPARE(whole.Feed(good + "trailing"), HandOverDecoder::kDone);
    QCOMPARE(whole.path(), std::string("/home/u/book.txt"));
  }
  {
    // In pieces as a socket may deliver it: more, until the last byte.
    HandOverDecoder pieces;
    // The bound leaves out the last byte, so every shorter prefix, even one that ends inside the
    // header, must ask for more.
    for (qsizetype i = 0; i + 1 < good.size(); ++i)
      QCOMPARE(pieces.Feed(good.mid(i, 1)), HandOverDecoder::kMore);
    QCOMPARE(pieces.Feed(good.right(1)), HandOverDecoder::kDone);
    QCOMPARE(pieces.path(), std::string("/home/u/book.txt"));
  }
  {
    HandOverDecoder raise;
    QCOMPARE(raise.Feed(HandOverMessage("")), HandOverDecoder::kDone);
    QCOMPARE(raise.path(), std::string());
  }
  const QByteArray huge = QByteArray("ORV1\xff\xff\xff\xff", 8);
  // Only the first 8 bytes are kept, the mark and the length, so the decoder must refuse an
  // oversized path from its length alone, before any of the path arrives.
  const QByteArray justOver = HandOverMessage(std::string(kMaxHandOverPath + 1, '/')).left(8);
  const QList<QByteArray> bad = {
      "GET / HTTP/1.0\r\n",
      huge,
      justOver,
      HandOverMessage("relative/book.txt"),
      HandOverMessage(std::string("/a\0b", 4)),
      QByteArray("ORV2", 4),
  };
  // A refused message must also leave the path empty, so no part of it can be taken for a file.
  for (const QByteArray& m : bad) {
    HandOverDecoder d;
    QCOMPARE(d.Feed(m), HandOverDecoder::kBad);
    QCOMPARE(d.path(), std::string());
  }
  HandOverDecoder half;
  QCOMPARE(half.Feed(good.left(good.size() - 3)), HandOverDecoder::kMore);
}

void DesktopTest::droppedFileIsOpened() {
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  const std::string first = f.writeFile(u"first.txt"_s, "one two three four five six seven ");
  const std::string second = f.writeFile(u"second.txt"_s, "eight nine ");
  auto* area = named<QWidget>(&w, u"TextWader"_s);

  // Nothing local: the drop is not taken.
  std::unique_ptr<QMimeData> web(urls({QUrl(u"https://example.org/a.txt"_s)}));
  QVERIFY(!dropOn(area, web.get()));
  QVERIFY(w.session().fileName().empty());

  // Several: the first local file; a drop while reading pauses first.
  QVERIFY(w.OpenTextFile(second));
  w.StartButtonClick();
  QVERIFY(w.reading());
  std::unique_ptr<QMimeData> files(urls({QUrl(u"https://example.org/a.txt"_s),
                                         QUrl::fromLocalFile(QString::fromStdString(first)),
                                         QUrl::fromLocalFile(QString::fromStdString(second))}));
  QVERIFY(dropOn(area, files.get()));
  QVERIFY(!w.reading());
  // The second file was open before the drop, so finding the first one here shows that the drop
  // changed the text and that the web address ahead of it was passed over.
  QCOMPARE(w.session().fileName(), first);
  QCOMPARE(w.core().history().CurrentBook()->FileName, first);
  QVERIFY(f.dialogs.shown.empty());
}

void DesktopTest::edgesThatResize() {
  const QSize size(600, 400);
  // Each grip strip is exactly g pixels deep: x from 0 to g - 1 on the left, 600 - g to 599 on the
  // right. The cases sit on both sides of these limits, and a corner gives two edges.
  const int g = WindowFrame::kGrip;
  const struct {
    QPoint at;
    Qt::Edges edges;
  } cases[] = {
      {{300, 200}, {}},
      {{g, g}, {}},
      {{g - 1, 200}, Qt::LeftEdge},
      {{600 - g, 200}, Qt::RightEdge},
      {{599, 399}, Qt::RightEdge | Qt::BottomEdge},
      {{0, 0}, Qt::LeftEdge | Qt::TopEdge},
      {{300, 400 - g}, Qt::BottomEdge},
      {{300, 400 - g - 1}, {}},
      {{599, 0}, Qt::RightEdge | Qt::TopEdge},
  };
  for (const auto& c : cases) QCOMPARE(WindowFrame::EdgesAt(c.at, size), c.edges);
}

void DesktopTest::windowManagerCloseIsTheExit() {
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  const std::string book = f.writeFile(u"book.txt"_s, "one two three four five six seven ");
  QVERIFY(w.OpenTextFile(book));
  w.StartButtonClick();
  // At most three steps, so that the seven-word text is still being read when the window closes; a
  // finished one would have stopped by itself.
  f.runUntilIdle(3);
  QVERIFY(w.reading());
  w.UpdateTimerTimer();  // the position bar, which the record takes, follows
  const std::int64_t position = w.session().positionBar();
  // A zero position could not be told from a record that was never updated.
  QVERIFY(position > 0);
  // A close that is not the exit button's, as Alt+F4 sends it.
  w.close();
  QVERIFY(!w.reading());
  // The form still exists here, so what the file holds was written by the close and not by the
  // destructor.
  QFile ini(f.dir.filePath(u"ov.ini"_s));
  QVERIFY(ini.open(QIODevice::ReadOnly));
  const QByteArray written = ini.readAll();
  QVERIFY(written.contains("LastFile=" + QByteArray::fromStdString(book)));
  // The history record holds where the reading stopped.
  const QByteArray record = QByteArray::fromStdString(book) + "\x1d";
  // The separator after the path keeps the search from stopping at the LastFile line, where a line
  // end follows the path.
  const qsizetype at = written.indexOf(record);
  QVERIFY(at > 0);
  // Splitting at RS gives the title, then comment and size, then position and the rest. From "book
  // RS c GS 34 RS 7 GS 250", field 2 is "7 GS 250", and its part before GS is 7.
  const QList<QByteArray> fields = written.mid(at + record.size()).split('\x1e');
  // Title RS Comment GS Size RS Position GS ...
  QCOMPARE(fields.value(2).split('\x1d').value(0), QByteArray::number(position));
}

void DesktopTest::workAfterTheFirstPaint() {
  // The main window's controls cover it whole: it never paints itself, and
  // the work that waits for its first paint (the icon, the history's merge)
  // must still come, once, after that paint.
  FormFixture f;
  f.form->StartUp();
  int ran = 0;
  bool paintedBefore = false;
  AfterFirstPaint after(*f.form, [&] {
    ++ran;
    paintedBefore = f.form->isVisible();
  });
  // Another window's paint is none of the main window's.
  QWidget other;
  other.resize(100, 100);
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  QCoreApplication::processEvents();
  QCOMPARE(ran, 0);
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QTRY_COMPARE(ran, 1);
  QVERIFY(paintedBefore);
  f.form->repaint();
  QCoreApplication::processEvents();
  QCOMPARE(ran, 1);
}

void DesktopTest::aStartLoadsNoZipOrSqliteLibrary() {
  // The zip library (and the crypto library under it) is loaded by the
  // first book opened, not by a start that opens none; SQLite by the reading
  // log's first opening.
  FormFixture f;
  f.form->StartUp();
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QVERIFY(!libraryLoaded("libzip.so"));
  QVERIFY(!libraryLoaded("libcrypto.so"));
  QVERIFY(!libraryLoaded("libsqlite3.so"));
  // A book that is no zip at all is refused through the library, loaded now.
  const std::string book = f.writeFile(u"broken.epub"_s, "PK\x03\x04 not really a zip");
  f.form->OpenTextFile(book);
  QVERIFY(libraryLoaded("libzip.so"));
}

// The class is declared in this source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
