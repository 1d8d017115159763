// The keyboard under a user's hands: a text entry keeps the keys that edit,
// a command that opens a dialog runs from the event loop, the keys still
// reach the main window after the options window has come and gone at once,
// and the reading stands still behind every modal dialog.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <set>

#include "app/key_commands.h"
#include "browser/browse_panel.h"
#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "library/library_panel.h"
#include "options/options_form.h"
#include "shell/qt_key_map.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

// A window on screen with a text open in the middle, the file browser on
// the fixture's folder and the library on the history's one book.
struct Reader : FormFixture {
  Reader() {
    QByteArray words;
    for (int i = 0; i < 400; ++i) words += "word ";
    text = writeFile(u"t.txt"_s, words);
    writeFile(u"ov.ini"_s, "[OPTIONS]\r\nLoadLast=0\r\nBrowseHidden=0\r\nLibraryHidden=0\r\n");
    form = makeForm();
    form->StartUp();
    form->OpenTextFile(text);
    form->SetPositionBar(1000);
    form->browsePanel()->setDirectory(dir.path());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) qFatal("the window never became active");
  }
  // The window goes with the editor still open at the end of a case, as a
  // program closed while renaming.
  QLineEdit* renameEditor() {
    auto* files = named<QListWidget>(form.get(), u"FileListBox"_s);
    files->setCurrentItem(files->findItems(u"t.txt"_s, Qt::MatchExactly).value(0));
    form->browsePanel()->RenameFileMenuItem->trigger();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  }
  QLineEdit* bookEdit() {
    auto* books = named<QListView>(form.get(), u"BookList"_s);
    books->setCurrentIndex(books->model()->index(0, 0));
    form->libraryPanel()->BookListClick();
    auto* edit = named<QLineEdit>(form.get(), u"BookTitleEdit"_s);
    edit->setFocus();
    return edit;
  }
  std::string text;
};

void middleTap(QWidget* w) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::MiddleButton,
                  type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

}  // namespace

class KeysAndDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void textEntriesKeepTheirKeys_data();
  void textEntriesKeepTheirKeys();
  void aKeysDialogOpensFromTheEventLoop();
  void keysReachTheMainWindowAfterTheOptionsWindowHides_data();
  void keysReachTheMainWindowAfterTheOptionsWindowHides();
  void readingStandsStillBehindAModalDialog_data();
  void readingStandsStillBehindAModalDialog();
  void everyKeyOfTheTableHasAQtKey();
};

void KeysAndDialogsTest::textEntriesKeepTheirKeys_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("key");
  const struct {
    const char* name;
    int key;
  } keys[] = {
      {"o", Qt::Key_O},          {"blank", Qt::Key_Space},   {"x", Qt::Key_X},
      {"Home", Qt::Key_Home},    {"End", Qt::Key_End},       {"Left", Qt::Key_Left},
      {"Right", Qt::Key_Right},  {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
      {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Backspace", Qt::Key_Backspace},
      {"Delete", Qt::Key_Delete}};
  for (const char* entry : {"rename editor", "book edit"}) {
    for (const auto& k : keys)
      QTest::addRow("%s: %s", entry, k.name) << QString::fromLatin1(entry) << k.key;
  }
  // A drop-down list takes what picks an entry.
  for (const auto& k : keys) {
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Escape || k.key == Qt::Key_Backspace ||
        k.key == Qt::Key_Delete) {
      continue;
    }
    QTest::addRow("filter box: %s", k.name) << u"filter box"_s << k.key;
  }
}

void KeysAndDialogsTest::textEntriesKeepTheirKeys() {
  QFETCH(QString, entry);
  QFETCH(int, key);
  Reader f;
  QWidget* focus = entry == u"rename editor"_s ? f.renameEditor()
                   : entry == u"book edit"_s   ? static_cast<QWidget*>(f.bookEdit())
                                             : named<QComboBox>(f.form.get(), u"FilterComboBox"_s);
  QVERIFY(focus);
  focus->setFocus();
  QCOMPARE(QApplication::focusWidget(), focus);
  const QString text = key < Qt::Key_Escape ? QString(QChar(key).toLower()) : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(focus, &press);
  QCoreApplication::sendPostedEvents();
  // No command of the window acted on it.
  QVERIFY(f.dialogs.fileDialogs.empty());
  QVERIFY(!f.form->reading());
  QCOMPARE(f.form->session().positionBar(), 1000);
  QCOMPARE(f.form->core().settings.SpeedMultiplier, 250);
  QVERIFY(!f.form->isMinimized());
  QCOMPARE(f.form->session().fileName(), f.text);
}

