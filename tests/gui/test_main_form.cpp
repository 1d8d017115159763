// The main window: reading from keys and the mouse, the steps and their
// limits, the end of a text, opening, the information panel and the layout.
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/text_sample.h"
#include "engine/reading_session.h"
#include "gui_test_support.h"
#include "settings/option_keys.h"
#include "support/book_files.h"
#include "widgets/gradient_bands.h"
#include "widgets/shader.h"
#include "widgets/wader.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

// Sends one wheel event straight to target. Qt counts a wheel notch as 120, so callers pass 120 or
// -120. The event takes no detour through the event queue, so its effects can be checked as soon
// as this returns.
void sendWheel(QWidget* target, int deltaY, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, bool* accepted = nullptr) {
  // The pixel delta stays empty and only the vertical angle delta is set, as with a plain notched
  // wheel. The local point (10, 10) and its global counterpart describe the same spot.
  QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, deltaY),
                buttons, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
  // Read after delivery: the flag then tells whether the event was consumed, which wordSizeLimits
  // uses to tell a real step from one stopped at a limit.
  if (accepted) *accepted = e.isAccepted();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared here, not in the order of the
// definitions below. A slot ending in _data supplies the rows for the test of the same name, which
// then runs once per row. Each test builds its own FormFixture, so no window or settings carry
// over from one test to the next.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void startAndPauseFromKeysAndMouse();
  void startWithoutTextAsksForOne();
  void startUpWithoutSettingsFile();
  void shutdownWritesWhatTheNextStartUpReads();
  void aSettingsLoadLaysTheWindowOutOnce();
  void aStartUpTextThatDoesNotAnswerCostsOnlyThatText();
  void aStartUpTextReadBeforeTheFirstPaintOpensAfterIt();
  void positionAndSpeedSteps_data();
  void positionAndSpeedSteps();
  void homeRewindsWhileReading();
  void endOfText_data();
  void endOfText();
  void pacingRunsFromDeadlines();
  void openingMissingOrUnusableFiles();
  void openFileDialogCancelKeepsStatus();
  void panelAutoHideAndReopen();
  void wordSizeLimits_data();
  void wordSizeLimits();
  void wordSizeStepPlacesTheWord();
  void layoutAfterResize();
  void chromeFitsItsFont_data();
  void chromeFitsItsFont();
  void chromeToggles();
  void historyEntryOpensItsFile();
  void fileMenuShowsTheHistoryWhenItOpens();
  void everyControlHasItsName();
  void aLanguageFileTextColorOutlivesStartUp();
  void aBooksChaptersFromTheMenuAndTheKeys();
};

// Follows the reading state through each control that can change it. Three things have to agree
// after a step: reading(), the status text and whether the fixture's timer is armed. A pause that
// left the timer armed would still show the next word.
void MainFormTest::startAndPauseFromKeysAndMouse() {
  FormFixture f;
  f.form->StartUp();
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"t.txt"_s, "one two three four five six ")));
  TMainForm& w = *f.form;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  typeKey(&w, Qt::Key_Space);
  QVERIFY(w.reading());
  QCOMPARE(named<QLabel>(&w, u"StatusLabel"_s)->text(), u"Reading file"_s);
  QVERIFY(f.timer.armed);
  typeKey(&w, Qt::Key_Space);
  QVERIFY(!w.reading());
  QCOMPARE(named<QLabel>(&w, u"StatusLabel"_s)->text(), u"Paused"_s);
  QVERIFY(!f.timer.armed);

  // Return starts from the paused state just as Space does, but it does not toggle, as the keypad
  // Enter step below shows.
  typeKey(&w, Qt::Key_Return);
  QVERIFY(w.reading());
  // Enter during reading is ignored: no second run, the schedule stands.
  const auto armedBefore = f.timer.delays.size();
  // The keypad's Enter is a key code of its own, Qt::Key_Enter, apart from Qt::Key_Return. The
  // delays list gains an entry for each wait that is armed, so an unchanged size proves that the
  // running schedule was not restarted.
  typeKey(&w, Qt::Key_Enter, Qt::KeypadModifier);
  QVERIFY(w.reading());
  QCOMPARE(f.timer.delays.size(), armedBefore);
  typeKey(&w, Qt::Key_Pause);
  QVERIFY(!w.reading());

  // Any button released over the word toggles.
  clickMouse(named<QLabel>(&w, u"MainWord"_s), Qt::LeftButton);
  QVERIFY(w.reading());
  clickMouse(named<QLabel>(&w, u"MainWord"_s), Qt::RightButton);
  QVERIFY(!w.reading());
  // Unlike Space and the mouse, the two buttons are used in one direction each: one starts, the
  // other pauses.
  named<QToolButton>(&w, u"StartButton"_s)->click();
  QVERIFY(w.reading());
  named<QToolButton>(&w, u"PauseButton"_s)->click();
  QVERIFY(!w.reading());
  QVERIFY(f.dialogs.shown.empty());
}

// Checks the defaults a start falls back on when ov.ini does not exist.
void MainFormTest::startUpWithoutSettingsFile() {
  FormFixture f;
  // Removed before StartUp, since that is the call that reads the settings. QFile::remove merely
  // returns false if there is no such file, so this line holds either way.
  QFile::remove(f.dir.filePath(u"ov.ini"_s));
  f.form->StartUp();
  // A first start: nothing is wrong, so nothing is said.
  QVERIFY(f.dialogs.shown.empty());
  const ReaderSettings& s = f.form->core().settings;
  // The start counts itself: with no stored value to begin from, the first run already reads 1.
  QCOMPARE(s.TimesRun, 1);
  QCOMPARE(s.SpeedMultiplier, 250);
  QCOMPARE(f.form->core().delimiters().size(), 9u);
  QVERIFY(!s.DetectTable);  // no table file, no frequency data
  QVERIFY(f.form->session().fileName().empty());
  // The coding is shown even though no text is open, so this label must be filled by start-up and
  // not by opening a file.
  QVERIFY(!named<QLabel>(f.form.get(), u"CodingLabel"_s)->text().isEmpty());
}

// Guards against a layout for each applied option. Loading many visible settings has to end in a
// single layout pass, which layoutCount makes countable.
void MainFormTest::aSettingsLoadLaysTheWindowOutOnce() {
  FormFixture f;
  // Every key with a visible effect, the fonts and colours among them, and
  // the history of a last text, which start-up opens.
  const std::string book = f.writeFile(u"book.txt"_s, "one two three ");
  f.writeFile(u"ov.ini"_s, QByteArray("[OPTIONS]\r\nPrevNext=1\r\nHideCursor=1\r\nShowHint=0\r\n"
                                      "FullScreen=0\r\nAutoHidePanel=0\r\nFontColor=255\r\n"
                                      "FontName=Sans\r\nFontSize=30\r\nFirstGradientColor=1\r\n"
                                      "SecondGradientColor=2\r\nOptionsWindowColor=3\r\n"
                                      "ShowClock=1\r\nMainWidth=720\r\nMainHeight=500\r\n"
                                      "LastFile=") +
                               QByteArray::fromStdString(book) + "\r\n");
  // A second form is built because the settings file has to be complete before the StartUp that
  // reads it. The fixture's own form is left unstarted here.
  auto form = f.makeForm();
  // Taken after construction, so that layouts done by the constructor do not count. What is
  // checked is the difference that StartUp alone makes.
  const int before = form->layoutCount();
  form->StartUp();
  QCOMPARE(form->layoutCount() - before, 1);
  // and what it laid out is what the file said
  QCOMPARE(form->width(), 720);
  QCOMPARE(named<QLabel>(form.get(), u"MainWord"_s)->font().pointSize(), 30);
  // The word's label is 40 pixels higher than the font size in points: 30 + 40 = 70.
  QCOMPARE(named<QLabel>(form.get(), u"MainWord"_s)->height(), 70);
  // isHidden() is used because this form is never shown. isVisible() would be false for every
  // child of an unshown window, whatever the setting says.
  QVERIFY(!named<QLabel>(form.get(), u"ClockLabel"_s)->isHidden());
  // The last text follows from the event loop, once its start is read.
  QVERIFY(form->startupTextPending());
  // QTRY_VERIFY keeps running the event loop while it waits, and that is what lets the posted
  // answer arrive. A plain QVERIFY would fail at this point.
  QTRY_VERIFY(!form->startupTextPending());
  QCOMPARE(named<QLabel>(form.get(), u"MainWord"_s)->text(), u"book.txt"_s);
}

