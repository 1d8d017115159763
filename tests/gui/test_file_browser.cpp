// The file browser beside the reading area: its folder tree stays under the
// pointer, its menus act on what they were opened on, and the desktop's file
// actions say when they cannot be done.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "browser/browse_panel.h"
#include "common/reader_settings.h"
#include "gui_test_support.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;

namespace {

// The main window with the browser shown on a folder of 60 folders and a
// few files, as large as a screen makes it. The folder lies two levels below
// the root, so that its rows' names fit in the tree's width wherever the
// temporary files of the run are kept.
struct BrowserFixture : FormFixture {
  BrowserFixture() {
    shelf = shelfParent.filePath(u"shelf"_s);
    for (int i = 0; i < 60; ++i) QDir(shelf).mkpath(u"d%1"_s.arg(i, 2, 10, QChar(u'0')));
    for (int i = 0; i < 30; ++i) {
      QFile file(shelf + u"/f%1.txt"_s.arg(i, 2, 10, QChar(u'0')));
      if (file.open(QIODevice::WriteOnly)) file.write("x ");
    }
    writeFile(u"ov.ini"_s, "[OPTIONS]\r\nBrowseHidden=0\r\nLoadLast=0\r\nLastDirectory=" +
                               QFile::encodeName(shelf) + "\r\n");
    form = makeForm();
    form->StartUp();
    form->resize(800, 600);
    form->show();
    browser = form->browsePanel();
    tree = browser->DirectoryListBox;
  }
  // The window goes before the folders it shows.
  ~BrowserFixture() { form.reset(); }
  // Waits until the tree lists the folder's sub-folders.
  bool loaded(const QString& folder) {
    auto* model = tree->model();
    const QModelIndex index = static_cast<QFileSystemModel*>(model)->index(folder);
    // Read and sorted (the model sorts a moment after reading), and the
    // tree scrolled to the folder: its row in the middle of the window.
    return QTest::qWaitFor(
        [&] {
          const QRect row = tree->visualRect(index);
          return model->rowCount(index) == 60 && folderIndex(u"d00"_s).row() == 0 &&
                 folderIndex(u"d59"_s).row() == 59 &&
                 std::abs(row.center().y() - tree->viewport()->height() / 2) <= row.height();
        },
        5000);
  }
  QModelIndex folderIndex(const QString& name) {
    return static_cast<QFileSystemModel*>(tree->model())->index(shelf + u'/' + name);
  }

  QTemporaryDir shelfParent{u"/tmp/orv-browser-XXXXXX"_s};
  QString shelf;
  BrowsePanel* browser = nullptr;
  QTreeView* tree = nullptr;
};

}  // namespace

class FileBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void aClickLeavesTheRowWhereItWas();
  void foldersComingAndGoingMoveNoRow();
  void theTreeMenuActsOnItsRow();
  void thePanelsAutoHideMovesNoRow();
  void desktopActionsSayWhenTheyFail();
};

void FileBrowserTest::aClickLeavesTheRowWhereItWas() {
  BrowserFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QVERIFY(f.loaded(f.shelf));
  QCOMPARE(f.browser->directory(), f.shelf);
  // A folder low in the tree's window, away from its middle.
  const int viewHeight = f.tree->viewport()->height();
  QModelIndex target;
  for (int i = 0; i < 60 && !target.isValid(); ++i) {
    const QModelIndex index = f.folderIndex(u"d%1"_s.arg(i, 2, 10, QChar(u'0')));
    const QRect r = f.tree->visualRect(index);
    if (r.top() > viewHeight * 3 / 4 && r.bottom() < viewHeight) target = index;
  }
  QVERIFY(target.isValid());
  const QRect before = f.tree->visualRect(target);
  QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier, before.center());
  QCOMPARE(f.browser->directory(), f.shelf + u"/d"_s + target.data().toString().mid(1));
  // Its own folders are read meanwhile; the row stays under the pointer.
  QTest::qWait(500);
  QCOMPARE(f.tree->indexAt(before.center()), QModelIndex(target));
  QCOMPARE(f.tree->visualRect(target).top(), before.top());
  // A double click opens the folder aimed at.
  QTest::mouseDClick(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier, before.center());
  QCOMPARE(f.browser->directory(), f.shelf + u'/' + target.data().toString());

  // A row cut by the tree's bottom edge is not scrolled into sight either,
  // not even a moment later.
  QModelIndex cut;
  for (int i = 0; i < 60 && !cut.isValid(); ++i) {
    const QModelIndex index = f.folderIndex(u"d%1"_s.arg(i, 2, 10, QChar(u'0')));
    const QRect r = f.tree->visualRect(index);
    if (r.top() < viewHeight && r.bottom() >= viewHeight) cut = index;
  }
  QVERIFY(cut.isValid());
  const QRect cutBefore = f.tree->visualRect(cut);
  QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(cutBefore.center().x(), cutBefore.top() + 2));
  QTest::qWait(QApplication::doubleClickInterval() + 300);
  QCOMPARE(f.tree->visualRect(cut).top(), cutBefore.top());
  QCOMPARE(f.browser->directory(), f.shelf + u'/' + cut.data().toString());
  // The keys still bring the row they move to into sight.
  f.tree->setFocus();
  QTest::keyClick(f.tree, Qt::Key_Down);
  QTest::keyClick(f.tree, Qt::Key_Down);
  QVERIFY(f.tree->viewport()->rect().contains(f.tree->visualRect(f.tree->currentIndex())));
}

