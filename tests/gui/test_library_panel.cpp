// The library panel and the file browser in the main window: the category
// edit's closing rules, deleting in both lists, the empty-category
// placeholder, drag and drop onto the book list and onto category rows (and
// file URLs from outside), F2, F3 and F4, the split bar, a long walk stopped
// by Escape, and the filter index restored at start-up.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/library_commands.h"
#include "browser/browse_panel.h"
#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "library/drag_file.h"
#include "library/library_panel.h"
#include "library/library_rows.h"
#include "platform/drag_mime.h"
#include "platform/stored_color.h"
#include "settings/option_keys.h"
#include "widgets/folder_dialog.h"
#include "widgets/shader.h"
#include "widgets/wader.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

constexpr char RS = 0x1E, GS = 0x1D;

// A book line of ov.ini.
QByteArray bookLine(const std::string& category, const std::string& file, const std::string& title,
                    int size, int position, int read) {
  const std::string line = category + RS + file + GS + title + RS + "c" + GS +
                           std::to_string(size) + RS + std::to_string(position) + GS + "250" + RS +
                           "0" + GS + std::to_string(read) + RS + GS + "01.02.2024 10:00:00\r\n";
  return QByteArray::fromStdString(line);
}

// A window over a library: Novels (two books, one of them shared with the
// history), Poems (one) and Empty.
struct LibraryFixture : FormFixture {
  LibraryFixture(QByteArray options = {}) {
    a = writeFile(u"a.txt"_s, "alpha beta ");
    b = writeFile(u"b.txt"_s, "gamma delta ");
    p = writeFile(u"p.txt"_s, "verse ");
    writeFile(u"ov.ini"_s,
              "[OPTIONS]\r\nLibraryHidden=0\r\nLoadLast=0\r\nLastCategory=Novels\r\n" + options +
                  "\r\n[CATEGORIES]\r\nNovels\r\nPoems\r\nEmpty\r\n\r\n[BOOKS]\r\n" +
                  bookLine("History", a, "a", 11, 0, 0) + bookLine("Novels", a, "a", 11, 0, 0) +
                  bookLine("Novels", b, "b", 12, 5, 0) + bookLine("Poems", p, "p", 6, 0, 1) +
                  "\r\n");
    form = makeForm();
    form->StartUp();
    panel = form->libraryPanel();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  LibraryCommands& commands() { return form->core().libraryCommands(); }
  TLibrary& library() { return form->core().library(); }
  QListView* categories() { return named<QListView>(form.get(), u"CategoriesList"_s); }
  QListView* books() { return named<QListView>(form.get(), u"BookList"_s); }
  QLineEdit* edit() { return named<QLineEdit>(form.get(), u"CategoryEdit"_s); }
  QStringList categoryRows() {
    QStringList out;
    for (int r = 0; r < categories()->model()->rowCount(); ++r) {
      out << categories()->model()->index(r, 0).data().toString();
    }
    return out;
  }
  QStringList bookRows() {
    QStringList out;
    for (int r = 0; r < books()->model()->rowCount(); ++r) {
      out << books()->model()->index(r, 0).data().toString();
    }
    return out;
  }
  void selectCategory(const QString& name) {
    const int row = static_cast<int>(categoryRows().indexOf(name));
    QVERIFY(row >= 0);
    categories()->setCurrentIndex(categories()->model()->index(row, 0));
  }
  // Sends a drag over and a drop at the row's centre of the view; the data
  // goes with it.
  bool drop(QListView* view, int row, QMimeData* mime) {
    const std::unique_ptr<QMimeData> owned(mime);
    QMimeData* data = owned.get();
    const QRect rect = row < view->model()->rowCount()
                           ? view->visualRect(view->model()->index(row, 0))
                           : QRect(0, view->viewport()->height() - 2, 10, 1);
    const QPoint at = rect.center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &dropped);
    return dropped.isAccepted();
  }
  std::string a, b, p;
  LibraryPanel* panel = nullptr;
};

}  // namespace

class LibraryPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpSelectsTheLastCategory();
  void theBackgroundIsAGradientOfTheTwoColors();
  void categoryEditClosingRules();
  void renamingAndItsGuardOnTheKeys();
  void deletingCategoriesAndBooks();
  void emptyCategoryPlaceholder();
  void bookEditsWriteThroughAndRefuse();
  void dragAndDropTargets();
  void filesFromTheDesktop();
  void f2AndF3ToggleThePanels();
  void f4AddsTheSelectedFiles();
  void splitBarBounds();
  void longWalkStopsOnEscape();
  void addDirectoryAndImportWithTheFolderDialog();
  void filterIndexRestoredAtStartUp();
  void browserMadeOnFirstShowTakesTheLanguageAlone();
  void libraryMadeOnFirstShowTakesTheLibraryAndTheLanguage();
  void fileListMenus();
  void rowsFitTheirFont();
  void booksComingInKeepTheScroll();
};