// Forces the awkward order in which the text's sample is ready before the window has painted, and
// checks that the text still waits for that paint. The test holds back the event loop until the
// answer is queued, then watches the first paint through an event filter.
void MainFormTest::aStartUpTextReadBeforeTheFirstPaintOpensAfterIt() {
  FormFixture f;
  const std::string book = f.writeFile(u"book.txt"_s, "one two three ");
  f.writeFile(u"ov.ini"_s,
              "[OPTIONS]\r\nTimesRun=1\r\nLastFile=" + QByteArray::fromStdString(book) + "\r\n");
  // Shared and atomic because the reading thread sets it while this thread polls it. The callback
  // holds its own reference, so the flag stays alive even if the read outlasts this function.
  auto returned = std::make_shared<std::atomic<bool>>(false);
  f.readTextSample = [returned](const std::string& path, TextSampleSize size,
                                const std::function<void()>& progress) {
    // The real read is done first and the flag set afterwards, so a true flag means that the
    // sample is complete.
    auto sample = ReadTextSample(path, size, progress);
    *returned = true;
    return sample;
  };
  // Built after readTextSample and ov.ini are in place, so that this form starts with both of
  // them.
  auto form = f.makeForm();
  form->StartUp();
  // The sample is read and its answer posted before the window is shown:
  // the answer comes ahead of the window's first paint.
  for (int i = 0; i < 500 && !*returned; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop above polls for up to 500 sleeps of 1 ms and deliberately processes no events. Were
  // events handled there, the answer would be delivered early and the order under test would be
  // lost.
  QVERIFY(returned->load());
  // The flag is raised just before the callback returns, so the answer is posted slightly later.
  // This pause gives the reading thread time to post it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Records whether a text was open at the moment of the window's first paint. The optional has
  // three states: empty while nothing has painted, then false or true. It is written once, so
  // later paints cannot overwrite the first observation.
  struct FirstPaint : QObject {
    TMainForm* form = nullptr;
    std::optional<bool> textOpen;
    bool eventFilter(QObject* watched, QEvent* e) override {
      // The filter sees the events of every object in the program. It therefore tests for a widget
      // before the cast, and compares the top-level window because the paint may go to a child of
      // the form and not to the form itself.
      if (e->type() == QEvent::Paint && !textOpen && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->window() == form) {
        textOpen = !form->session().fileName().empty();
      }
      // Returning false passes the event on. The filter only looks, and the window still paints
      // normally.
      return false;
    }
  } paint;
  paint.form = form.get();
  // Installed on the application and before show(), so that no paint of the form or of its
  // children can slip by unseen.
  qApp->installEventFilter(&paint);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QTRY_VERIFY(paint.textOpen.has_value());
  qApp->removeEventFilter(&paint);
  // The dereference is sound because the wait above ended with a value present. False means the
  // text was not yet open when the window painted.
  QVERIFY(!*paint.textOpen);
  // and it is opened right after that paint
  QTRY_VERIFY(!form->startupTextPending());
  QCOMPARE(named<QLabel>(form.get(), u"MainWord"_s)->text(), u"book.txt"_s);
}

// Takes a stalled read through four starts that share one settings file: given up after the bound,
// overtaken by another text, answered promptly, and slow but still making progress. The steps
// build on each other, because the last text saved by one form is what the next one tries to open.
void MainFormTest::aStartUpTextThatDoesNotAnswerCostsOnlyThatText() {
  // A read that returns only when let go, as on a folder that does not
  // answer. What the reading thread touches is its own (shared) state.
  struct Gate {
    // The mutex guards the open flag, and the condition variable wakes the reader when the flag
    // changes. The two counters are atomic, as the test polls them without taking the lock.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> entered{0}, left{0};
  };
  const auto gate = std::make_shared<Gate>();
  auto stalled = [gate](const std::string& path, TextSampleSize size,
                        const std::function<void()>& progress) {
    // Counted before the wait, so the test can tell a read that has begun and is stuck from one
    // that has not started.
    ++gate->entered;
    {
      // The inner scope gives the lock back before the file is read. The predicate makes a gate
      // that is already open pass at once and sends a spurious wake-up back to waiting.
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
    }
    auto sample = ReadTextSample(path, size, progress);
    // Counted after the lock is released and the file is read, so a matching count means this
    // thread is done with both.
    ++gate->left;
    return sample;
  };
  // Sets the flag under the mutex. Without the lock, a reader could check the flag, find it closed
  // and go to sleep just after the notification, and so miss it.
  auto letGo = [gate] {
    {
      const std::lock_guard lock(gate->mutex);
      gate->open = true;
    }
    gate->opened.notify_all();
  };

  FormFixture f;
  const std::string book = f.writeFile(u"book.txt"_s, "one two three ");
  const std::string other = f.writeFile(u"other.txt"_s, "four five six ");
  const QByteArray ini =
      "[OPTIONS]\r\nTimesRun=1\r\nLastFile=" + QByteArray::fromStdString(book) + "\r\n";
  f.writeFile(u"ov.ini"_s, ini);
  f.readTextSample = stalled;
  // The bound in milliseconds after which a silent read is given up. It is kept short so that the
  // test does not wait long for that to happen.
  f.textAnswerMs = 200;

  // The start-up and the window's show do not wait for the text.
  auto form = f.makeForm();
  form->StartUp();
  QVERIFY(form->startupTextPending());
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  // The count is polled because the read begins on another thread, at a moment the test does not
  // control.
  QTRY_COMPARE(gate->entered.load(), 1);
  // Given up after the bound: not opened, and the status line says why.
  QTRY_VERIFY(!form->startupTextPending());
  QVERIFY(form->session().fileName().empty());
  QVERIFY2(form->infoPanel()->StatusLabel->text().contains(u"does not answer"_s),
           qPrintable(form->infoPanel()->StatusLabel->text()));
  // An exit meanwhile keeps it as the last text, for the next start.
  form->close();
  // The file is read back directly, before the form is destroyed, to show that close() itself
  // wrote it. The path has to be kept although session().fileName() is empty, so it cannot have
  // come from the open text.
  QFile written(f.dir.filePath(u"ov.ini"_s));
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray kept = written.readAll();
  QVERIFY2(kept.contains("LastFile=" + QByteArray::fromStdString(book) + "\r\n"), kept.constData());
  written.close();
  // The form is destroyed while its read is still blocked. The gate opens only afterwards, so the
  // late read finishes with no form left to receive it, and that has to pass without harm.
  form.reset();
  letGo();
  // Once the count matches, no thread is waiting at the gate. It can then be closed again for the
  // next start without disturbing the first read.
  QTRY_COMPARE(gate->left.load(), 1);

  // The next start: another text opened while the read is stalled stands,
  // and the late answer is dropped.
  gate->open = false;
  auto next = f.makeForm();
  next->StartUp();
  // The counters run on across the starts, so the second read brings entered to 2, and further
  // down left to 2.
  QTRY_COMPARE(gate->entered.load(), 2);
  QVERIFY(next->OpenTextFile(other));
  letGo();
  QTRY_COMPARE(gate->left.load(), 2);
  QTRY_VERIFY(!next->startupTextPending());
  // The late answer was for book.txt. If it were not dropped, it would replace the text that was
  // opened in the meantime.
  QCOMPARE(next->session().fileName(), other);
  // Closing saves other.txt as the last text, which is why the two starts below expect that file
  // and not book.txt.
  next->close();
  next.reset();

  // A read that answers in time opens the text as before, its table
  // detected from the sample.
  f.readTextSample = nullptr;
  auto third = f.makeForm();
  third->StartUp();
  QTRY_VERIFY(!third->startupTextPending());
  QCOMPARE(third->session().fileName(), other);
  third.reset();

  // A slow read that keeps answering is waited for past the bound.
  f.readTextSample = [](const std::string& path, TextSampleSize size,
                        const std::function<void()>& progress) {
    // Twelve pauses of 50 ms make about 600 ms, three times the 200 ms bound, but progress is
    // reported before each pause. The text opens because the bound measures silence since the last
    // sign of progress, not the whole time taken.
    for (int i = 0; i < 12; ++i) {
      progress();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ReadTextSample(path, size, progress);
  };
  auto slow = f.makeForm();
  slow->StartUp();
  QTRY_VERIFY(!slow->startupTextPending());
  // A read that was given up would also end the pending state. The file name is what shows that
  // the text was really opened.
  QCOMPARE(slow->session().fileName(), other);
}

// A round trip through ov.ini: the first form changes settings by the window's own methods and
// closes, and a second form on the same folder has to come up in the same state.
void MainFormTest::shutdownWritesWhatTheNextStartUpReads() {
  FormFixture f;
  f.form->StartUp();
  const std::string book = f.writeFile(u"book.txt"_s, "one two three four five six ");
  QVERIFY(f.form->OpenTextFile(book));
  f.form->ShowClockMenuItemClick();
  f.form->ThreeWordsMenuItemClick();
  f.form->SetSpeedPosition(500);
  f.form->setGeometry(40, 50, 700, 480);
  // Closing is what writes the file, so it has to come after the last change and before the next
  // form starts.
  f.form->close();

  auto next = f.makeForm();
  next->StartUp();
  QTRY_VERIFY(!next->startupTextPending());
  QVERIFY(f.dialogs.shown.empty());
  const ReaderSettings& s = next->core().settings;
  // Two starts have run on this settings file, the fixture's form and this one, and each counts
  // itself.
  QCOMPARE(s.TimesRun, 2);
  QVERIFY(s.ShowClock);
  // Both the setting and the widget are checked, since a value could be loaded without being
  // applied. isHidden() serves here because the second window is not shown.
  QVERIFY(!named<QLabel>(next.get(), u"ClockLabel"_s)->isHidden());
  QVERIFY(s.PrevNext);
  QVERIFY(!named<QLabel>(next.get(), u"WordBefore"_s)->isHidden());
  QCOMPARE(s.SpeedMultiplier, 500);
  QCOMPARE(s.MainWidth, 700);
  QCOMPARE(s.MainHeight, 480);
  // The last text is open again, and its record heads the file menu.
  QCOMPARE(next->session().fileName(), book);
  QCOMPARE(named<QLabel>(next.get(), u"MainWord"_s)->text(), u"book.txt"_s);
  QStringList entries;
  for (QAction* a : next->fileMenu()->actions()) {
    // The file menu also holds fixed items, so the history records are picked out by their object
    // name.
    if (a->objectName() == u"HistoryEntry"_s) entries << a->text();
  }
  // value(0) yields an empty string for an empty list, so a missing history fails this comparison
  // instead of stopping on an index out of range.
  QCOMPARE(entries.value(0), u"book.txt"_s);
}

// A start request with no text open leaves the reading off and shows a single message. The
// fixture's dialogs record what would be shown, so the test can read the caption and the text
// without a box waiting for a click.
void MainFormTest::startWithoutTextAsksForOne() {
  FormFixture f;
  f.form->StartUp();
  typeKey(f.form.get(), Qt::Key_Space);
  QVERIFY(!f.form->reading());
  QCOMPARE(f.dialogs.shown.size(), 1u);
  QCOMPARE(f.dialogs.shown[0].caption, std::string("Orvandelle :: Message"));
  QCOMPARE(f.dialogs.shown[0].text, std::string("Specify file before reading - use 'open' button"));
}

// Each row sets a position and a speed, makes one key press or one wheel notch, and names both
// values expected afterwards. Giving both catches a step that changes the wrong one, such as a
// Ctrl notch that also moves the text.
void MainFormTest::positionAndSpeedSteps_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("speed");
  QTest::addColumn<int>("key");  // 0: a wheel notch instead
  QTest::addColumn<int>("wheel");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("wantPosition");  // -1: the end of the text
  QTest::addColumn<int>("wantSpeed");

  // Held as plain ints because the modifiers column is an int. The test turns them back into Qt
  // flags.
  const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
  // One step is 100 on the 2000-byte text the test opens: 500 becomes 600.
  QTest::newRow("Right steps") << 500 << 250 << int(Qt::Key_Right) << 0 << none << 600 << 250;
  QTest::newRow("Right at the end") << -1 << 250 << int(Qt::Key_Right) << 0 << none << -1 << 250;
  // A full step back would give 30 - 100 = -70, so the position stops at 0.
  QTest::newRow("Left from 30") << 30 << 250 << int(Qt::Key_Left) << 0 << none << 0 << 250;
  // 1000 is the upper limit of the speed. The next row shows the normal step of 10 below it.
  QTest::newRow("Up at 1000") << 0 << 1000 << int(Qt::Key_Up) << 0 << none << 0 << 1000;
  QTest::newRow("Up steps") << 0 << 250 << int(Qt::Key_Up) << 0 << none << 0 << 260;
  QTest::newRow("Down at 25") << 0 << 25 << int(Qt::Key_Down) << 0 << none << 0 << 25;
  // A full step would give 30 - 10 = 20, below the minimum of 25, so the speed lands on 25 itself.
  QTest::newRow("Down near 25") << 0 << 30 << int(Qt::Key_Down) << 0 << none << 0 << 25;
  // Turning the wheel down moves forward in the text, as when scrolling a page, so the negative
  // delta raises the position.
  QTest::newRow("wheel down") << 500 << 250 << 0 << -120 << none << 600 << 250;
  QTest::newRow("wheel up") << 500 << 250 << 0 << 120 << none << 400 << 250;
  QTest::newRow("wheel down at the end") << -1 << 250 << 0 << -120 << none << -1 << 250;
  // With Ctrl held the same notch changes the speed and leaves the position alone. Down means
  // faster: 250 + 10 = 260.
  QTest::newRow("Ctrl wheel down") << 500 << 250 << 0 << -120 << ctrl << 500 << 260;
  QTest::newRow("Ctrl wheel up at 25") << 500 << 25 << 0 << 120 << ctrl << 500 << 25;
}

void MainFormTest::positionAndSpeedSteps() {
  QFETCH(int, position);
  QFETCH(int, speed);
  QFETCH(int, key);
  QFETCH(int, wheel);
  QFETCH(int, modifiers);
  QFETCH(int, wantPosition);
  QFETCH(int, wantSpeed);

  FormFixture f;
  f.form->StartUp();
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"t.txt"_s, QByteArray(2000, 'a'))));
  // Taken from the session, so the rows can write -1 for the end without knowing the size of the
  // text.
  const std::int64_t end = f.form->session().fileSize();
  f.form->SetPositionBar(position < 0 ? end : position);
  // The speed is set directly as an option, so that the row's single key or notch is the only step
  // being measured.
  f.form->core().ApplyOption(OptionKey::SpeedMultiplier, speed);
  const auto mods = Qt::KeyboardModifiers(modifiers);
  if (key != 0) {
    typeKey(f.form.get(), Qt::Key(key), mods);
  } else {
    sendWheel(f.form.get(), wheel, Qt::NoButton, mods);
  }
  QCOMPARE(f.form->session().position(), wantPosition < 0 ? end : std::int64_t{wantPosition});
  // The scroll bar has to follow the session. Comparing the two catches a step that moves the text
  // but leaves the bar behind.
  QCOMPARE(named<QScrollBar>(f.form.get(), u"PositionScroll"_s)->value(),
           int(f.form->session().positionBar()));
  QCOMPARE(f.form->core().settings.SpeedMultiplier, wantSpeed);
}