void KeysAndDialogsTest::aKeysDialogOpensFromTheEventLoop() {
  Reader f;
  QPointer<QLineEdit> editor = f.renameEditor();
  QVERIFY(editor);
  // A real dialog takes the focus and runs a loop of its own: the editor
  // commits, closes and is deleted while the dialog is up.
  f.dialogs.whileOpen = [&f] {
    f.form->setFocus();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  };
  QTest::keyClick(editor.data(), Qt::Key_O, Qt::ControlModifier);
  // Not from inside the key's delivery: the editor is still there, its key done.
  QVERIFY(f.dialogs.fileDialogs.empty());
  QCoreApplication::sendPostedEvents();
  QCOMPARE(f.dialogs.fileDialogs.size(), std::size_t{1});
  QCOMPARE(f.dialogs.fileDialogs[0].caption, "Open Text");
  QVERIFY(QFile::exists(QString::fromStdString(f.text)));  // renamed to what it was
  // The function keys and the Ctrl commands still reach the window from an entry.
  QLineEdit* book = f.bookEdit();
  typeKey(book, Qt::Key_F12);
  QVERIFY(f.form->optionsForm()->isVisible());
}

void KeysAndDialogsTest::keysReachTheMainWindowAfterTheOptionsWindowHides_data() {
  QTest::addColumn<int>("order");
  QTest::newRow("a middle-button tap on the word") << 0;
  QTest::newRow("shown and hidden at once") << 1;
}

void KeysAndDialogsTest::keysReachTheMainWindowAfterTheOptionsWindowHides() {
  QFETCH(int, order);
  Reader f;
  TOptionsForm* options = f.form->optionsForm();
  if (order == 0) middleTap(f.form->readingArea()->MainWord);
  if (order == 1) {
    options->ShowWindow();
    options->hide();
  }
  QCoreApplication::sendPostedEvents();
  QTest::qWait(50);  // what the window system says meanwhile
  QVERIFY(!options->isVisible());
  const bool before = f.form->reading();
  // The key goes where the window system sends it: to the active window.
  QWindow* active = QGuiApplication::focusWindow();
  QVERIFY(active);
  QTest::keyClick(active, Qt::Key_Space);
  QCoreApplication::sendPostedEvents();
  QCOMPARE(f.form->reading(), !before);
}

void KeysAndDialogsTest::readingStandsStillBehindAModalDialog_data() {
  QTest::addColumn<bool>("overOptions");
  QTest::addColumn<bool>("nested");
  QTest::addColumn<bool>("commandPauses");
  QTest::newRow("a box over the main window") << false << false << false;
  QTest::newRow("a dialog over the options window") << true << false << false;
  QTest::newRow("a box over a dialog") << false << true << false;
  QTest::newRow("a dialog whose command pauses") << false << false << true;
}

void KeysAndDialogsTest::readingStandsStillBehindAModalDialog() {
  QFETCH(bool, overOptions);
  QFETCH(bool, nested);
  QFETCH(bool, commandPauses);
  Reader f;
  if (overOptions) f.form->OptionsButtonClick();
  f.form->StartButtonClick();
  QVERIFY(f.form->reading());
  f.runUntilIdle(3);  // a few words in: one is on screen, its wait armed
  QVERIFY(f.timer.armed);
  const std::int64_t wait = f.timer.delays.back();
  const std::int64_t position = f.form->session().position();
  QWidget* parent = overOptions ? static_cast<QWidget*>(f.form->optionsForm()) : f.form.get();
  QDialog dialog(parent);
  bool armedBehind = true;
  bool countingBehind = true;
  QTimer::singleShot(0, &dialog, [&] {
    auto behind = [&] {
      armedBehind = f.timer.armed;
      countingBehind = f.form->StatisticTimer->isActive();
      f.nowNs += 4'000'000'000;  // four seconds with the dialog up
      if (commandPauses) f.form->PauseButtonClick();
    };
    if (nested) {
      QMessageBox box(QMessageBox::NoIcon, u"Box"_s, u"over the dialog"_s, QMessageBox::Ok,
                      &dialog);
      QTimer::singleShot(0, &box, [&] {
        behind();
        box.done(0);
      });
      box.exec();
    } else {
      behind();
    }
    dialog.done(0);
  });
  dialog.exec();
  QVERIFY(!armedBehind);
  QVERIFY(!countingBehind);
  QCOMPARE(f.form->session().position(), position);
  if (commandPauses) {
    QVERIFY(!f.form->reading());
    QVERIFY(!f.timer.armed);
    return;
  }
  // Closed: on with what was left of the word's wait, the seconds counted again.
  QVERIFY(f.form->reading());
  QVERIFY(f.timer.armed);
  QCOMPARE(f.timer.delays.back(), wait);
  QVERIFY(f.form->StatisticTimer->isActive());
}

// A row of the key table that no key of Qt's reaches is a key nobody can
// press: every row's key comes out of the Qt key map.
void KeysAndDialogsTest::everyKeyOfTheTableHasAQtKey() {
  std::set<Key> reached;
  // The printable keys, the Cyrillic letters, and the keys without a
  // character (Escape, the arrows, the function keys, the modifiers...).
  for (const auto& [from, to] :
       {std::pair{0x20, 0x7E}, std::pair{0x400, 0x4FF}, std::pair{0x01000000, 0x010000FF}}) {
    for (int qtKey = from; qtKey <= to; ++qtKey) reached.insert(KeyFromQt(qtKey));
  }
  for (const KeyBinding& row : KeyTable()) QVERIFY2(reached.count(row.key), row.shown);
}

QTEST_MAIN(KeysAndDialogsTest)
#include "test_keys_and_dialogs.moc"