// The panel is painted in 200 bands from the second gradient colour to the
// first, as the title strip is, and follows them when they change.
void LibraryPanelTest::theBackgroundIsAGradientOfTheTwoColors() {
  LibraryFixture f;
  auto* shader = named<TShader>(f.form.get(), u"Shader1"_s);
  QCOMPARE(shader->parentWidget(), f.panel);
  QCOMPARE(shader->geometry(), f.panel->rect());
  QCOMPARE(shader->Steps(), 200);
  auto* strip = named<TShader>(f.form.get(), u"Shader4"_s);
  QCOMPARE(shader->FromColor(), strip->FromColor());
  QCOMPARE(shader->ToColor(), strip->ToColor());
  f.form->core().ApplyOption(OptionKey::FirstGradientColor, 0x112233);
  f.form->core().ApplyOption(OptionKey::SecondGradientColor, 0x445566);
  QCOMPARE(shader->FromColor(), 0x445566);
  QCOMPARE(shader->ToColor(), 0x112233);
  QCOMPARE(strip->ToColor(), 0x112233);
  // Behind every other control of the panel.
  QCOMPARE(f.panel->children().indexOf(shader), 0);
  // A label takes the gradient colour that reads on the band behind it: the
  // light one low on the panel, where the bands are dark.
  f.form->core().ApplyOption(OptionKey::FirstGradientColor, 3286051);
  f.form->core().ApplyOption(OptionKey::SecondGradientColor, 16118771);
  auto* read = named<QLabel>(f.form.get(), u"BookReadLabel"_s);
  QVERIFY(read->geometry().center().y() > f.panel->height() * 3 / 4);
  QCOMPARE(read->palette().color(QPalette::WindowText), StoredToColor(16118771));
  QCOMPARE(ReadableTextColor(0xFFFFFF, 3286051, 16118771), StoredToColor(3286051));
  QCOMPARE(ReadableTextColor(0x000000, 3286051, 16118771), StoredToColor(16118771));
}

void LibraryPanelTest::startUpSelectsTheLastCategory() {
  LibraryFixture f;
  // The category list takes no keys it was not clicked for: the window's
  // keys work from the start.
  QVERIFY(QApplication::focusWidget() != f.categories());
  typeKey(QApplication::focusWidget(), Qt::Key_Up);
  QCOMPARE(f.form->core().settings.SpeedMultiplier, 260);
  QVERIFY(f.panel->isVisible());
  QVERIFY(named<QToolButton>(f.form.get(), u"LibraryButton"_s)->isChecked());
  QCOMPARE(f.categoryRows(), (QStringList{u"History"_s, u"Novels"_s, u"Poems"_s, u"Empty"_s}));
  QCOMPARE(f.categories()->currentIndex().row(), 1);
  QCOMPARE(f.bookRows(), (QStringList{u"a"_s, u"b"_s}));
  QCOMPARE(named<QLineEdit>(f.form.get(), u"BookFileEdit"_s)->text(), QString::fromStdString(f.a));
  // Selecting the second book shows its details: 5 × 100 ÷ (12 + 2) = 35.
  f.books()->setCurrentIndex(f.books()->model()->index(1, 0));
  QCOMPARE(named<QLabel>(f.form.get(), u"BookProgressLabel"_s)->text(), u"35 %"_s);
  QCOMPARE(named<QLabel>(f.form.get(), u"BookReadLabel"_s)->text(), u"No"_s);
  // A history record and its library entry are one record.
  QCOMPARE(f.library().at(1)->at(0), f.library().history()->at(0));
}

void LibraryPanelTest::categoryEditClosingRules() {
  LibraryFixture f;
  QPushButton* add = named<QPushButton>(f.form.get(), u"AddCategoryButton"_s);
  const QStringList before = f.categoryRows();

  // Type a name, Enter: the category stands at the end.
  add->click();
  QVERIFY(f.panel->EditingCategory());
  QVERIFY(f.edit()->isVisible());
  typeKeys(f.edit(), u"Prose"_s);
  typeKey(f.edit(), Qt::Key_Return);
  QVERIFY(!f.panel->EditingCategory());
  QVERIFY(!f.edit()->isVisible());
  QCOMPARE(f.categoryRows(), before + QStringList{u"Prose"_s});
  QVERIFY(!f.form->isMinimized());

  // Escape takes the new row out again, and does not minimize the window.
  add->click();
  QCOMPARE(f.categoryRows().size(), before.size() + 2);
  typeKeys(f.edit(), u"Essays"_s);
  typeKey(f.edit(), Qt::Key_Escape);
  QCOMPARE(f.categoryRows(), before + QStringList{u"Prose"_s});
  QVERIFY(!f.form->isMinimized());

  // A name another category has, the empty name, a section header: nothing added.
  for (const QString& name : {u"Poems"_s, QString(), u"[BOOKS]"_s}) {
    add->click();
    typeKeys(f.edit(), name);
    typeKey(f.edit(), Qt::Key_Return);
    QCOMPARE(f.categoryRows(), before + QStringList{u"Prose"_s});
  }
  QCOMPARE(f.dialogs.messages.size(), 1u);  // the header is refused with a reason
  QVERIFY(f.dialogs.messages[0].text.find("section") != std::string::npos);

  // Focus lost closes as Enter does.
  add->click();
  typeKeys(f.edit(), u"Drama"_s);
  f.books()->setFocus();
  QTRY_VERIFY(!f.panel->EditingCategory());
  QCOMPARE(f.categoryRows().last(), u"Drama"_s);
}