// Home goes back to the start without pausing, so the reading simply carries on from there.
void MainFormTest::homeRewindsWhileReading() {
  FormFixture f;
  f.form->StartUp();
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"t.txt"_s, "alpha beta gamma delta epsilon ")));
  typeKey(f.form.get(), Qt::Key_Space);
  // Lets at most three waits run out, which moves the position off 0 and leaves words to read.
  // Without that, the rewind would have nothing to show.
  f.runUntilIdle(3);
  QVERIFY(f.form->reading());
  QVERIFY(f.form->session().position() > 0);
  typeKey(f.form.get(), Qt::Key_Home);
  QCOMPARE(f.form->session().position(), std::int64_t{0});
  QVERIFY(f.form->reading());
}

// The place of the end mark depends on the mode. With one word it replaces the main word; with
// three words the last word, delta, stays in the middle and the mark takes the place of the
// following word.
void MainFormTest::endOfText_data() {
  QTest::addColumn<bool>("threeWords");
  QTest::addColumn<QString>("main");
  QTest::addColumn<QString>("after");
  QTest::newRow("one word") << false << u"<< End of file >>"_s << u"--------------"_s;
  QTest::newRow("three words") << true << u"delta"_s << u"<< End of file >>"_s;
}

// Reads a short text to its end and checks what is left behind: the mark, the status, the position
// back at 0, a stopped statistics timer and the report.
void MainFormTest::endOfText() {
  QFETCH(bool, threeWords);
  QFETCH(QString, main);
  QFETCH(QString, after);
  FormFixture f;
  f.form->StartUp();
  f.form->core().ApplyOption(OptionKey::PrevNext, threeWords);
  // ApplyOption sets the value in the core, and this brings the window's menu and labels into line
  // with it before the text opens.
  f.form->ApplyMenuChecks();
  const QByteArray text = "alpha beta gamma delta ";
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"story.txt"_s, text)));
  typeKey(f.form.get(), Qt::Key_Space);
  // Three seconds of reading pass on the statistics timer.
  for (int i = 0; i < 3; ++i) f.form->StatisticTimerTimer();
  // Called without a limit, so it goes on until no further wait is armed, which here means the end
  // of the text.
  f.runUntilIdle();

  QVERIFY(!f.form->reading());
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->text(), main);
  QCOMPARE(named<QLabel>(f.form.get(), u"WordAfter"_s)->text(), after);
  QCOMPARE(named<QLabel>(f.form.get(), u"StatusLabel"_s)->text(), u"End of file reached"_s);
  QCOMPARE(f.form->session().position(), std::int64_t{0});
  QVERIFY(!named<QTimer>(f.form.get(), u"StatisticTimer"_s)->isActive());

  QCOMPARE(f.dialogs.shown.size(), 1u);
  QCOMPARE(f.dialogs.shown[0].caption, std::string("Statistics"));
  // 23 bytes, the four words shown, three seconds; the table of a start
  // without table files is the built-in OEM one.
  const std::string table = f.form->core().CurrentTableName();
  // The table's name is taken from the core for the expected text, and only its beginning is fixed
  // here.
  QVERIFY(table.starts_with("OEM codepage"));
  // The figures are whole numbers with the fraction dropped. Both speeds fit a divisor of four,
  // one more than the three seconds counted: 23 / 4 gives 5 characters a second, and 4 * 60 / 4
  // gives 60 words a minute.
  const std::string expected =
      "      story.txt      \n\n"
      "Coding: " +
      table +
      " \n"
      "Total symbols: 23\n"
      "Total words: 4\n"
      "Average word length: 4\n"
      "ReadingTime: 3 sec\n"
      "Average speed: 5 char/sec\n"
      "Average speed: 60 word/min\n"
      "Average speed: 10 page/hour\n";
  QCOMPARE(f.dialogs.shown[0].text, expected);
  // The reading time is back at 0 once the report has been shown, so a new run does not add to the
  // old figures.
  QCOMPARE(f.form->session().readingTime(), 0);
}