// Folders made and removed above the rows in sight while the tree is shown,
// as other programs do in a busy folder: the folder shown at start-up, and
// then the one clicked, stay where they were.
void FileBrowserTest::foldersComingAndGoingMoveNoRow() {
  BrowserFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QVERIFY(f.loaded(f.shelf));
  auto* model = static_cast<QFileSystemModel*>(f.tree->model());
  const QDir parent(f.shelfParent.path());
  // The shelf's parent lists this many folders, sorted, the shelf last.
  auto listed = [&](int count) {
    return QTest::qWaitFor(
        [&] {
          return model->rowCount(model->index(parent.path())) == count &&
                 model->index(f.shelf).row() == count - 1;
        },
        5000);
  };
  QVERIFY(listed(1));
  const int shelfTop = f.tree->visualRect(model->index(f.shelf)).top();
  for (int i = 0; i < 20; ++i) QVERIFY(parent.mkdir(u"a%1"_s.arg(i, 2, 10, QChar(u'0'))));
  QVERIFY(listed(21));
  QCOMPARE(f.tree->visualRect(model->index(f.shelf)).top(), shelfTop);

  // The lowest row in the window clicked, then the folders above go again.
  const int viewHeight = f.tree->viewport()->height();
  QPersistentModelIndex target;
  for (int i = 0; i < 60; ++i) {
    const QModelIndex index = f.folderIndex(u"d%1"_s.arg(i, 2, 10, QChar(u'0')));
    const QRect r = f.tree->visualRect(index);
    if (r.top() > viewHeight / 2 && r.bottom() < viewHeight) target = index;
  }
  QVERIFY(target.isValid());
  const QRect before = f.tree->visualRect(target);
  QTest::mouseClick(f.tree->viewport(), Qt::LeftButton, Qt::NoModifier, before.center());
  QCOMPARE(f.browser->directory(), model->filePath(target));
  for (int i = 0; i < 20; ++i) QVERIFY(parent.rmdir(u"a%1"_s.arg(i, 2, 10, QChar(u'0'))));
  QVERIFY(listed(1));
  QCOMPARE(f.tree->indexAt(before.center()), QModelIndex(target));
  QCOMPARE(f.tree->visualRect(target).top(), before.top());

  // A folder above the current one opened by its arrow keeps its place; its
  // folders appear below it.
  const QPersistentModelIndex opened = f.folderIndex(u"d00"_s);
  for (int i = 0; i < 30; ++i)
    QVERIFY(QDir(f.shelf).mkpath(u"d00/e%1"_s.arg(i, 2, 10, QChar(u'0'))));
  const QRect openedBefore = f.tree->visualRect(opened);
  QVERIFY(openedBefore.top() < before.top());
  QTest::mouseClick(
      f.tree->viewport(), Qt::LeftButton, Qt::NoModifier,
      QPoint(openedBefore.left() - f.tree->indentation() / 2, openedBefore.center().y()));
  QVERIFY(f.tree->isExpanded(opened));
  QVERIFY(QTest::qWaitFor([&] { return model->rowCount(opened) == 30; }, 5000));
  QCOMPARE(f.tree->currentIndex(), QModelIndex(target));
  QCOMPARE(f.tree->visualRect(opened).top(), openedBefore.top());
}