void LibraryPanelTest::renamingAndItsGuardOnTheKeys() {
  LibraryFixture f;
  // Row 0 cannot be renamed.
  f.panel->CategoriesListDblClick(0);
  QVERIFY(!f.panel->EditingCategory());
  f.panel->CategoriesListDblClick(2);
  QVERIFY(f.panel->EditingCategory());
  QCOMPARE(f.edit()->text(), u"Poems"_s);
  // While the edit is open no key of the main window acts: Space does not start.
  typeKey(f.edit(), Qt::Key_Space);
  QVERIFY(!f.form->reading());
  f.edit()->setText(u"Verse"_s);
  // Escape in the category list while the edit is shown closes it as Enter would.
  typeKey(f.categories(), Qt::Key_Escape);
  QVERIFY(!f.panel->EditingCategory());
  QCOMPARE(f.categoryRows()[2], u"Verse"_s);
  QVERIFY(!f.form->isMinimized());
  // Scrolled to the end of 20 categories, a double click on the last row
  // renames the last category.
  for (int i = 0; i < 20; ++i) FindOrAddCategory(f.library(), "Shelf " + std::to_string(i));
  f.commands().SelectCategory(1);     // tells the panel of the new rows
  QCoreApplication::processEvents();  // the list lays its new rows out
  f.categories()->scrollToBottom();
  QVERIFY(f.categories()->verticalScrollBar()->value() > 0);
  QCOMPARE(f.categories()->model()->rowCount(), 24);
  const QModelIndex last = f.categories()->model()->index(23, 0);
  // The list's double click on the row under the pointer (QTest's double
  // click does not reach an item view's signal offscreen).
  QCOMPARE(f.categories()->indexAt(f.categories()->visualRect(last).center()), last);
  emit f.categories()->doubleClicked(last);
  QTRY_VERIFY(f.panel->EditingCategory());
  QCOMPARE(f.edit()->text(), u"Shelf 19"_s);
  f.categories()->scrollToTop();  // the edit stays with its category
  f.edit()->setText(u"Last shelf"_s);
  typeKey(f.edit(), Qt::Key_Return);
  QCOMPARE(f.categoryRows().last(), u"Last shelf"_s);
  QCOMPARE(f.categoryRows()[2], u"Verse"_s);
  f.commands().DeleteCategories(
      {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  // Renaming to the empty text deletes the category.
  f.panel->CategoriesListDblClick(2);
  f.edit()->clear();
  typeKey(f.edit(), Qt::Key_Return);
  QCOMPARE(f.categoryRows(), (QStringList{u"History"_s, u"Novels"_s, u"Empty"_s}));
}

void LibraryPanelTest::deletingCategoriesAndBooks() {
  LibraryFixture f;
  QItemSelectionModel* sel = f.categories()->selectionModel();
  // "Delete category" with the history and Poems selected: only Poems goes,
  // and the last row is selected.
  sel->select(f.categories()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  sel->select(f.categories()->model()->index(2, 0), QItemSelectionModel::Select);
  named<QPushButton>(f.form.get(), u"DeleteCategoryButton"_s)->click();
  QCOMPARE(f.categoryRows(), (QStringList{u"History"_s, u"Novels"_s, u"Empty"_s}));
  QCOMPARE(f.categories()->currentIndex().row(), 2);

  // The Delete key in the category list: the history is shown afterwards;
  // with the history current it does nothing.
  f.selectCategory(u"Novels"_s);
  f.categories()->setFocus();
  typeKey(f.categories(), Qt::Key_Delete);
  QCOMPARE(f.categoryRows(), (QStringList{u"History"_s, u"Empty"_s}));
  QCOMPARE(f.categories()->currentIndex().row(), 0);
  typeKey(f.categories(), Qt::Key_Delete);
  QCOMPARE(f.categoryRows(), (QStringList{u"History"_s, u"Empty"_s}));

  // Books: the menu leaves the history alone, the Delete key does not.
  QCOMPARE(f.bookRows(), QStringList{u"a"_s});
  f.panel->DeleteBookMenuItemClick();
  QCOMPARE(f.bookRows(), QStringList{u"a"_s});
  f.books()->setFocus();
  typeKey(f.books(), Qt::Key_Delete);
  QCOMPARE(f.bookRows(), QStringList{u" -- Category is empty --"_s});
  QVERIFY(f.library().history()->empty());
}

void LibraryPanelTest::emptyCategoryPlaceholder() {
  LibraryFixture f;
  f.selectCategory(u"Empty"_s);
  QCOMPARE(f.bookRows(), QStringList{u" -- Category is empty --"_s});
  QCOMPARE(named<QLineEdit>(f.form.get(), u"BookTitleEdit"_s)->text(), QString());
  // The book selected before is no row here: the edits cannot change it.
  QVERIFY(!named<QLineEdit>(f.form.get(), u"BookTitleEdit"_s)->isEnabled());
  QCOMPARE(named<QLabel>(f.form.get(), u"BookProgressLabel"_s)->text(), QString());
  // The placeholder is no book: clicking, opening, deleting change nothing.
  TBook* selected = f.commands().SelectedBook();
  f.books()->setCurrentIndex(f.books()->model()->index(0, 0));
  f.panel->BookListClick();
  f.panel->BookListDblClick();
  f.panel->DeleteBookMenuItemClick();
  QCOMPARE(f.commands().SelectedBook(), selected);
  QVERIFY(f.form->session().fileName().empty());
  QCOMPARE(f.bookRows(), QStringList{u" -- Category is empty --"_s});
}

void LibraryPanelTest::bookEditsWriteThroughAndRefuse() {
  LibraryFixture f;
  QLineEdit* title = named<QLineEdit>(f.form.get(), u"BookTitleEdit"_s);
  title->setFocus();
  title->selectAll();
  // A blank, an "o" and the player's letters are typed, not taken as commands.
  typeKeys(title, u"Anna Karenina, or Love vs. Duty"_s);
  QCOMPARE(QString::fromStdString(f.commands().SelectedBook()->Title),
           u"Anna Karenina, or Love vs. Duty"_s);
  QVERIFY(!f.form->reading());
  QVERIFY(f.panel->isVisible());
  QVERIFY(f.dialogs.fileDialogs.empty());
  typeKey(title, Qt::Key_Up);  // the caret's key, not the speed's
  QCOMPARE(f.form->core().settings.SpeedMultiplier, 250);
  title->selectAll();
  typeKeys(title, u"Vojna"_s);
  title->setText(u"Война"_s);
  emit title->textEdited(title->text());
  TBook* book = f.commands().SelectedBook();
  QCOMPARE(QString::fromStdString(book->Title), u"Война"_s);
  QCOMPARE(f.bookRows()[0], u"Война"_s);
  // A pasted line break is refused, with a message, and the edit shows what is stored.
  title->selectAll();
  title->insert(u"two\nlines"_s);  // QLineEdit keeps only the first line; a CR survives
  title->setText(u"cr\rhere"_s);
  emit title->textEdited(title->text());
  QCOMPARE(QString::fromStdString(book->Title).contains(u'\r'), false);
  QCOMPARE(title->text().contains(u'\r'), false);
  QVERIFY(!f.dialogs.messages.empty());
  // The read label's double click clears the flag.
  f.selectCategory(u"Poems"_s);
  QCOMPARE(named<QLabel>(f.form.get(), u"BookReadLabel"_s)->text(), u"Yes"_s);
  QTest::mouseDClick(named<QLabel>(f.form.get(), u"BookReadLabel"_s), Qt::LeftButton);
  QCOMPARE(named<QLabel>(f.form.get(), u"BookReadLabel"_s)->text(), u"No"_s);
  // Opening a book makes it the record the reading goes into.
  f.panel->BookListDblClick();
  QCOMPARE(f.form->session().fileName(), f.p);
  QCOMPARE(f.form->core().CurrentBook(), f.library().at(2)->at(0));
}

void LibraryPanelTest::dragAndDropTargets() {
  LibraryFixture f;
  const std::uint64_t owner = DragOwner(f.library());
  TCategory* novels = f.library().at(1);
  TCategory* poems = f.library().at(2);
  TBook* b = novels->at(1);

  // From the file list onto the book list of Novels: new records, the one
  // already there skipped.
  const std::string c = f.writeFile(u"c.txt"_s, "x");
  QVERIFY(f.drop(f.books(), 0, DragFileMimeData(TDragFile{-1, {f.a, c}}, owner, true)));
  QCOMPARE(f.bookRows(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
  QCOMPARE(novels->at(2)->Speed, 250);

  // A book of Novels dropped on the row Poems: hovering selects the row, and
  // the very record moves, progress and all.
  QVERIFY(f.drop(f.categories(), 2, DragFileMimeData(TDragFile{1, {f.b}}, owner, false)));
  QCOMPARE(f.categories()->currentIndex().row(), 2);
  QCOMPARE(poems->count(), 2u);
  QCOMPARE(poems->at(1), b);
  QCOMPARE(novels->count(), 2u);

  // A history book dropped on Empty is shared with the history.
  TBook* h = f.library().history()->at(0);
  QVERIFY(f.drop(f.categories(), 3, DragFileMimeData(TDragFile{0, {f.a}}, owner, false)));
  QCOMPARE(f.library().at(3)->at(0), h);
  QCOMPARE(f.library().history()->at(0), h);

  // Books dropped on Poems' own book list from another category move as new records.
  f.selectCategory(u"Poems"_s);
  QVERIFY(f.drop(f.books(), 0, DragFileMimeData(TDragFile{1, {c}}, owner, false)));
  QVERIFY(FindBook(*poems, c) != FindBook(*novels, c));
  QVERIFY(!FindBook(*novels, c));

  // The history's row takes no drop; nor does the history's book list.
  QVERIFY(!f.drop(f.categories(), 0, DragFileMimeData(TDragFile{-1, {f.p}}, owner, false)));
  f.selectCategory(u"History"_s);
  const auto historyCount = f.library().history()->count();
  f.drop(f.books(), 0, DragFileMimeData(TDragFile{-1, {f.p}}, owner, false));
  QCOMPARE(f.library().history()->count(), historyCount);

  // A drag from the book list carries the program's own type, copy only.
  f.selectCategory(u"Novels"_s);
  QMimeData* dragged = f.books()->model()->mimeData({f.books()->model()->index(0, 0)});
  const auto back = DragFileFromMime(dragged, owner);
  QVERIFY(back);
  QCOMPARE(back->SourceCategory, 1);
  QCOMPARE(back->Files, std::vector<std::string>{f.a});
  QVERIFY(!dragged->hasUrls());
  delete dragged;
}

void LibraryPanelTest::filesFromTheDesktop() {
  LibraryFixture f;
  const std::string d = f.writeFile(u"d.txt"_s, "x");
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(d)),
                 QUrl::fromLocalFile(QString::fromStdString(f.a)),  // Novels has it
                 QUrl::fromLocalFile(f.dir.path()),                 // a folder is no book
                 QUrl(u"https://example.org/e.txt"_s)});
  QVERIFY(f.drop(f.books(), 0, data));
  QCOMPARE(f.bookRows(), (QStringList{u"a"_s, u"b"_s, u"d"_s}));
  auto* onRow = new QMimeData;
  onRow->setUrls({QUrl::fromLocalFile(QString::fromStdString(d))});
  QVERIFY(f.drop(f.categories(), 3, onRow));
  QCOMPARE(f.library().at(3)->count(), 1u);
  auto* text = new QMimeData;
  text->setText(u"just text"_s);
  QVERIFY(!f.drop(f.books(), 0, text));
}

void LibraryPanelTest::f2AndF3ToggleThePanels() {
  LibraryFixture f;
  TMainForm& w = *f.form;
  BrowsePanel* browser = w.browsePanel();
  QVERIFY(!browser->isVisible());
  const QRect reading = named<TWader>(&w, u"TextWader"_s)->geometry();
  // Not while the category list has the keys.
  f.categories()->setFocus();
  typeKey(f.categories(), Qt::Key_F2);
  QVERIFY(!browser->isVisible());
  w.setFocus();
  typeKey(&w, Qt::Key_F2);
  QVERIFY(browser->isVisible());
  QVERIFY(named<QToolButton>(&w, u"FileButton"_s)->isChecked());
  QVERIFY(!w.core().settings.BrowseHidden);
  QCOMPARE(named<TWader>(&w, u"TextWader"_s)->x(), BrowsePanel::kDesignWidth);
  QCOMPARE(f.panel->geometry(), named<TWader>(&w, u"TextWader"_s)->geometry());
  typeKey(&w, Qt::Key_F2);
  QVERIFY(!browser->isVisible());
  QCOMPARE(named<TWader>(&w, u"TextWader"_s)->geometry(), reading);
  // The button's click does the same, whatever the button's own state.
  named<QToolButton>(&w, u"FileButton"_s)->click();
  QVERIFY(browser->isVisible());
  named<QToolButton>(&w, u"FileButton"_s)->click();
  QVERIFY(!browser->isVisible());

  w.setFocus();
  typeKey(&w, Qt::Key_F3);
  QVERIFY(!f.panel->isVisible());
  QVERIFY(w.core().settings.LibraryHidden);
  typeKey(&w, Qt::Key_F3);
  QVERIFY(f.panel->isVisible());
  // Starting to read hides the library.
  QVERIFY(w.OpenTextFile(f.a));
  w.StartButtonClick();
  QVERIFY(!f.panel->isVisible());
  QVERIFY(!named<QToolButton>(&w, u"LibraryButton"_s)->isChecked());
  w.PauseButtonClick();
  // Shown again, the panel shows what the reading changed meanwhile.
  f.commands().SelectedBook()->Position = 11;
  typeKey(&w, Qt::Key_F3);
  QCOMPARE(named<QLabel>(&w, u"BookProgressLabel"_s)->text(), u"84 %"_s);
}

void LibraryPanelTest::f4AddsTheSelectedFiles() {
  LibraryFixture f;
  TMainForm& w = *f.form;
  const std::string c = f.writeFile(u"c.txt"_s, "x");
  BrowsePanel* browser = w.browsePanel();
  browser->setDirectory(f.dir.path());
  QCOMPARE(w.core().settings.LastDirectory, f.dir.path().toStdString());
  QListWidget* files = named<QListWidget>(&w, u"FileListBox"_s);
  // Three selected files, a.txt already in Novels: two are added.
  for (const QString& name : {u"a.txt"_s, u"c.txt"_s, u"p.txt"_s}) {
    const auto found = files->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found[0]->setSelected(true);
  }
  // A drag from the file list carries the selected files in list order, as
  // files from no category and as URLs; without a current entry there is none.
  QVERIFY(!files->model()->mimeData({files->model()->index(0, 0)}));
  files->setCurrentItem(files->findItems(u"p.txt"_s, Qt::MatchExactly)[0],
                        QItemSelectionModel::NoUpdate);
  QMimeData* dragged = files->model()->mimeData(
      {files->model()->index(files->row(files->findItems(u"p.txt"_s, Qt::MatchExactly)[0]), 0),
       files->model()->index(files->row(files->findItems(u"a.txt"_s, Qt::MatchExactly)[0]), 0)});
  QVERIFY(dragged);
  const auto drag = DragFileFromMime(dragged, DragOwner(f.library()));
  QVERIFY(drag);
  QCOMPARE(drag->SourceCategory, -1);
  QCOMPARE(drag->Files, (std::vector<std::string>{f.a, f.p}));
  QCOMPARE(dragged->urls().size(), 2);
  delete dragged;

  w.setFocus();
  typeKey(&w, Qt::Key_F4);  // the browser need not be shown
  QCOMPARE(f.bookRows(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"p"_s}));
  QCOMPARE(f.books()->currentIndex().row(), 0);
  QCOMPARE(FindBook(*f.library().at(1), c)->Speed, w.core().settings.SpeedMultiplier);
  // With nothing selected F4 only refreshes.
  files->clearSelection();
  typeKey(&w, Qt::Key_F4);
  QCOMPARE(f.bookRows().size(), 4);
}

void LibraryPanelTest::splitBarBounds() {
  LibraryFixture f;
  TMainForm& w = *f.form;
  w.FileButtonClick();
  BrowsePanel* browser = w.browsePanel();
  struct Case {
    int width;
    bool taken;
  };
  int expected = BrowsePanel::kDesignWidth;
  for (const Case c : {Case{100, false}, Case{101, true}, Case{400, false}, Case{399, true},
                       Case{250, true}, Case{50, false}}) {
    QCOMPARE(browser->SplitTo(c.width), c.taken);
    if (c.taken) expected = c.width;
    QCOMPARE(browser->width(), expected);
    QCOMPARE(named<TWader>(&w, u"TextWader"_s)->x(), expected);
    QCOMPARE(named<TWader>(&w, u"TextWader"_s)->width(), w.width() - expected);
  }
  // The bar itself: pressing and moving resizes by the pointer.
  QWidget* bar = named<QWidget>(&w, u"SplitPanel"_s);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(-60, 10), bar->mapToGlobal(QPointF(-60, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-60, 10));
  QCOMPARE(browser->width(), 250 - BrowsePanel::kSplitWidth - 60);
}

void LibraryPanelTest::longWalkStopsOnEscape() {
  LibraryFixture f;
  for (int d = 0; d < 30; ++d) QDir(f.dir.path()).mkpath(u"tree/d%1"_s.arg(d));
  for (int i = 0; i < 3000; ++i) {
    f.writeFile(u"tree/d%1/f%2.txt"_s.arg(i % 30).arg(i), "x");
  }
  f.dialogs.folders.push_back(f.dir.filePath(u"tree"_s).toStdString());
  f.panel->AddDirectoryMenuItemClick();
  QVERIFY(f.panel->walking());
  const QLabel* hint = named<QLabel>(f.form.get(), u"HintLabel"_s);
  QVERIFY(hint->text().startsWith(u"Adding books"_s));
  // The window answers keys between the slices; Escape stops the walk
  // instead of minimizing the window.
  f.form->setFocus();
  typeKey(f.form.get(), Qt::Key_Escape);
  QVERIFY(!f.panel->walking());
  QVERIFY(!f.form->isMinimized());
  QVERIFY(hint->text().startsWith(u"Stopped"_s));
  const std::size_t added = f.library().at(1)->count() - 2;
  QVERIFY(added < 3000u);
  QTest::qWait(50);
  QCOMPARE(f.library().at(1)->count() - 2, added);  // nothing more came after
}

void LibraryPanelTest::addDirectoryAndImportWithTheFolderDialog() {
  LibraryFixture f;
  for (const char* sub : {"lib/Sci", "lib/History"})
    QDir(f.dir.path()).mkpath(QString::fromLatin1(sub));
  for (const char* name : {"lib/Sci/s.txt", "lib/Sci/s.doc", "lib/History/h.txt", "lib/top.txt"}) {
    f.writeFile(QString::fromLatin1(name), "x");
  }
  f.form->browsePanel()->setDirectory(f.dir.path());
  // Cancelled: nothing happens; the dialog opened at the browser's folder.
  f.panel->ImportDirectoryMenuItemClick();
  QCOMPARE(f.dialogs.fileDialogs.back().caption, std::string("Please, select directory:"));
  QCOMPARE(f.dialogs.fileDialogs.back().text, f.dir.path().toStdString());
  QCOMPARE(f.categoryRows().size(), 4);
  f.dialogs.folders.push_back(f.dir.filePath(u"lib"_s).toStdString());
  f.panel->ImportDirectoryMenuItemClick();
  f.panel->FinishWalk();
  QCOMPARE(f.categoryRows().last(), u"Sci"_s);
  QCOMPARE(f.library().at(4)->count(), 1u);

  // The folder dialog on its own: a cancel keeps Path.
  TBFDialog* dialog = named<TBFDialog>(f.form.get(), u"FolderDialog"_s);
  const std::string path = dialog->Path;
  QVERIFY(!dialog->Execute());
  QCOMPARE(dialog->Path, path);
  QCOMPARE(dialog->GetFlags(), 0x51u);  // file-system folders only, new style
}

void LibraryPanelTest::filterIndexRestoredAtStartUp() {
  FormFixture f;
  for (const char* name : {"one.txt", "two.html", "three.htm", "four.doc", ".hidden.txt"}) {
    f.writeFile(QString::fromLatin1(name), "x");
  }
  f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\nBrowseHidden=0\r\nFileFilterIndex=2\r\nLastDirectory=" +
                               f.dir.path().toUtf8() + "\r\n");
  auto form = f.makeForm();
  form->StartUp();
  QComboBox* filter = named<QComboBox>(form.get(), u"FilterComboBox"_s);
  QListWidget* files = named<QListWidget>(form.get(), u"FileListBox"_s);
  QCOMPARE(filter->currentIndex(), 2);
  QStringList shown;
  for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
  QCOMPARE(shown, QStringList{u"one.txt"_s});
  // The index written is the box's own.
  filter->setCurrentIndex(0);
  QCOMPARE(form->core().settings.FileFilterIndex, 0);
  shown.clear();
  for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
  QCOMPARE(shown, (QStringList{u"one.txt"_s, u"three.htm"_s, u"two.html"_s}));
  // A stored index past the filters shows the last one.
  f.writeFile(u"ov.ini"_s,
              "[OPTIONS]\r\nFileFilterIndex=9\r\nLastDirectory=" + f.dir.path().toUtf8() + "\r\n");
  auto third = f.makeForm();
  third->StartUp();
  // The browser is hidden: it is made when asked for, and takes the settings then.
  QVERIFY(!third->findChild<BrowsePanel*>());
  QCOMPARE(third->browsePanel()->FilterComboBox->currentIndex(), 4);
  // The books' filter came last, so the stored indices of the others hold.
  QCOMPARE(third->browsePanel()->FilterComboBox->itemText(3), u"All files (*.*)"_s);
  QCOMPARE(third->browsePanel()->FilterComboBox->itemText(4),
           u"Books (*.epub, *.fb2, *.fb2.zip)"_s);
}