// Checks that lateness does not add up. Waits measured from each late firing would take 8 * 103 =
// 824 ms in total; waits measured from deadlines take 803 ms.
void MainFormTest::pacingRunsFromDeadlines() {
  // Every word of this text waits 100 ms at speed 1.0. A timer that fires
  // 3 ms late must not stretch the schedule: the next wait is shortened.
  FormFixture f;
  f.form->StartUp();
  QVERIFY(f.form->OpenTextFile(
      f.writeFile(u"t.txt"_s, "alpha bravo charlie delta echo foxtrot golf hotel ")));
  const std::int64_t start = f.nowNs;
  typeKey(f.form.get(), Qt::Key_Space);
  // The second argument is the lateness of each firing in nanoseconds, here 3 ms. The first is a
  // limit on the firings, far above the eight that are needed.
  f.runUntilIdle(10000, 3'000'000);
  QVERIFY(!f.form->reading());
  const std::vector<std::int64_t>& d = f.timer.delays;
  // One wait for each of the eight words, the last one included: the end is reached after its
  // wait, not as soon as it is shown.
  QCOMPARE(d.size(), 8u);
  QCOMPARE(d.front(), std::int64_t{100'000'000});
  // The first wait has no lateness to make up and is the full 100 ms. Each later one starts 3 ms
  // behind its deadline and is cut to 100 - 3 = 97 ms. If the lateness piled up, the delays would
  // shrink further from one to the next.
  for (std::size_t i = 1; i < d.size(); ++i) QCOMPARE(d[i], std::int64_t{97'000'000});
  // Eight waits of 100 ms and the last timer's lateness.
  QCOMPARE(f.nowNs - start, std::int64_t{800'000'000 + 3'000'000});
}

// A failed open has to leave the earlier text fully in place: the name, the label and the ability
// to read on.
void MainFormTest::openingMissingOrUnusableFiles() {
  FormFixture f;
  f.form->StartUp();
  const std::string good = f.writeFile(u"good.txt"_s, "one two three ");
  QVERIFY(f.form->OpenTextFile(good));
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->text(), u"good.txt"_s);
  QCOMPARE(named<QLabel>(f.form.get(), u"FileLabel"_s)->text(), u"good.txt"_s);
  QCOMPARE(named<QLabel>(f.form.get(), u"StatusLabel"_s)->text(), u"File loaded"_s);
  // The bar's range is the size of the text: "one two three " has 14 bytes, counting its three
  // spaces.
  QCOMPARE(named<QScrollBar>(f.form.get(), u"PositionScroll"_s)->maximum(), 14);

  // A vanished file, an empty name and a folder change nothing, silently.
  for (const std::string& bad :
       {f.dir.filePath(u"gone.txt"_s).toStdString(), std::string(), f.dir.path().toStdString()}) {
    // The caller learns of the failure from the return value alone, as no message box appears for
    // any of the three.
    QVERIFY(!f.form->OpenTextFile(bad));
    QCOMPARE(f.form->session().fileName(), good);
    QCOMPARE(named<QLabel>(f.form.get(), u"FileLabel"_s)->text(), u"good.txt"_s);
  }
  QVERIFY(f.dialogs.shown.empty());
  // The old text still reads.
  typeKey(f.form.get(), Qt::Key_Space);
  QVERIFY(f.form->reading());
}

