// The main window's life among other programs: when leaving it for a moment
// minimizes it, and what happens when another client destroys it.
#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "localization/window_localizer.h"
#include "settings/option_keys.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;

namespace {

// A DestroyNotify for the window, as the X server sends it, through the
// application's native event filters.
void deliverDestroyNotify(xcb_window_t window) {
  // Value-initialised, so the fields not set below are zero. The event can live on the stack
  // because the filters run inside the call and nothing is queued.
  xcb_destroy_notify_event_t e{};
  e.response_type = XCB_DESTROY_NOTIFY;
  // In the X protocol event is the window that asked for the notice and window the one destroyed;
  // for a window watching itself they are the same.
  e.event = window;
  e.window = window;
  qintptr result = 0;
  // The type name is the one Qt's xcb platform gives its native filters, so a filter checking it
  // takes this event for a real one.
  QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &e, &result);
}

// Opened without the Text flag, so the \r\n line ends stay for the callers that compare them. A
// file that cannot be opened gives an empty array, which also satisfies a check that some key is
// absent.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

}  // namespace

class WindowLifeTest : public QObject {
  Q_OBJECT

 private slots:
  void deactivation_data();
  void deactivation();
  void destroyedWindowEndsTheProgram();
  void lostDisplayStillWritesTheSettings();
  void exitWithSavingOff_data();
  void exitWithSavingOff();
  void lifeStages_data();
  void lifeStages();
};

// The last column is the expected state after the application turns inactive. Only "other" and
// "moved" expect a minimized window; the other three each name one reason to leave it alone.
void WindowLifeTest::deactivation_data() {
  QTest::addColumn<QString>("what");
  QTest::addColumn<bool>("minimized");
  QTest::newRow("another program") << u"other"_s << true;
  QTest::newRow("the title strip dragged") << u"move"_s << false;
  QTest::newRow("active again after the move, then another program") << u"moved"_s << true;
  QTest::newRow("an own modal dialog") << u"dialog"_s << false;
  QTest::newRow("minimizing on deactivation off") << u"off"_s << false;
}

void WindowLifeTest::deactivation() {
  QFETCH(QString, what);
  QFETCH(bool, minimized);
  FormFixture f;
  Qt::ApplicationState state = Qt::ApplicationActive;
  MainFormEnvironment env;
  env.dialogs = &f.dialogs;
  env.baseDir = f.dir.path();
  env.stepTimer = &f.timer;
  env.restTimer = &f.restTimer;
  // The lambda reads the local variable by reference, so a later assignment to state changes what
  // the window sees. The variable is declared before the window and so outlives it.
  env.applicationState = [&state] { return state; };
  // The fixture's own form goes first, leaving w the only main window over the same directory,
  // dialogs and timers.
  f.form.reset();
  TMainForm w(env);
  w.StartUp();
  // The precondition of the rows: with the option already off, "off" would prove nothing.
  QVERIFY(w.core().settings.MinimizeOnDeactivate);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // The window's own settling (its place and size taken at start-up) is over.
  QTest::qWait(600);

  if (what == u"off"_s) w.core().ApplyOption(OptionKey::MinimizeOnDeactivate, 0);
  if (what == u"move"_s || what == u"moved"_s) w.OwnMoveOrResizeStarted();
  // Being active again ends the exception made for the own move, so the deactivation below counts
  // as leaving for another program.
  if (what == u"moved"_s) w.ApplicationStateChange(Qt::ApplicationActive);
  // Declared after the window, so it is destroyed first and takes itself off its parent's child
  // list; the parent must not delete an object on the stack.
  QDialog dialog(&w);
  if (what == u"dialog"_s) {
    dialog.setModal(true);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
  }
  // Set before the call, so that the window finds the same answer whether it uses the argument or
  // asks the environment, now or later.
  state = Qt::ApplicationInactive;
  w.ApplicationStateChange(Qt::ApplicationInactive);
  // Rows expecting false pass here at once, as the window is not minimized yet. The wait and
  // second comparison below are what catch a minimizing that comes late.
  QTRY_COMPARE_WITH_TIMEOUT(w.isMinimized(), minimized, 1000);
  QTest::qWait(400);
  QCOMPARE(w.isMinimized(), minimized);
}

void WindowLifeTest::destroyedWindowEndsTheProgram() {
  FormFixture f;
  f.form->StartUp();
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QSignalSpy lost(f.form.get(), &TMainForm::lost);
  const auto own = static_cast<xcb_window_t>(f.form->winId());

  // Another window's end is none of the program's business.
  deliverDestroyNotify(own + 1000);
  // Runs whatever the foreign notice might have posted, so that the zero count below covers
  // delayed reactions too.
  QCoreApplication::processEvents();
  QCOMPARE(lost.count(), 0);
  QVERIFY(f.form->isVisible());

  deliverDestroyNotify(own);
  // Counted without running the event loop: the signal has to come from within the native filter
  // itself.
  QCOMPARE(lost.count(), 1);
  // Nothing is handed over to a window that is gone.
  const std::string book = f.writeFile(u"book.txt"_s, "one two three ");
  f.form->OpenHandedFile(book);
  QVERIFY(f.form->session().fileName().empty());
  // The exit runs: the window closes and the settings are written.
  QTRY_VERIFY(!f.form->isVisible());
  const QByteArray ini = fileBytes(f.dir.filePath(u"ov.ini"_s));
  QVERIFY2(ini.contains("TimesRun=1\r\n"), ini.constData());
  // The count is taken again after the exit, so closing the lost window must not send the signal a
  // second time.
  QCOMPARE(lost.count(), 1);
}