void FileBrowserTest::theTreeMenuActsOnItsRow() {
  BrowserFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QVERIFY(f.loaded(f.shelf));
  QStringList imported;
  f.browser->importBooks = [&imported](const std::string& dir) {
    imported << QString::fromStdString(dir);
  };
  const QModelIndex row = f.folderIndex(u"d03"_s);
  f.tree->scrollTo(row);
  emit f.tree->customContextMenuRequested(f.tree->visualRect(row).center());
  QVERIFY(f.browser->ImportBooksMenuItem->isVisible());
  // The menu hides before its command runs, as a click in it does.
  f.browser->FileListMenu->hide();
  f.browser->ImportBooksMenuItem->trigger();
  QCOMPARE(imported, QStringList{f.shelf + u"/d03"_s});
  // The import went nowhere; the menu opened on another row takes that one.
  QCOMPARE(f.browser->directory(), f.shelf);
  emit f.tree->customContextMenuRequested(f.tree->visualRect(f.folderIndex(u"d04"_s)).center());
  f.browser->FileListMenu->hide();
  f.browser->ImportBooksMenuItem->trigger();
  QCOMPARE(imported.last(), f.shelf + u"/d04"_s);
}

void FileBrowserTest::thePanelsAutoHideMovesNoRow() {
  BrowserFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  TMainForm& w = *f.form;
  QVERIFY(w.core().settings.AutoHidePanel);
  QListWidget* files = f.browser->FileListBox;
  QVERIFY(files->count() == 30);
  auto rows = [&] {
    return std::pair{f.tree->mapTo(&w, QPoint(0, 0)),
                     files->mapTo(&w, files->visualItemRect(files->item(3)).topLeft())};
  };
  const auto open = rows();
  const int treeHeight = f.tree->height();
  const int filterTop = f.browser->FilterComboBox->mapTo(&w, QPoint()).y();
  f.pointer = w.mapToGlobal(QPoint(400, 100));
  for (int i = 0; i < 5; ++i) w.Timer1Timer();
  QVERIFY(w.panelCollapsed());
  QCOMPARE(rows(), open);
  QCOMPARE(f.tree->height(), treeHeight);
  // The browser reaches down to the strip: the filter box went down with it.
  QCOMPARE(f.browser->FilterComboBox->mapTo(&w, QPoint()).y(),
           filterTop + TMainForm::kPanelOpenHeight - TMainForm::kPanelCollapsedHeight);
  w.OpenPanel();
  QCOMPARE(rows(), open);
}

void FileBrowserTest::desktopActionsSayWhenTheyFail() {
  BrowserFixture f;
  QListWidget* files = f.browser->FileListBox;
  files->setCurrentItem(files->item(0));
  files->item(0)->setSelected(true);
  const QString first = f.shelf + u"/f00.txt"_s;

  // Nothing on this desktop opens files (the offscreen platform opens none).
  f.browser->OpenWithMenuItem->trigger();
  f.browser->ShowFolderMenuItem->trigger();
  QCOMPARE(f.dialogs.messages.size(), 2u);
  QVERIFY(f.dialogs.messages[0].text.starts_with("No application can open the file:\n"));
  QVERIFY(f.dialogs.messages[1].text.starts_with("No application can show the folder:\n"));

  // The trash is made under the user's data folder, with the file's record.
  const QString data = f.dir.filePath(u"home/share"_s);
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(data));
  f.browser->TrashMenuItem->trigger();
  qputenv("XDG_DATA_HOME", oldData);
  QCOMPARE(f.dialogs.messages.size(), 2u);
  QVERIFY(!QFile::exists(first));
  QVERIFY(QFile::exists(data + u"/Trash/files/f00.txt"_s));
  QVERIFY(QFile::exists(data + u"/Trash/info/f00.txt.trashinfo"_s));
  QVERIFY(!files->findItems(u"f00.txt"_s, Qt::MatchExactly).size());

  // A trash that cannot be made: the file stays, and the box says why.
  f.writeFile(u"blocked"_s, "x");
  qputenv("XDG_DATA_HOME", QFile::encodeName(f.dir.filePath(u"blocked"_s)));
  files->setCurrentItem(files->item(0));
  files->item(0)->setSelected(true);
  f.browser->TrashMenuItem->trigger();
  qputenv("XDG_DATA_HOME", oldData);
  QCOMPARE(f.dialogs.messages.size(), 3u);
  QVERIFY(f.dialogs.messages[2].text.starts_with("Cannot move the file to the trash:\n"));
  QVERIFY(QFile::exists(f.shelf + u"/f01.txt"_s));
}

QTEST_MAIN(FileBrowserTest)
#include "test_file_browser.moc"