void MainFormTest::openFileDialogCancelKeepsStatus() {
  FormFixture f;
  f.form->StartUp();
  const std::string first = f.writeFile(u"a.txt"_s, "one two three four ");
  const std::string second = f.writeFile(u"b.txt"_s, "five six seven ");
  QVERIFY(f.form->OpenTextFile(first));
  // The answers are used in order: the first dialog is cancelled, which is what nullopt stands
  // for, and the second returns b.txt.
  f.dialogs.files = {std::nullopt, second};

  typeKey(f.form.get(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(f.dialogs.fileDialogs.size(), 1u);
  QCOMPARE(f.dialogs.fileDialogs[0].caption, std::string("Open Text"));
  // A cancelled dialog must not leave its mark on the status line, so the text from the last
  // successful open still stands.
  QCOMPARE(named<QLabel>(f.form.get(), u"StatusLabel"_s)->text(), u"File loaded"_s);

  // Choosing a file while reading pauses first, then opens it.
  typeKey(f.form.get(), Qt::Key_Space);
  QVERIFY(f.form->reading());
  named<QAction>(f.form.get(), u"OpenFileMenuItem"_s)->trigger();
  QVERIFY(!f.form->reading());
  QCOMPARE(f.form->session().fileName(), second);
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->text(), u"b.txt"_s);
}

// Drives the auto-hide timer by hand. Timer1Timer is called once per tick and f.pointer supplies
// the pointer position, so the test needs neither real time nor a real mouse.
void MainFormTest::panelAutoHideAndReopen() {
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const int open = named<QWidget>(&w, u"InfoPanel"_s)->height();
  QCOMPARE(open, TMainForm::kPanelOpenHeight);

  // The pointer over the panel: nothing collapses.
  f.pointer = w.mapToGlobal(QPoint(20, w.height() - 40));
  // Five ticks are as many as it takes to collapse the panel below, so an open panel here is due
  // to the pointer's place and not to too few ticks.
  for (int i = 0; i < 5; ++i) w.Timer1Timer();
  QVERIFY(!w.panelCollapsed());

  // Over the reading area: the fifth tick collapses it.
  f.pointer = w.mapToGlobal(QPoint(20, 60));
  for (int i = 0; i < 4; ++i) w.Timer1Timer();
  QVERIFY(!w.panelCollapsed());
  w.Timer1Timer();
  QVERIFY(w.panelCollapsed());
  // The panel shrinks to a strip and does not vanish, which leaves the file name there for the
  // pointer to pass over.
  QCOMPARE(named<QWidget>(&w, u"InfoPanel"_s)->height(), TMainForm::kPanelCollapsedHeight);
  QVERIFY(!named<QScrollBar>(&w, u"PositionScroll"_s)->isVisible());
  QCOMPARE(named<TWader>(&w, u"TextWader"_s)->height(), w.height() - TMainForm::kTitleHeight - 24);
  // The word is centred again in the taller reading area, with half of the spare height above it.
  QCOMPARE(named<QLabel>(&w, u"MainWord"_s)->y(), (named<TWader>(&w, u"TextWader"_s)->height() -
                                                   named<QLabel>(&w, u"MainWord"_s)->height()) /
                                                      2);

  // Passing over the file-name strip brings it back.
  QTest::mouseMove(named<QLabel>(&w, u"FileLabel"_s), QPoint(5, 5));
  // The move is also built and sent directly, so that the result does not depend on how the
  // platform delivers a simulated pointer movement.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                   named<QLabel>(&w, u"FileLabel"_s)->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(named<QLabel>(&w, u"FileLabel"_s), &move);
  QVERIFY(!w.panelCollapsed());
  QCOMPARE(named<QWidget>(&w, u"InfoPanel"_s)->height(), open);
  QVERIFY(named<QScrollBar>(&w, u"PositionScroll"_s)->isVisible());

  // The pin (F6) turns auto-hide off: no collapse; pressed while collapsed,
  // the strip no longer opens the panel.
  typeKey(&w, Qt::Key_F6);
  QVERIFY(!w.core().settings.AutoHidePanel);
  // Ten ticks, twice the number that would collapse the panel, with the pointer still over the
  // reading area.
  for (int i = 0; i < 10; ++i) w.Timer1Timer();
  QVERIFY(!w.panelCollapsed());
  typeKey(&w, Qt::Key_F6);
  QVERIFY(w.core().settings.AutoHidePanel);
  // The panel has to be collapsed once more before the pin is pressed, as the last check concerns
  // a pin set while the panel is down.
  for (int i = 0; i < 5; ++i) w.Timer1Timer();
  QVERIFY(w.panelCollapsed());
  named<QToolButton>(&w, u"PreventAutoHideButton"_s)->click();
  // The same move event is sent to the strip itself. With auto-hide off, passing over it no longer
  // brings the panel back.
  QApplication::sendEvent(named<TShader>(&w, u"Shader3"_s), &move);
  QVERIFY(w.panelCollapsed());
}

// The limits are 3 and 90. The rows at a limit expect no change, and the others show a step of one
// in each direction, by the keypad and by the wheel.
void MainFormTest::wordSizeLimits_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("useWheel");
  QTest::addColumn<bool>("up");
  QTest::addColumn<int>("want");
  QTest::newRow("keypad + at 90") << 90 << false << true << 90;
  QTest::newRow("wheel up at 90") << 90 << true << true << 90;
  QTest::newRow("keypad - at 3") << 3 << false << false << 3;
  QTest::newRow("wheel down at 3") << 3 << true << false << 3;
  QTest::newRow("keypad + from 3") << 3 << false << true << 4;
  QTest::newRow("keypad - from 90") << 90 << false << false << 89;
  QTest::newRow("wheel up from 21") << 21 << true << true << 22;
}

void MainFormTest::wordSizeLimits() {
  QFETCH(int, size);
  QFETCH(bool, useWheel);
  QFETCH(bool, up);
  QFETCH(int, want);
  FormFixture f;
  f.form->StartUp();
  f.form->core().ApplyOption(OptionKey::FontSize, size);
  // Setting the option changes the stored size. This call carries it over to the labels, so that
  // the step starts from a window that matches.
  f.form->ApplyFontAndColors();
  bool accepted = true;
  if (useWheel) {
    // With the right button held the wheel changes the size of the word. Without it the same notch
    // moves the position, as positionAndSpeedSteps checks.
    sendWheel(f.form.get(), up ? 120 : -120, Qt::RightButton, Qt::NoModifier, &accepted);
    // The event is accepted exactly when the size changed. At 90 a notch up changes nothing and
    // stays unaccepted; from 21 to 22 it is accepted.
    QCOMPARE(accepted, want != size);
  } else {
    typeKey(f.form.get(), up ? Qt::Key_Plus : Qt::Key_Minus, Qt::KeypadModifier);
  }
  QCOMPARE(f.form->core().settings.FontSize, want);
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->font().pointSize(), want);
  // The solid middle band of the background has the height of the word's label, size plus 40: a
  // size of 22 gives 62.
  QCOMPARE(named<TWader>(f.form.get(), u"TextWader"_s)->Middle(), want + 40);
  // The main keyboard's + and - leave the word alone.
  typeKey(f.form.get(), up ? Qt::Key_Plus : Qt::Key_Minus);
  QCOMPARE(f.form->core().settings.FontSize, want);
}