void LibraryPanelTest::browserMadeOnFirstShowTakesTheLanguageAlone() {
  FormFixture f;
  QDir(f.dir.path()).mkpath(u"books"_s);
  f.writeFile(u"books/a.txt"_s, "x");
  f.writeFile(u"text.txt"_s, "one two three four five six seven eight nine ten");
  // The language names controls of the browser and of the window around it.
  f.writeFile(u"orvandelle_RU.lng"_s,
              "[MainForm]\r\nFileListBox.Hint=Files here\r\nFilterComboBox.Hint=Masks\r\n"
              "StatusLabel.Caption=Not now\r\n");
  f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\nLastDirectory=" + f.dir.filePath(u"books"_s).toUtf8() +
                               "\r\n[LOCALE]\r\nLocaleID=1049\r\n");
  auto form = f.makeForm();
  form->StartUp();
  QVERIFY(!form->findChild<BrowsePanel*>());
  QVERIFY(form->OpenTextFile(f.dir.filePath(u"text.txt"_s).toStdString()));
  form->StartButtonClick();
  const QString status = form->infoPanel()->StatusLabel->text();
  QVERIFY(status != u"Not now"_s);
  form->setFocus();
  typeKey(form.get(), Qt::Key_F2);
  BrowsePanel* browser = form->findChild<BrowsePanel*>();
  QVERIFY(browser && !browser->isHidden());
  QCOMPARE(browser->directory(), f.dir.filePath(u"books"_s));
  QCOMPARE(browser->FileListBox->count(), 1);
  QCOMPARE(browser->FileListBox->statusTip(), u"Files here"_s);
  QCOMPARE(browser->FileListBox->toolTip(), u"Files here"_s);
  QCOMPARE(browser->FilterComboBox->statusTip(), u"Masks"_s);
  // Only the browser's own controls: the reading's status stays.
  QCOMPARE(form->infoPanel()->StatusLabel->text(), status);
  QVERIFY(form->reading());
  form->PauseButtonClick();
}

