// The main window's parts without the window: the title strip, the reading
// area and the information panel each draw what the core's changes name, and
// a part that is gone is told nothing more.
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "shell/info_panel.h"
#include "shell/reading_area.h"
#include "shell/title_strip.h"
#include "support/scripted_dialogs.h"

using namespace orv;
using namespace orv::gui;
using namespace Qt::StringLiterals;

namespace {

// A started core in a temporary directory, with the three parts as children of a plain widget
// instead of the main window. Whatever a test sees in a part has therefore come from the core.
struct PartsFixture {
  PartsFixture() : core(dialogs, dir.path().toStdString()) {
    // The core is started before the parts are made, so they are built over a core that is already
    // running.
    core.StartUp({std::nullopt, false, false});
    host.resize(600, 400);
    strip = new TitleStrip(core, &host);
    area = new ReadingArea(core, &host);
    panel = new InformationPanel(core, &host);
  }
  // The parts go before the core they are subscribed to.
  ~PartsFixture() {
    // Deleting a child also takes it off the host's list, so the host does not delete it again. A
    // test that deletes a part itself must set its pointer to null, which makes the delete here do
    // nothing.
    delete strip;
    delete area;
    delete panel;
  }

  QTemporaryDir dir;
  orv::test::ScriptedDialogs dialogs;
  // Members are initialised in the order declared, and the core's constructor takes both the
  // directory's path and the dialogs, so those two must stay above it.
  ReaderCore core;
  QWidget host;
  TitleStrip* strip = nullptr;
  ReadingArea* area = nullptr;
  InformationPanel* panel = nullptr;
};

}  // namespace

class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void optionsReachTheirPart_data();
  void optionsReachTheirPart();
  void labelsReachThePanel();
  void aPartGoneIsToldNothing();
};

using PartCheck = std::function<bool(const PartsFixture&)>;
// Lets the function type be stored in a QVariant, which is how a test table keeps its columns and
// QFETCH reads them back.
Q_DECLARE_METATYPE(PartCheck)

void WindowPartsTest::optionsReachTheirPart_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("value");
  QTest::addColumn<PartCheck>("shown");
  // Each option's visible effect, set through the core's one apply path,
  // drawn by the part that shows it and by no call of a window.
  QTest::newRow("clock") << int(OptionKey::ShowClock) << 1 << PartCheck([](const PartsFixture& f) {
    // The host is never shown, so isVisible would be false for every child; isHidden tells the
    // label's own state.
    return !f.strip->ClockLabel->isHidden();
  });
  QTest::newRow("no clock") << int(OptionKey::ShowClock) << 0
                            << PartCheck([](const PartsFixture& f) {
                                 return f.strip->ClockLabel->isHidden();
                               });
  QTest::newRow("browser shown") << int(OptionKey::BrowseHidden) << 0
                                 << PartCheck([](const PartsFixture& f) {
                                      // The option is the negative of the button: BrowseHidden at
                                      // 0 means the browser is shown, so its button is checked.
                                      // The library row below works the same way.
                                      return f.strip->FileButton->isChecked();
                                    });
  QTest::newRow("library shown") << int(OptionKey::LibraryHidden) << 0
                                 << PartCheck([](const PartsFixture& f) {
                                      return f.strip->LibraryButton->isChecked();
                                    });
  QTest::newRow("panel locked") << int(OptionKey::AutoHidePanel) << 0
                                << PartCheck([](const PartsFixture& f) {
                                     // Negated again: with AutoHidePanel at 0 the button that
                                     // prevents hiding is checked.
                                     return f.panel->PreventAutoHideButton->isChecked();
                                   });
  QTest::newRow("three words") << int(OptionKey::PrevNext) << 1
                               << PartCheck([](const PartsFixture& f) {
                                    return !f.area->WordBefore->isHidden() &&
                                           !f.area->WordAfter->isHidden();
                                  });
  QTest::newRow("one word") << int(OptionKey::PrevNext) << 0
                            << PartCheck([](const PartsFixture& f) {
                                 return f.area->WordBefore->isHidden() &&
                                        f.area->WordAfter->isHidden();
                               });
  QTest::newRow("pointer hidden") << int(OptionKey::HideCursor) << 1
                                  << PartCheck([](const PartsFixture& f) {
                                       return f.area->cursor().shape() == Qt::BlankCursor;
                                     });
  QTest::newRow("word size") << int(OptionKey::FontSize) << 33
                             << PartCheck([](const PartsFixture& f) {
                                  // The size must reach both the word's font and the area's
                                  // layout: at 33 points Middle gives 73.
                                  return f.area->MainWord->font().pointSize() == 33 &&
                                         f.area->Middle() == 73;
                                });
  QTest::newRow("gradient colour")
      << int(OptionKey::FirstGradientColor) << 0x102030 << PartCheck([](const PartsFixture& f) {
           // One option that all three parts draw: the area starts its gradient with the colour,
           // while the strip and the panel's shader end theirs with it.
           return f.area->FromColor() == 0x102030 && f.strip->ToColor() == 0x102030 &&
                  f.panel->Shader3->ToColor() == 0x102030;
         });
}