void MainFormTest::wordSizeStepPlacesTheWord() {
  FormFixture f;
  f.form->StartUp();
  f.form->core().ApplyOption(OptionKey::FontSize, 28);
  f.form->ApplyFontAndColors();
  f.form->resize(700, 467);
  // Called by hand because this form is not shown, and Qt holds back a hidden widget's resize
  // event until it is.
  f.form->LayoutWindow();
  QVERIFY(f.form->WordSizeStep(true));
  QCOMPARE(f.form->core().settings.FontSize, 29);
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->height(), 69);
  // Centred in the reading area (467 - 86 - 23 = 358 high), exactly on the
  // solid middle band that grew with it.
  QCOMPARE(named<TWader>(f.form.get(), u"TextWader"_s)->height(), 358);
  // Whole-number division: (358 - 69) / 2 = 144, with the odd pixel left below the word.
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->y(), (358 - 69) / 2);
  // Computes the bands separately, with the same middle height of 69 and total height of 358, so
  // the label is checked against the painting code and not just against the formula above. Index
  // 200 is the solid middle band.
  const auto bands = WaderBands(0, 0xFFFFFF, 200, 69, 358);
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->y(), bands[200].top);
  QVERIFY(f.form->WordSizeStep(false));
  // Back at size 28 the label is 68 high, so it sits at (358 - 68) / 2 = 145, one pixel lower than
  // before.
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->y(), (358 - 68) / 2);
}

void MainFormTest::layoutAfterResize() {
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.resize(760, 520);
  // A shown window may be resized by the window system a little later, so the new width is waited
  // for.
  QTRY_COMPARE(w.width(), 760);
  const ReaderSettings& s = w.core().settings;
  QCOMPARE(s.MainWidth, 760);
  QCOMPARE(s.MainHeight, 520);
  // The heights add up to the window: 23 for the title strip, 411 for the reading area and 86 for
  // the panel make 520.
  QCOMPARE(named<QWidget>(&w, u"InfoPanel"_s)->geometry(), QRect(0, 520 - 86, 760, 86));
  QCOMPARE(named<TWader>(&w, u"TextWader"_s)->geometry(), QRect(0, 23, 760, 520 - 86 - 23));
  QCOMPARE(named<QLabel>(&w, u"MainWord"_s)->width(), 760);
  QCOMPARE(named<QLabel>(&w, u"MainWord"_s)->height(), s.FontSize + 40);
  QCOMPARE(named<QLabel>(&w, u"MainWord"_s)->y(), (named<TWader>(&w, u"TextWader"_s)->height() -
                                                   named<QLabel>(&w, u"MainWord"_s)->height()) /
                                                      2);
  // Start and Pause straddle the middle of the title strip.
  QCOMPARE(named<QToolButton>(&w, u"StartButton"_s)->x(), 380 - 81);
  // 380 is half the width of 760. Start begins 81 pixels to the left of that middle and Pause one
  // pixel to its right.
  QCOMPARE(named<QToolButton>(&w, u"PauseButton"_s)->x(), 380 + 1);
  // A window as wide as the screen leaves the remembered width alone.
  w.resize(w.screen()->geometry().width(), 500);
  // The settings are held by reference, so this sees the new height as soon as it is stored. The
  // height is remembered while the width is not, which shows that the two are decided separately.
  QTRY_COMPARE(s.MainHeight, 500);
  QCOMPARE(s.MainWidth, 760);
  // The three words stand one below the other, and the following word starts no higher than the
  // lower edge of the main word.
  QVERIFY(named<QLabel>(&w, u"MainWord"_s)->y() > named<QLabel>(&w, u"WordBefore"_s)->y());
  QVERIFY(named<QLabel>(&w, u"WordAfter"_s)->y() >=
          named<QLabel>(&w, u"MainWord"_s)->y() + named<QLabel>(&w, u"MainWord"_s)->height());
}

// Crosses two font sizes, two widths and the clock on or off into eight rows. The hardest case is
// the large font in the narrow window with the clock shown.
void MainFormTest::chromeFitsItsFont_data() {
  QTest::addColumn<int>("points");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("clock");
  for (int points : {9, 11}) {
    for (int width : {550, 1920}) {
      for (bool clock : {false, true}) {
        QTest::addRow("%d pt, %d wide%s", points, width, clock ? ", clock" : "")
            << points << width << clock;
      }
    }
  }
}

// Checks the layout by its rules and not by fixed coordinates, because text widths differ with the
// fonts installed. Captions have to fit, controls must not overlap, and the three areas have to
// meet without a gap.
void MainFormTest::chromeFitsItsFont() {
  QFETCH(int, points);
  QFETCH(int, width);
  QFETCH(bool, clock);
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  if (clock) named<QAction>(&w, u"ShowClockMenuItem"_s)->trigger();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // The desktop's interface font changes while the window is open.
  const QFont before = QApplication::font();
  QFont interfaceFont = before;
  interfaceFont.setPointSize(points);
  QApplication::setFont(interfaceFont);
  // Puts the application's font back when the function ends. A failing QCOMPARE or QVERIFY returns
  // from the test at once, so a plain call at the end could be skipped and the large font would
  // leak into later tests.
  struct Restore {
    QFont font;
    ~Restore() { QApplication::setFont(font); }
  } restore{before};
  QCoreApplication::processEvents();  // the change reaches the widgets as events
  QCOMPARE(named<QToolButton>(&w, u"StartButton"_s)->font().pointSize(), points);
  // The buttons are bold in their own right. Taking over the new size must not replace that with
  // the plain interface font.
  QVERIFY(named<QToolButton>(&w, u"StartButton"_s)->font().bold());
  // The strip grows at once, without waiting for a resize, to the height
  // the buttons now ask for.
  QVERIFY(named<QWidget>(&w, u"Shader4"_s)->height() >=
          named<QToolButton>(&w, u"StartButton"_s)->sizeHint().height());
  w.resize(width, 350);
  QTRY_COMPARE(w.size(), QSize(width, 350));

  // Every visible button of the title strip shows its whole caption, and no
  // two of them share a pixel.
  auto* strip = named<QWidget>(&w, u"Shader4"_s);
  QCOMPARE(strip->geometry(), QRect(0, 0, width, strip->height()));
  QList<QWidget*> controls;
  // Only direct children are taken, as their geometry is in the strip's own coordinates. Anything
  // nested deeper could not be compared with the strip's rectangle.
  for (QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->isVisible()) controls.append(c);
  }
  // Twelve buttons, plus the clock label when it is on. The count keeps the loop below from
  // passing just because a control was hidden for lack of room.
  QCOMPARE(controls.size(), clock ? 13 : 12);
  for (QWidget* c : controls) {
    const QByteArray name = c->objectName().toUtf8();
    QVERIFY2(strip->rect().contains(c->geometry()), name);
    if (auto* b = qobject_cast<QToolButton*>(c)) {
      // The caption's own width is not enough: at least six more pixels are asked for, so that the
      // button's frame does not cut into the text.
      QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 6, name);
      QVERIFY2(b->height() >= b->fontMetrics().height(), name);
    }
    for (QWidget* other : controls) {
      if (other != c) {
        QVERIFY2(!c->geometry().intersects(other->geometry()),
                 name + " and " + other->objectName().toUtf8());
      }
    }
  }

  // The captions of the information panel each have room for their text and
  // stand clear of every value.
  auto* panel = named<QWidget>(&w, u"InfoPanel"_s);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // - 1. The same holds for right() and for the reading area below.
  QCOMPARE(panel->geometry().bottom(), w.height() - 1);
  const char* const captions[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
  const char* const values[] = {"StatusLabel", "ProgressLabel", "TotalLabel",
                                "TimeLabel",   "SpeedLabel",    "CodingLabel"};
  for (const char* c : captions) {
    const QLabel* caption = named<QLabel>(&w, QString::fromLatin1(c));
    QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()), c);
    QVERIFY2(caption->height() >= caption->fontMetrics().height(), c);
    QVERIFY2(panel->rect().contains(caption->geometry()), c);
    // Each caption is compared with all six values and not just its own, since a long caption
    // could run into a neighbouring column.
    for (const char* v : values) {
      const QLabel* value = named<QLabel>(&w, QString::fromLatin1(v));
      QVERIFY2(!caption->geometry().intersects(value->geometry()), QByteArray(c) + " and " + v);
      QVERIFY2(value->geometry().right() < width, v);
    }
  }
  auto* bar = named<QScrollBar>(&w, u"PositionScroll"_s);
  QVERIFY(panel->rect().contains(bar->geometry()));
  QVERIFY(bar->geometry().top() > named<QLabel>(&w, u"Label3"_s)->geometry().bottom());
  // The reading area takes what the strips leave.
  const QRect reading = named<TWader>(&w, u"TextWader"_s)->geometry();
  QCOMPARE(reading.top(), strip->height());
  // Adding 1 turns the last row of the reading area into the first row below it, which has to be
  // the top of the panel.
  QCOMPARE(reading.bottom() + 1, panel->y());
}