void LibraryPanelTest::libraryMadeOnFirstShowTakesTheLibraryAndTheLanguage() {
  FormFixture f;
  const std::string a = f.writeFile(u"a.txt"_s, "alpha beta ");
  f.writeFile(u"orvandelle_RU.lng"_s,
              "[MainForm]\r\nAddCategoryButton.Caption=New one\r\n"
              "BookList.Hint=The books\r\n");
  f.writeFile(u"ov.ini"_s,
              "[OPTIONS]\r\nLoadLast=0\r\nLastCategory=Novels\r\n\r\n"
              "[CATEGORIES]\r\nNovels\r\n\r\n[BOOKS]\r\n" +
                  bookLine("Novels", a, "a", 11, 0, 0) + "\r\n[LOCALE]\r\nLocaleID=1049\r\n");
  auto form = f.makeForm();
  form->StartUp();
  // Hidden at start: not made, and the keys that reach the window pass it by.
  QVERIFY(!form->findChild<LibraryPanel*>());
  form->setFocus();
  typeKey(form.get(), Qt::Key_Right);
  QVERIFY(!form->findChild<LibraryPanel*>());
  typeKey(form.get(), Qt::Key_F3);
  LibraryPanel* panel = form->findChild<LibraryPanel*>();
  QVERIFY(panel && !panel->isHidden());
  QCOMPARE(panel->geometry(), form->readingArea()->geometry());
  QCOMPARE(named<QPushButton>(panel, u"AddCategoryButton"_s)->text(), u"New one"_s);
  QListView* books = named<QListView>(panel, u"BookList"_s);
  QCOMPARE(books->toolTip(), u"The books"_s);
  // The category the settings left it at, with its book.
  QCOMPARE(books->model()->rowCount(), 1);
  typeKey(form.get(), Qt::Key_F3);
  QVERIFY(panel->isHidden());
  QCOMPARE(form->findChildren<LibraryPanel*>().size(), 1);
}