void WindowPartsTest::optionsReachTheirPart() {
  QFETCH(int, key);
  QFETCH(int, value);
  QFETCH(PartCheck, shown);
  PartsFixture f;
  // The opposite first, so that the row's value is a change.
  f.core.ApplyOption(static_cast<OptionKey>(key), value == 0 ? 1 : value - 1);
  // The check must fail on the other value first, or a part that ignores the option could pass on
  // its default. The value before it is 1 for a row of 0, and one less otherwise: 33 is preceded
  // by 32, 1 by 0.
  QVERIFY(!shown(f));
  f.core.ApplyOption(static_cast<OptionKey>(key), value);
  // No events are processed after the change, so the part must have taken the value by the time
  // ApplyOption returns.
  QVERIFY(shown(f));
}

void WindowPartsTest::labelsReachThePanel() {
  PartsFixture f;
  // A reference to the session's own labels: the assignments below change the core's text, but
  // nothing tells the panel until Changed is called.
  ReaderLabels& labels = f.core.session().labels();
  labels.StatusLabel = "Working";
  labels.HintLabel = "A hint";
  labels.FileLabel = "book.txt";
  labels.FileLabelHint = "/books/book.txt";
  labels.SpeedLabel = "300 words/min";
  labels.TimeLabel = "12 s left";
  // The flags are bits joined into one call; together they cover the six texts compared below.
  f.core.views().Changed(kViewStatus | kViewHint | kViewFile | kViewInfo);
  QCOMPARE(f.panel->StatusLabel->text(), u"Working"_s);
  QCOMPARE(f.panel->HintLabel->text(), u"A hint"_s);
  QCOMPARE(f.panel->FileLabel->text(), u"book.txt"_s);
  // The full path goes to the label's status tip, while its text keeps the short name.
  QCOMPARE(f.panel->FileLabel->statusTip(), u"/books/book.txt"_s);
  QCOMPARE(f.panel->SpeedLabel->text(), u"300 words/min"_s);
  QCOMPARE(f.panel->TimeLabel->text(), u"12 s left"_s);
  // A change the panel does not draw leaves its labels alone.
  labels.StatusLabel = "Changed behind its back";
  f.core.views().Changed(kViewWords);
  QCOMPARE(f.panel->StatusLabel->text(), u"Working"_s);
  // Written straight into the widget, so that the comparison below passes only if kViewTables
  // makes the panel write the table's name again.
  f.panel->CodingLabel->setText(u"stale"_s);
  f.core.views().Changed(kViewTables);
  QCOMPARE(f.panel->CodingLabel->text(), UiText(f.core.CurrentTableName()));
}

void WindowPartsTest::aPartGoneIsToldNothing() {
  PartsFixture f;
  // Each pointer is cleared after its delete because the fixture's destructor deletes all three
  // again.
  delete f.panel;
  f.panel = nullptr;
  delete f.area;
  f.area = nullptr;
  delete f.strip;
  f.strip = nullptr;
  // A part still subscribed would be called here after its end (the
  // sanitizer build reports it).
  f.core.views().Changed(kViewAll);
  // The second way to reach a part, through an option the strip used to draw. There is nothing to
  // compare afterwards: the test passes by getting through both calls.
  f.core.ApplyOption(OptionKey::ShowClock, 1);
}

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowPartsTest)
#include "test_window_parts.moc"