void WindowLifeTest::lostDisplayStillWritesTheSettings() {
  FormFixture f;
  f.form->StartUp();
  const std::string book = f.writeFile(u"book.txt"_s, "one two three ");
  QVERIFY(f.form->OpenTextFile(book));
  // Opening the book does not store it yet, so the LastFile found below can only come from
  // DisplayLost.
  QVERIFY(!fileBytes(f.dir.filePath(u"ov.ini"_s)).contains("LastFile"));
  f.form->DisplayLost();
  // Read with no event processing in between: DisplayLost has to write the settings before it
  // returns, unlike the destroyed window above, whose exit is waited for.
  const QByteArray ini = fileBytes(f.dir.filePath(u"ov.ini"_s));
  QVERIFY2(ini.contains("LastFile=" + QByteArray::fromStdString(book) + "\r\n"), ini.constData());
  QVERIFY(ini.contains("TimesRun=1\r\n"));
  QVERIFY(f.form->windowLost());
}

// With SaveOptions=0 the exit must leave the file byte for byte, except for a newly chosen
// language: in the last row 1049 adds the [LOCALE] section to the text of off, which makes it
// equal to russian.
void WindowLifeTest::exitWithSavingOff_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<int>("chosenLocale");  // 0: the language stays
  QTest::addColumn<QByteArray>("after");
  const QByteArray off = "[OPTIONS]\r\nSaveOptions=0\r\n";
  const QByteArray russian = off + "[LOCALE]\r\nLocaleID=1049\r\n";
  QTest::newRow("nothing chosen") << off << 0 << off;
  QTest::newRow("the stored language kept") << russian << 0 << russian;
  QTest::newRow("another language chosen") << off << 1049 << russian;
}

void WindowLifeTest::exitWithSavingOff() {
  QFETCH(QByteArray, before);
  QFETCH(int, chosenLocale);
  QFETCH(QByteArray, after);
  FormFixture f;
  QFile::copy(QStringLiteral(ORV_DATA_DIR "/orvandelle_RU.lng"),
              f.dir.filePath(u"orvandelle_RU.lng"_s));
  f.writeFile(u"ov.ini"_s, before);
  // A new form is made once the language file and the settings are in place, so its start-up finds
  // both.
  f.form = f.makeForm();
  f.form->StartUp();
  if (chosenLocale) f.form->localizer().SetLocaleID(chosenLocale);
  f.form->ExitButtonClick();
  // The form is destroyed before the file is read, so anything written during its destruction
  // would be compared as well.
  f.form.reset();
  QCOMPARE(fileBytes(f.dir.filePath(u"ov.ini"_s)), after);
}

void WindowLifeTest::lifeStages_data() {
  // What happens to the window, in order: s its start-up, w shown, x the
  // exit button, d destroyed from outside.
  QTest::addColumn<QString>("steps");
  QTest::addColumn<int>("life");
  QTest::newRow("made") << u""_s << int(WindowLife::Made);
  QTest::newRow("started up") << u"s"_s << int(WindowLife::StartedUp);
  QTest::newRow("shown") << u"sw"_s << int(WindowLife::Shown);
  QTest::newRow("shown before its start-up") << u"ws"_s << int(WindowLife::Shown);
  QTest::newRow("exit") << u"swx"_s << int(WindowLife::Closed);
  QTest::newRow("exit of a window never shown") << u"sx"_s << int(WindowLife::Closed);
  // An exit before the start-up changes nothing: "x" stays Made, and "xs" goes on to StartedUp as
  // if the x had not been there.
  QTest::newRow("exit before the start-up") << u"x"_s << int(WindowLife::Made);
  QTest::newRow("start-up after an early exit") << u"xs"_s << int(WindowLife::StartedUp);
  QTest::newRow("destroyed: its exit keeps it lost") << u"swd"_s << int(WindowLife::Lost);
}

void WindowLifeTest::lifeStages() {
  QFETCH(QString, steps);
  QFETCH(int, life);
  FormFixture f;
  // Each letter is one action, run in order; an empty string runs none and leaves the window as
  // made.
  for (const QChar step : steps) {
    if (step == u's') f.form->StartUp();
    if (step == u'w') {
      f.form->show();
      QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    }
    if (step == u'x') f.form->ExitButtonClick();
    if (step == u'd') {
      f.form->WindowDestroyed();
      QTRY_VERIFY(!f.form->isVisible());  // the exit, posted, has run
    }
  }
  QCOMPARE(int(f.form->life()), life);
  // Made is the one stage that counts as not started up; Closed and Lost still count as started.
  QCOMPARE(f.form->startedUp(), life != int(WindowLife::Made));
  QCOMPARE(f.form->windowLost(), life == int(WindowLife::Lost));
}

QTEST_MAIN(WindowLifeTest)
#include "test_window_life.moc"