void LibraryPanelTest::fileListMenus() {
  LibraryFixture f;
  BrowsePanel* browser = f.form->browsePanel();
  browser->setDirectory(f.dir.path());
  QListWidget* files = named<QListWidget>(f.form.get(), u"FileListBox"_s);
  files->clearSelection();
  QVERIFY(!browser->PrepareFileListMenu());  // nothing selected, no menu
  browser->PrepareDirectoryMenu();
  QVERIFY(browser->ImportBooksMenuItem->isVisible());
  QVERIFY(!browser->OpenMenuItem->isVisible());
  QVERIFY(!browser->TrashMenuItem->isVisible());
  // "Import" on the folder: its sub-folders become categories, the files in it do not.
  QDir(f.dir.path()).mkpath(u"Drama"_s);
  f.writeFile(u"Drama/d.txt"_s, "x");
  browser->ImportBooksMenuItem->trigger();
  f.panel->FinishWalk();
  QCOMPARE(f.categoryRows().last(), u"Drama"_s);
  QCOMPARE(f.library().at(f.library().count() - 1)->count(), 1u);
  QCOMPARE(f.categories()->currentIndex().row(), 1);  // the book list is not refreshed
  browser->RestoreMenu();
  files->findItems(u"b.txt"_s, Qt::MatchExactly)[0]->setSelected(true);
  files->setCurrentItem(files->findItems(u"b.txt"_s, Qt::MatchExactly)[0]);
  QMenu* menu = browser->PrepareFileListMenu();
  QVERIFY(menu);
  QList<QAction*> shown;
  for (QAction* a : menu->actions()) {
    if (a->isVisible()) shown << a;
  }
  QCOMPARE(shown[0]->text(), u"Open"_s);
  QCOMPARE(shown[1]->text(), u"Add to library [F4]"_s);
  QVERIFY(shown[2]->isSeparator());
  QVERIFY(!browser->ImportBooksMenuItem->isVisible());
  // The desktop's actions do what they say, the list following.
  browser->CopyPathMenuItem->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(f.b));
  browser->OpenMenuItem->trigger();
  QCOMPARE(f.form->session().fileName(), f.b);
  // Rename edits the entry in place; the file follows, and a name taken is refused.
  QListWidgetItem* a = files->findItems(u"a.txt"_s, Qt::MatchExactly)[0];
  files->setCurrentItem(a);
  browser->RenameFileMenuItem->trigger();
  a->setText(u"p.txt"_s);
  QCoreApplication::sendPostedEvents();  // the rename runs from the event loop
  QVERIFY(QFile::exists(QString::fromStdString(f.a)));
  QVERIFY(!f.dialogs.messages.empty());
  a = files->findItems(u"a.txt"_s, Qt::MatchExactly)[0];
  files->setCurrentItem(a);
  browser->RenameFileMenuItem->trigger();
  a->setText(u"renamed.txt"_s);
  QCoreApplication::sendPostedEvents();
  QVERIFY(!QFile::exists(QString::fromStdString(f.a)));
  QVERIFY(QFile::exists(f.dir.filePath(u"renamed.txt"_s)));
  QCOMPARE(files->findItems(u"renamed.txt"_s, Qt::MatchExactly).size(), 1);
  f.dialogs.messages.clear();
  files->setCurrentItem(files->findItems(u"b.txt"_s, Qt::MatchExactly)[0]);
  browser->TrashMenuItem->trigger();
  if (!QFile::exists(QString::fromStdString(f.b))) {
    QVERIFY(files->findItems(u"b.txt"_s, Qt::MatchExactly).isEmpty());
  } else {
    QVERIFY(!f.dialogs.messages.empty());  // no trash here: said so
  }
}