void MainFormTest::chromeToggles() {
  FormFixture f;
  f.form->StartUp();
  TMainForm& w = *f.form;
  const ReaderSettings& s = w.core().settings;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  // The speed label switches its unit at the next display tick.
  w.UpdateTimerTimer();
  QVERIFY(named<QLabel>(&w, u"SpeedLabel"_s)->text().endsWith(u" word/min"_s));
  clickMouse(named<QLabel>(&w, u"SpeedLabel"_s), Qt::LeftButton);
  // Unit 0 is words per minute and unit 1 characters per second. The click stores the choice at
  // once, while the text follows at the tick called next.
  QCOMPARE(s.SpeedUnit, 1);
  w.UpdateTimerTimer();
  QVERIFY(named<QLabel>(&w, u"SpeedLabel"_s)->text().endsWith(u" char/sec"_s));
  // The caption beside the value reacts to a click as well, and takes the unit back to 0.
  clickMouse(named<QLabel>(&w, u"Label5"_s), Qt::LeftButton);
  QCOMPARE(s.SpeedUnit, 0);

  // The options menu flips its three options and their effects.
  QVERIFY(!named<QLabel>(&w, u"ClockLabel"_s)->isVisible());
  named<QAction>(&w, u"ShowClockMenuItem"_s)->trigger();
  QVERIFY(s.ShowClock);
  // isVisible() can be used here because the window is shown, so the option's effect is checked
  // and not just its flag.
  QVERIFY(named<QLabel>(&w, u"ClockLabel"_s)->isVisible());
  QVERIFY(!named<QLabel>(&w, u"ClockLabel"_s)->text().isEmpty());
  named<QAction>(&w, u"ThreeWordsMenuItem"_s)->trigger();
  QVERIFY(s.PrevNext);
  QVERIFY(named<QLabel>(&w, u"WordBefore"_s)->isVisible() &&
          named<QLabel>(&w, u"WordAfter"_s)->isVisible());
  named<QAction>(&w, u"HideMouseMenuItem"_s)->trigger();
  QVERIFY(s.HideCursor);
  // The pointer is blanked through the reading area's own cursor, which leaves the cursors of the
  // other widgets out of it.
  QCOMPARE(named<TWader>(&w, u"TextWader"_s)->cursor().shape(), Qt::BlankCursor);
  // The menu drops below the options button, not below its arrow.
  w.OptionsDownButtonClick();
  QVERIFY(w.optionsMenu()->isVisible());
  // The menu was opened by the arrow button, yet its top left corner has to lie at the lower left
  // corner of the options button beside it.
  QCOMPARE(w.optionsMenu()->pos(),
           named<QToolButton>(&w, u"OptionsButton"_s)
               ->mapToGlobal(QPoint(0, named<QToolButton>(&w, u"OptionsButton"_s)->height())));
  // Closed again, so that the key presses below do not run with a popup open.
  w.optionsMenu()->hide();

  // Alt toggles the speed unit; Alt+Enter then switches full screen.
  // (The Alt key-down comes first, as a keyboard sends it.)
  typeKey(&w, Qt::Key_Return, Qt::AltModifier);
  QCOMPARE(s.SpeedUnit, 1);
  QVERIFY(s.FullScreen);
  // Plain Return starts reading. With Alt held it must only switch the screen mode, not do both.
  QVERIFY(!w.reading());
  QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(named<QToolButton>(&w, u"MaximizeButton"_s)->isChecked());
  typeKey(&w, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(!s.FullScreen);
  QVERIFY(!named<QToolButton>(&w, u"MaximizeButton"_s)->isChecked());
  // The title strip stays the only title bar.
  QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
  // Staying on top belongs to full screen alone and goes away with it, while the frameless flag
  // remains in both modes.
  QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
}

void MainFormTest::historyEntryOpensItsFile() {
  FormFixture f;
  f.form->StartUp();
  const std::string novel = f.writeFile(u"novel.txt"_s, "one two three ");
  const std::string other = f.writeFile(u"other.txt"_s, "four five six ");
  QVERIFY(f.form->OpenTextFile(novel));
  QVERIFY(f.form->OpenTextFile(other));
  // Collects the entries anew at each call. Opening a text changes the history, so a list taken
  // earlier may no longer match the menu.
  auto entries = [&] {
    QList<QAction*> out;
    for (QAction* a : f.form->fileMenu()->actions()) {
      if (a->objectName() == u"HistoryEntry"_s) out.append(a);
    }
    return out;
  };
  // The first place belongs to "Open file", so an entry's place in the menu is not its place in
  // the history.
  QCOMPARE(f.form->fileMenu()->actions().value(0)->text(), u"Open file"_s);
  QList<QAction*> list = entries();
  QCOMPARE(list.size(), 2);
  QCOMPARE(list[0]->text(), u"other.txt"_s);  // the newest record stands first
  QVERIFY(list[0]->isChecked());
  QCOMPARE(list[1]->text(), u"novel.txt"_s);
  QVERIFY(!list[1]->isChecked());

  list[1]->trigger();
  QCOMPARE(f.form->session().fileName(), novel);
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->text(), u"novel.txt"_s);
  // Counts the ticks as well as checking the name, so that a tick left on the earlier text would
  // be noticed.
  int ticked = 0;
  for (QAction* a : entries()) {
    if (a->isChecked()) {
      ++ticked;
      QCOMPARE(a->text(), u"novel.txt"_s);
    }
  }
  QCOMPARE(ticked, 1);

  // While reading: an item that is no entry ("Open file") leaves the reading
  // going on its schedule; an entry pauses it and its schedule with it.
  f.form->StartButtonClick();
  QVERIFY(f.form->reading());
  f.form->OpenHistoryEntry(0);
  QVERIFY(f.form->reading());
  // Two waits still run out, which shows that the schedule is alive and not merely that the
  // reading flag is set.
  QCOMPARE(f.runUntilIdle(2), 2);
  entries()[1]->trigger();
  QVERIFY(!f.form->reading());
  // The core's schedule and the timer beneath it are checked separately. A timer left armed would
  // fire into the newly opened text.
  QVERIFY(!f.form->core().readingScheduled());
  QVERIFY(!f.timer.armed);
}

void MainFormTest::fileMenuShowsTheHistoryWhenItOpens() {
  // Opened as the user opens it, by its button: the entries are those of the
  // history at that moment, also after a text was opened since the last time.
  FormFixture f;
  f.form->StartUp();
  f.form->show();
  // Opens the menu by its button, notes the entries with a star after the ticked one, and hides
  // the menu so that the next call opens it afresh.
  auto shownEntries = [&] {
    f.form->titleStrip()->FileDownButton->click();
    QStringList out;
    for (QAction* a : f.form->FileMenu->actions()) {
      if (a->objectName() == u"HistoryEntry"_s)
        out << a->text() + (a->isChecked() ? u"*"_s : u""_s);
    }
    f.form->FileMenu->hide();
    return out;
  };
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"novel.txt"_s, "one two three ")));
  QCOMPARE(shownEntries(), QStringList{u"novel.txt*"_s});
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"other.txt"_s, "four five six ")));
  // The new text has gone to the front and taken the tick, although the menu was last opened
  // before that text was.
  QCOMPARE(shownEntries(), (QStringList{u"other.txt*"_s, u"novel.txt"_s}));
  QCOMPARE(f.form->FileMenu->actions().value(0)->text(), u"Open file"_s);
}

// A language file's Font.Color for a title-strip button stays once start-up
// has coloured the window, and after the colours change again; the other
// buttons take the window's colour.
void MainFormTest::aLanguageFileTextColorOutlivesStartUp() {
  FormFixture f;
  // The file sets a colour for one button and nothing else, so PauseButton serves as the
  // comparison.
  f.writeFile(u"orvandelle_RU.lng"_s, "[MainForm]\r\nStartButton.Font.Color=clRed\r\n");
  // Locale 1049 is the Windows number for Russian and selects the _RU language file.
  f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\n[LOCALE]\r\nLocaleID=1049\r\n");
  auto form = f.makeForm();
  form->StartUp();
  // Reads the colour from the button's palette, where it can be checked without painting the
  // window.
  const auto textOf = [&](const QString& name) {
    return named<QToolButton>(form.get(), name)->palette().color(QPalette::ButtonText);
  };
  QCOMPARE(textOf(u"StartButton"_s), QColor(255, 0, 0));
  QVERIFY(textOf(u"PauseButton"_s) != QColor(255, 0, 0));
  // Changing a window colour makes the form colour its controls again. The red from the language
  // file has to survive that second pass too, not only the one at start-up.
  form->core().ApplyOption(OptionKey::FirstGradientColor, 0x123456);
  QCOMPARE(textOf(u"StartButton"_s), QColor(255, 0, 0));
}

// Language files address controls by object name, as StartButton.Font.Color above does, and so do
// the tests here. Renaming a control would break both.
void MainFormTest::everyControlHasItsName() {
  FormFixture f;
  for (const char* name :
       {"Shader4",        "ClockLabel",        "FileButton",    "FileDownButton",
        "LibraryButton",  "LibraryDownButton", "OptionsButton", "OptionsDownButton",
        "StartButton",    "PauseButton",       "HelpButton",    "MinimizeButton",
        "MaximizeButton", "ExitButton",        "TextWader",     "WordBefore",
        "MainWord",       "WordAfter",         "InfoPanel",     "StatusLabel",
        "ProgressLabel",  "SpeedLabel",        "TotalLabel",    "TimeLabel",
        "CodingLabel",    "PositionScroll",    "Shader3",       "PreventAutoHideButton",
        "FileLabel",      "HintLabel",         "OptionsMenu",   "FileMenu"}) {
    // findChild searches the whole tree below the form, so a control may move to another parent
    // without failing this. The name is given as the message to show which one is missing.
    QVERIFY2(f.form->findChild<QObject*>(QString::fromLatin1(name)), name);
  }
  // Captions and hints as the program shows them.
  QCOMPARE(named<QToolButton>(f.form.get(), u"StartButton"_s)->text(), u"Start"_s);
  QCOMPARE(named<QToolButton>(f.form.get(), u"StartButton"_s)->statusTip(), u"[ENTER]"_s);
  QCOMPARE(named<QToolButton>(f.form.get(), u"PauseButton"_s)->statusTip(), u"[SPACE]"_s);
  QCOMPARE(named<QToolButton>(f.form.get(), u"MinimizeButton"_s)->statusTip(),
           u"Minimize [ESCAPE]"_s);
  QCOMPARE(named<QToolButton>(f.form.get(), u"PreventAutoHideButton"_s)->statusTip(),
           u"Prevent panel autohide"_s);
  // QLabel guesses the format by default and would treat a word or a file name that looks like
  // HTML as markup. Plain text shows the characters as they are.
  QCOMPARE(named<QLabel>(f.form.get(), u"MainWord"_s)->textFormat(), Qt::PlainText);
  QCOMPARE(named<QLabel>(f.form.get(), u"FileLabel"_s)->textFormat(), Qt::PlainText);
}

// Goes from a plain text to a book of three chapters, and moves between them by the menu and by
// Page Up and Page Down. The file label, the scroll bar and the core's current chapter are each
// used to confirm where the reader is.
void MainFormTest::aBooksChaptersFromTheMenuAndTheKeys() {
  FormFixture f;
  f.form->StartUp();
  f.form->show();
  // Without a book the menu has nothing to offer.
  QVERIFY(f.form->OpenTextFile(f.writeFile(u"plain.txt"_s, "one two three ")));
  f.form->titleStrip()->FileDownButton->click();
  // The pointer is kept and used again after the book is opened, so the menu item has to outlive
  // the openings of the menu. It is switched on and off, not created anew.
  QAction* chapters = f.form->findChild<QAction*>(u"ChaptersMenuItem"_s);
  QVERIFY(chapters);
  QVERIFY(f.form->FileMenu->actions().contains(chapters));
  QVERIFY(!chapters->isEnabled());
  f.form->FileMenu->hide();

  std::vector<orv::test::EpubDocument> docs;
  std::string nav;
  for (const char* name : {"Arrival", "Storm", "Morning"}) {
    // Each document gets a name, a file name made from it and a page with one paragraph. The
    // matching entry in nav must link to the same file name, or the chapter would have no target.
    docs.push_back({name, std::string(name) + ".xhtml",
                    orv::test::Xhtml(name, std::string("<p>") + name + " words here.</p>")});
    nav += std::string("<li><a href=\"") + name + ".xhtml\">" + name + "</a></li>";
  }
  const QString book = f.dir.filePath(u"novel.epub"_s);
  QVERIFY(orv::test::WriteZip(book.toStdString(), orv::test::EpubEntries(docs, nav)));
  QVERIFY(f.form->OpenTextFile(book.toStdString()));
  QCOMPARE(f.form->infoPanel()->FileLabel->text(), u"novel.epub \u00b7 Arrival"_s);
  f.form->titleStrip()->FileDownButton->click();
  QVERIFY(chapters->isEnabled());
  f.form->FileMenu->hide();
  // Called directly, as the test does not open the chapters submenu itself. The entries are then
  // those of the book just opened.
  f.form->RebuildChaptersMenu();
  QStringList shown;
  for (QAction* a : f.form->chaptersMenu()->actions()) {
    shown << a->text() + (a->isChecked() ? u"*"_s : u""_s);
  }
  QCOMPARE(shown, (QStringList{u"Arrival*"_s, u"Storm"_s, u"Morning"_s}));
  f.form->chaptersMenu()->actions().value(2)->trigger();
  QCOMPARE(f.form->infoPanel()->FileLabel->text(), u"novel.epub \u00b7 Morning"_s);
  // The bar has to stand at the chapter's own start position, so the jump moved the text and not
  // just the label.
  QCOMPARE(f.form->infoPanel()->PositionScroll->value(),
           static_cast<int>(f.form->core().chapters()[2].position));
  // From the third chapter, index 2, Page Up goes to Storm at index 1, and Page Down then returns
  // to index 2.
  typeKey(f.form.get(), Qt::Key_PageUp);
  QCOMPARE(f.form->infoPanel()->FileLabel->text(), u"novel.epub \u00b7 Storm"_s);
  typeKey(f.form.get(), Qt::Key_PageDown);
  QCOMPARE(f.form->core().CurrentChapter(), 2);
}

// Supplies main() with a QApplication and runs the slots. The .moc file has to be included because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MainFormTest)
#include "test_main_form.moc"