void LibraryPanelTest::rowsFitTheirFont() {
  struct Case {
    int base, textHeight, want;
  };
  for (const Case c : {Case{kCategoryRowBase, 13, 15}, Case{kBookRowBase, 13, 16},
                       Case{kCategoryRowBase, 17, 19}, Case{kBookRowBase, 34, 36}}) {
    QCOMPARE(LibraryRowHeight(c.base, c.textHeight), c.want);
  }
  const LibraryRowRects r = LayoutLibraryRow(QRect(0, 30, 200, 15));
  QCOMPARE(r.text.left(), kRowTextLeft);
  QCOMPARE(r.picture.height(), 15);  // never taller than its row
  QCOMPARE(LibraryRowAt(3, 44, 15), 5);
  QCOMPARE(LibraryRowAt(3, -1, 15), 2);
  // The lists' rows follow the interface font.
  LibraryFixture f;
  QFont big = f.panel->font();
  big.setPointSize(big.pointSize() * 2);
  f.panel->setFont(big);
  QVERIFY(f.books()->sizeHintForRow(0) >= QFontMetrics(big).height());
}

void LibraryPanelTest::booksComingInKeepTheScroll() {
  LibraryFixture f;
  TCategory* novels = f.library().at(1);
  for (int i = 0; i < 300; ++i) {
    AddBook(*novels, NewBook(f.library(), "/many/" + std::to_string(i) + ".txt", 250,
                             f.form->core().messages, {}));
  }
  f.commands().SelectCategory(1);
  QCoreApplication::processEvents();
  QScrollBar* bar = f.books()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int scrolled = bar->value();
  QVERIFY(scrolled > 0);
  // A walk's slice, a drop: books come in, the list stays where it was.
  f.commands().DropOnBookList(TDragFile{-1, {"/many/new.txt"}});
  QCOMPARE(f.bookRows().size(), 303);
  QCOMPARE(bar->value(), scrolled);
  // Deleting a book selects the one that took its row.
  f.books()->setCurrentIndex(f.books()->model()->index(5, 0));
  f.books()->setFocus();
  typeKey(f.books(), Qt::Key_Delete);
  QCOMPARE(f.books()->currentIndex().row(), 5);
  QCOMPARE(f.commands().SelectedBook(), novels->at(5));
}

QTEST_MAIN(LibraryPanelTest)
#include "test_library_panel.moc"
