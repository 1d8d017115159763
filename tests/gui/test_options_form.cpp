// The options window: showing and hiding it, the page switching, the speed
// bar, the delimiter editor, the numeric edits, the full-screen switch, Load
// settings and Save settings, the rest reminder and the slow-down wave on the
// hand-moved clock, and every caption fitting its page.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "common/reader_settings.h"
#include "engine/rest_timers.h"
#include "gui_test_support.h"
#include "localization/window_localizer.h"
#include "options/gap_check_box.h"
#include "options/options_form.h"
#include "settings/option_keys.h"
#include "widgets/shader.h"
#include "widgets/wader.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

const char* const kGroups[] = {"SpeedGroup", "InterfaceGroup", "AppearanceGroup",
                               "DelimGroup", "RuleGroup",      "CodingGroup",
                               "SoundGroup", "SynchGroup",     "ServiceGroup"};

// The one group that is visible, -1 when not exactly one is.
int visiblePage(const TOptionsForm& w) {
  int shown = -1;
  for (int i = 0; i < TOptionsForm::kPageCount; ++i) {
    if (!named<QGroupBox>(&w, QString::fromLatin1(kGroups[i]))->isHidden()) {
      if (shown >= 0) return -1;
      shown = i;
    }
  }
  return shown;
}

QPoint rowCentre(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// Cyrillic letters in code page 1251 (the rest is ASCII).
QByteArray windows1251(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    out += u >= 0x410 && u <= 0x44F ? static_cast<char>(0xC0 + (u - 0x410)) : static_cast<char>(u);
  }
  return out;
}

struct Options {
  explicit Options(const QByteArray& ini = "[OPTIONS]\r\n") {
    f.writeFile(u"ov.ini"_s, ini);
    f.form->StartUp();
    w = f.form->optionsForm();
  }
  template <typename T>
  T* at(const char* name) {
    return named<T>(w, QString::fromLatin1(name));
  }
  FormFixture f;
  TOptionsForm* w = nullptr;
};

}  // namespace

class OptionsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void showingAndHiding();
  void pagesMadeOnFirstShowTakeTheLanguageAlone();
  void pageSwitching();
  void speedScrollAndItsText_data();
  void speedScrollAndItsText();
  void clickAndLoadHaveTheSameEffect();
  void characterTables();
  void delimiterEditor();
  void delimiterEditorOnAnEmptyList();
  void numericEditsTakeDigitsOnly();
  void numberFieldsEditAsAnyField_data();
  void numberFieldsEditAsAnyField();
  void gapEditsFollowANewCaption();
  void fullScreenSwitchAndHeightClamp();
  void fontAndColours();
  void loadAndSaveSettings();
  void settingsWrittenAtExitOnlyAfterTheStartUp();
  void synchPageKeepsItsListAndMerges();
  void restReminderAfterAMinuteOfReading();
  void slowDownWave();
  void everyCaptionFitsItsPage_data();
  void everyCaptionFitsItsPage();
};

void OptionsFormTest::showingAndHiding() {
  Options o;
  TMainForm& main = *o.f.form;
  QVERIFY(!o.w->isVisible());
  QCOMPARE(o.w->windowTitle(), u"Options"_s);
  QCOMPARE(o.w->size(), QSize(486, 300));
  typeKey(&main, Qt::Key_F12);
  QVERIFY(o.w->isVisible());
  // Escape in any control hides it, and so does F12.
  o.at<QLineEdit>("SlowDownAmountEdit")->setFocus();
  typeKey(QApplication::focusWidget() ? QApplication::focusWidget() : o.w, Qt::Key_Escape);
  QVERIFY(!o.w->isVisible());
  named<QToolButton>(&main, u"OptionsButton"_s)->click();
  QVERIFY(o.w->isVisible());
  typeKey(o.w, Qt::Key_F12);
  QVERIFY(!o.w->isVisible());
  // The middle button over the word shows it; F8 on the Sound page.
  mouse(named<QLabel>(&main, u"MainWord"_s), QEvent::MouseButtonPress, QPoint(5, 5),
        Qt::MiddleButton, Qt::MiddleButton);
  QVERIFY(o.w->isVisible());
  o.w->hide();
  typeKey(&main, Qt::Key_F8);
  QVERIFY(o.w->isVisible());
  QCOMPARE(visiblePage(*o.w), int(TOptionsForm::kSound));
  // The status bar shows the long hint of the control under the pointer.
  QStatusTipEvent tip(u"Main speed multiplier"_s);
  QApplication::sendEvent(o.at<QScrollBar>("SpeedScroll"), &tip);
  QCOMPARE(o.at<QStatusBar>("StatusBar")->currentMessage(), u"Main speed multiplier"_s);
  // A click on the word hides it.
  main.MainWordClick();
  QVERIFY(!o.w->isVisible());
}

void OptionsFormTest::pagesMadeOnFirstShowTakeTheLanguageAlone() {
  FormFixture f;
  f.writeFile(u"text.txt"_s, "one two three four five six seven eight nine ten");
  f.writeFile(u"orvandelle_RU.lng"_s,
              "[OptionsForm]\r\nSaveOptionsCheck.Caption=Keep them\r\n"
              "[MainForm]\r\nStatusLabel.Caption=Not now\r\n");
  f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\nSaveOptions=0\r\n[LOCALE]\r\nLocaleID=1049\r\n");
  auto form = f.makeForm();
  form->StartUp();
  TOptionsForm& w = *form->optionsForm(false);
  QVERIFY(!w.pagesBuilt());
  QVERIFY(!w.findChild<QCheckBox*>(u"SaveOptionsCheck"_s));
  QVERIFY(form->OpenTextFile(f.dir.filePath(u"text.txt"_s).toStdString()));
  form->StartButtonClick();
  const QString status = form->infoPanel()->StatusLabel->text();
  form->setFocus();
  typeKey(form.get(), Qt::Key_F12);
  QVERIFY(w.isVisible());
  auto* save = named<QCheckBox>(&w, u"SaveOptionsCheck"_s);
  QCOMPARE(save->text(), u"Keep them"_s);
  QVERIFY(!save->isChecked());  // the state, after the language
  QCOMPARE(visiblePage(w), int(TOptionsForm::kSpeed));
  // Nothing of the main window is translated again while it reads.
  QCOMPARE(form->infoPanel()->StatusLabel->text(), status);
  QVERIFY(form->reading());
  form->PauseButtonClick();
}

void OptionsFormTest::characterTables() {
  FormFixture f;
  for (const char* name : {"Latin1.data", "Russian.data"}) {
    const QString from = QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name);
    QVERIFY2(QFile::copy(from, f.dir.filePath(QString::fromLatin1(name))), name);
  }
  f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\nLanguage=Russian.data\r\n");
  f.form->StartUp();
  TOptionsForm& w = *f.form->optionsForm();
  auto* languages = named<QComboBox>(&w, u"LanguageCombo"_s);
  auto* tables = named<QListWidget>(&w, u"CodingList"_s);
  TMainForm& main = *f.form;
  // The language the settings name.
  QCOMPARE(languages->count(), 2);
  QCOMPARE(languages->currentIndex(), 1);
  QCOMPARE(tables->count(), 6);  // three of the file's, OEM, Windows, UTF-8
  QCOMPARE(tables->item(0)->text(), u"KOI8-R"_s);
  QCOMPARE(main.infoPanel()->CodingLabel->text(), u"KOI8-R"_s);

  // An English text under the Russian tables: the Latin tables are a choice away.
  languages->setCurrentIndex(0);
  emit languages->activated(0);
  QCOMPARE(main.core().settings.Language, "Latin1.data");
  QCOMPARE(tables->item(0)->text(), u"ISO-8859-1"_s);
  tables->setCurrentRow(4);
  QCOMPARE(main.infoPanel()->CodingLabel->text(), u"Windows codepage (Latin1.data)"_s);
  tables->setCurrentRow(5);
  QCOMPARE(main.infoPanel()->CodingLabel->text(), u"UTF-8"_s);
  // Ctrl+Tab in the main window moves the list's selection too.
  typeKey(&main, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(tables->currentRow(), 0);

  // Detect current (F5) picks the table of the open text again.
  languages->setCurrentIndex(1);
  emit languages->activated(1);
  // A Russian text in the Windows code page.
  const QByteArray russian = windows1251(
      u"Мороз и солнце; день чудесный! Еще ты дремлешь, друг прелестный, пора, "
      u"красавица, проснись: открой сомкнуты негой взоры навстречу северной "
      u"Авроры, звездою севера явись!"_s);
  QVERIFY(main.OpenTextFile(f.writeFile(u"ru.txt"_s, russian)));
  tables->setCurrentRow(0);
  QCOMPARE(main.infoPanel()->CodingLabel->text(), u"KOI8-R"_s);
  typeKey(&main, Qt::Key_F5);
  QCOMPARE(main.infoPanel()->CodingLabel->text(), u"Windows codepage (Russian.data)"_s);
  QCOMPARE(tables->currentRow(), 4);

  // A typed symbol is its byte in the language's Windows code page (1251).
  auto* symbol = named<QLineEdit>(&w, u"DelimSymbolEdit"_s);
  QKeyEvent zhe(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x436)));
  QApplication::sendEvent(symbol, &zhe);
  QCOMPARE(named<QLineEdit>(&w, u"DelimCodeEdit"_s)->text(), u"0xFFFFFFE6"_s);
  QCOMPARE(symbol->text(), QString(QChar(0x436)));

  // Exactness: 1..99 with the spin buttons; the switch enables its controls.
  auto* exactness = named<QLineEdit>(&w, u"DetectionExactnessEdit"_s);
  auto* up = named<QToolButton>(&w, u"DetectionExactnessSpinUp"_s);
  auto* down = named<QToolButton>(&w, u"DetectionExactnessSpinDown"_s);
  QCOMPARE(exactness->text(), u"10"_s);
  up->click();
  QCOMPARE(main.core().settings.DetectionExactness, 11);
  QCOMPARE(exactness->text(), u"11"_s);
  main.core().ApplyOption(OptionKey::DetectionExactness, 99);
  up->click();
  QCOMPARE(main.core().settings.DetectionExactness, 99);
  main.core().ApplyOption(OptionKey::DetectionExactness, 1);
  down->click();
  QCOMPARE(exactness->text(), u"1"_s);
  named<QCheckBox>(&w, u"TableAutodetectCheck"_s)->click();
  QVERIFY(!main.core().settings.DetectTable);
  QVERIFY(!named<QCheckBox>(&w, u"DontCorrectCheck"_s)->isEnabled());
  QVERIFY(!exactness->isEnabled());
}

void OptionsFormTest::pageSwitching() {
  Options o;
  o.w->ShowWindow();
  auto* list = o.at<QListWidget>("OptionsList");
  auto* marker = o.at<QWidget>("Shape1");
  QCOMPARE(list->count(), 9);
  QCOMPARE(list->item(5)->text(), u"  Char Tables"_s);
  QCOMPARE(visiblePage(*o.w), 0);
  QCOMPARE(marker->y(), 58);
  QCOMPARE(o.at<QGroupBox>("RuleGroup")->title(), u"  Punctual rules  "_s);

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 4));
  QCOMPARE(visiblePage(*o.w), 4);
  QCOMPARE(marker->y(), 58 + 22 * 4);
  // Any button pressed on the list switches.
  mouse(list->viewport(), QEvent::MouseButtonPress, rowCentre(list, 2), Qt::RightButton,
        Qt::RightButton);
  QCOMPARE(visiblePage(*o.w), 2);
  mouse(list->viewport(), QEvent::MouseButtonRelease, rowCentre(list, 2), Qt::RightButton, {});
  // A move without the left button only notes the entry.
  mouse(list->viewport(), QEvent::MouseMove, rowCentre(list, 7), Qt::NoButton, {});
  QCOMPARE(visiblePage(*o.w), 2);

  // Dragging from "  Speed" down to "  Service" shows each page in turn.
  mouse(list->viewport(), QEvent::MouseButtonPress, rowCentre(list, 0), Qt::LeftButton,
        Qt::LeftButton);
  QCOMPARE(visiblePage(*o.w), 0);
  for (int row = 1; row < 9; ++row) {
    mouse(list->viewport(), QEvent::MouseMove, rowCentre(list, row), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(visiblePage(*o.w), row);
    QCOMPARE(marker->y(), 58 + 22 * row);
  }
  mouse(list->viewport(), QEvent::MouseButtonRelease, rowCentre(list, 8), Qt::LeftButton, {});
  QCOMPARE(list->currentRow(), 8);

  // The switch shows the selected rule's description afresh.
  o.w->SwitchPage(TOptionsForm::kRules);
  QCOMPARE(o.at<QLabel>("RuleNameLabel")->text(), u"HYPHENS"_s);
  QVERIFY(o.at<QLabel>("RuleDescriptionLabel")->text().contains(u"hyphens"_s));
}

void OptionsFormTest::speedScrollAndItsText_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("multiplier");
  QTest::addColumn<QString>("text");
  QTest::newRow("slowest") << 25 << 25 << u"0.1"_s;
  QTest::newRow("half") << 125 << 125 << u"0.5"_s;
  QTest::newRow("fastest") << 1000 << 1000 << u"4"_s;
  QTest::newRow("below the range") << 3 << 25 << u"0.1"_s;
  QTest::newRow("odd step") << 333 << 333 << u"1.332"_s;
}

void OptionsFormTest::speedScrollAndItsText() {
  QFETCH(int, position);
  QFETCH(int, multiplier);
  QFETCH(QString, text);
  Options o;
  auto* bar = o.at<QScrollBar>("SpeedScroll");
  auto* edit = o.at<QLineEdit>("SpeedEdit");
  QCOMPARE(edit->text(), u"1"_s);
  bar->setValue(position);
  QCOMPARE(o.f.form->core().settings.SpeedMultiplier, multiplier);
  QCOMPARE(edit->text(), text);
  // "Reset to 1" goes back to 250 through the bar.
  o.at<QToolButton>("ResetMultiplierButton")->click();
  QCOMPARE(o.f.form->core().settings.SpeedMultiplier, 250);
  QCOMPARE(edit->text(), u"1"_s);
  // The main window's keys move the same bar.
  typeKey(o.f.form.get(), Qt::Key_Up);
  QCOMPARE(bar->value(), 260);
  QCOMPARE(edit->text(), u"1.04"_s);
}

void OptionsFormTest::clickAndLoadHaveTheSameEffect() {
  // A click on the check box ...
  Options clicked;
  clicked.at<QCheckBox>("PrevNextCheck")->click();
  clicked.at<QCheckBox>("ShowClockCheck")->click();
  clicked.at<QCheckBox>("HideCursorCheck")->click();
  // ... and a file read at start-up.
  Options loaded("[OPTIONS]\r\nPrevNext=1\r\nShowClock=1\r\nHideCursor=1\r\n");
  for (Options* o : {&clicked, &loaded}) {
    TMainForm& main = *o->f.form;
    QVERIFY(o->at<QCheckBox>("PrevNextCheck")->isChecked());
    QVERIFY(!named<QLabel>(&main, u"WordBefore"_s)->isHidden());
    QVERIFY(main.ThreeWordsMenuItem->isChecked());
    QVERIFY(!main.titleStrip()->ClockLabel->isHidden());
    QVERIFY(main.ShowClockMenuItem->isChecked());
    QCOMPARE(main.readingArea()->cursor().shape(), Qt::BlankCursor);
  }
  // "Show hints" switches the hints of both windows.
  QCOMPARE(loaded.at<QScrollBar>("SpeedScroll")->toolTip(), u"Main speed multiplier"_s);
  loaded.at<QCheckBox>("ShowHintCheck")->click();
  QVERIFY(loaded.at<QScrollBar>("SpeedScroll")->toolTip().isEmpty());
  QVERIFY(loaded.f.form->titleStrip()->OptionsButton->toolTip().isEmpty());
  QCOMPARE(loaded.at<QScrollBar>("SpeedScroll")->statusTip(), u"Main speed multiplier"_s);
  loaded.at<QCheckBox>("ShowHintCheck")->click();
  QCOMPARE(loaded.f.form->titleStrip()->OptionsButton->toolTip(), u"Show properties (key [F12])"_s);
  // The menu items flip the check boxes.
  loaded.f.form->ThreeWordsMenuItem->trigger();
  QVERIFY(!loaded.at<QCheckBox>("PrevNextCheck")->isChecked());
  // The pin of the information panel and "Lock info panel" are one switch:
  // the box is ticked while the panel is pinned open.
  QVERIFY(loaded.f.form->core().settings.AutoHidePanel);
  QVERIFY(!loaded.at<QCheckBox>("AutoHidePanelCheck")->isChecked());
  loaded.f.form->infoPanel()->PreventAutoHideButton->click();
  QVERIFY(!loaded.f.form->core().settings.AutoHidePanel);
  QVERIFY(loaded.at<QCheckBox>("AutoHidePanelCheck")->isChecked());
  loaded.at<QCheckBox>("AutoHidePanelCheck")->click();
  QVERIFY(loaded.f.form->core().settings.AutoHidePanel);
  QVERIFY(!loaded.f.form->infoPanel()->PreventAutoHideButton->isChecked());
  // The rule switch acts on the selected rule.
  loaded.at<QListWidget>("RulesList")->setCurrentRow(3);
  loaded.at<QCheckBox>("RuleEnabledCheck")->click();
  QVERIFY(!loaded.f.form->core().rules[kHtmlTags].enabled);
  QVERIFY(loaded.f.form->core().rules[kHyphens].enabled);
}

void OptionsFormTest::delimiterEditor() {
  Options o;
  auto* list = o.at<QListWidget>("DelimList");
  auto* name = o.at<QLineEdit>("DelimNameEdit");
  auto* symbol = o.at<QLineEdit>("DelimSymbolEdit");
  auto* code = o.at<QLineEdit>("DelimCodeEdit");
  auto* delay = o.at<QLineEdit>("DelimDelayEdit");
  DelimiterList& delimiters = o.f.form->core().delimiters();
  QCOMPARE(list->count(), 9);
  list->setCurrentRow(0);
  QCOMPARE(name->text(), u"TAB"_s);
  QCOMPARE(code->text(), u"0x09"_s);

  // The code field reads as it is typed; other characters are refused.
  code->clear();
  typeKeys(code, u"0g"_s);
  QCOMPARE(code->text(), u"0"_s);
  typeKeys(code, u"x41"_s);
  QCOMPARE(symbol->text(), u"A"_s);
  typeKeys(code, u"1"_s);  // four typed characters at most
  QCOMPARE(code->text(), u"0x41"_s);
  code->clear();
  typeKeys(code, u"0x"_s);
  QCOMPARE(symbol->text(), QString());
  // A typed symbol shows its code as a signed byte; nothing is stored yet.
  QKeyEvent acute(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xE9)));
  QApplication::sendEvent(symbol, &acute);
  QCOMPARE(code->text(), u"0xFFFFFFE9"_s);
  QCOMPARE(delimiters[0].code, 9);

  // Enter in an edit saves.
  name->setText(u"ACUTE"_s);
  delay->setText(u"70"_s);
  typeKey(delay, Qt::Key_Return);
  QCOMPARE(delimiters[0].name, "ACUTE");
  QCOMPARE(delimiters[0].code, -23);
  QCOMPARE(static_cast<unsigned char>(delimiters[0].symbol), 0xE9);
  QCOMPARE(delimiters[0].delay, 70);
  QCOMPARE(list->item(0)->text(), u"ACUTE"_s);

  // An empty delay: the conversion error, name and code stored, the delay
  // and the row kept.
  name->setText(u"OTHER"_s);
  code->setText(u"44"_s);
  delay->clear();
  o.at<QPushButton>("SaveDelimButton")->click();
  QCOMPARE(o.f.dialogs.messages.back().text, "'' is not a valid integer value");
  QCOMPARE(delimiters[0].name, "OTHER");
  QCOMPARE(delimiters[0].code, 44);
  QCOMPARE(delimiters[0].delay, 70);
  QCOMPARE(list->item(0)->text(), u"ACUTE"_s);

  // Del of the first entry leaves none selected, and Save then does nothing.
  o.at<QPushButton>("DelDelimButton")->click();
  QCOMPARE(list->count(), 8);
  QCOMPARE(delimiters.size(), 8u);
  QVERIFY(list->selectedItems().isEmpty());
  QCOMPARE(name->text(), u"OTHER"_s);  // the edits are not cleared
  delay->setText(u"5"_s);
  o.at<QPushButton>("SaveDelimButton")->click();
  QCOMPARE(delimiters[0].name, "ENTER");
  // Delete in the list deletes; the entry before is selected.
  list->setCurrentRow(3);
  typeKey(list, Qt::Key_Delete);
  QCOMPARE(list->count(), 7);
  QCOMPARE(list->currentRow(), 2);
  // New appends "NEW" with code 0 and 100 ms and clears only the symbol.
  o.at<QPushButton>("NewDelimButton")->click();
  QCOMPARE(list->count(), 8);
  QCOMPARE(list->currentRow(), 7);
  QCOMPARE(delimiters.back().name, "NEW");
  QCOMPARE(delimiters.back().delay, 100);
  QCOMPARE(symbol->text(), QString());
}

void OptionsFormTest::delimiterEditorOnAnEmptyList() {
  // A file with one delimiter keeps exactly that one.
  Options o("[DELIMITER]\r\nPLUS\r\n0x2B\r\n30\r\n");
  auto* list = o.at<QListWidget>("DelimList");
  DelimiterList& delimiters = o.f.form->core().delimiters();
  QCOMPARE(list->count(), 1);
  list->setCurrentRow(0);
  o.at<QPushButton>("DelDelimButton")->click();
  QCOMPARE(list->count(), 0);

  // Typing "+" into the symbol field makes "NEW" first; its code stays 0.
  typeKeys(o.at<QLineEdit>("DelimSymbolEdit"), u"+"_s);
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->currentRow(), 0);
  QCOMPARE(o.at<QLineEdit>("DelimCodeEdit")->text(), u"0x2B"_s);
  QCOMPARE(delimiters[0].code, 0);

  // Save with an empty list makes "NEW" and saves the fields into it.
  o.at<QPushButton>("DelDelimButton")->click();
  QCOMPARE(list->count(), 0);
  o.at<QLineEdit>("DelimNameEdit")->setText(u"PLUS"_s);
  o.at<QLineEdit>("DelimDelayEdit")->setText(u"40"_s);
  o.at<QPushButton>("SaveDelimButton")->click();
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), u"PLUS"_s);
  QCOMPARE(delimiters[0].code, 0x2B);
  QCOMPARE(delimiters[0].delay, 40);
}

void OptionsFormTest::numericEditsTakeDigitsOnly() {
  Options o;
  o.at<QCheckBox>("SlowDownCheck")->click();
  auto* period = o.at<QLineEdit>("SlowDownPeriodEdit");
  QVERIFY(period->isEnabled());
  QCOMPARE(period->text(), u"20"_s);
  typeKeys(period, u"a-5"_s);
  QCOMPARE(period->text(), u"205"_s);
  QCOMPARE(o.f.form->core().settings.SlowDownPeriod, 205);
  period->selectAll();
  typeKey(period, Qt::Key_Delete);
  QCOMPARE(period->text(), QString());
  QCOMPARE(o.f.dialogs.messages.back().text, "'' is not a valid integer value");
  QCOMPARE(o.f.form->core().settings.SlowDownPeriod, 205);
  // The reminder's edit sets the interval of its timer.
  auto* remind = o.at<QLineEdit>("RemindRestEdit");
  remind->selectAll();
  typeKey(remind, Qt::Key_Delete);
  typeKeys(remind, u"7"_s);
  QCOMPARE(o.f.form->core().settings.RemindPeriod, 7);
  QCOMPARE(o.w->restTimers().reminderInterval(), 7 * 60000);
  QCOMPARE(remind->maxLength(), 3);
  QCOMPARE(period->maxLength(), 4);
}

// The keys as X11 sends them: Backspace with the text "\b", Delete with
// "\x7f", Ctrl+A with "\x01", Ctrl+V with "\x16".
void OptionsFormTest::numberFieldsEditAsAnyField_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("keys");  // "<" Backspace, "|" Delete, "^" Home, "*" Ctrl+A, "#" Ctrl+V
  QTest::addColumn<QString>("after");
  for (const char* field :
       {"DelimDelayEdit", "SlowDownAmountEdit", "SlowDownPeriodEdit", "RemindRestEdit"}) {
    const QString f = QString::fromLatin1(field);
    QTest::addRow("%s: select all, type", field) << f << u"120"_s << u"*30"_s << u"30"_s;
    QTest::addRow("%s: Backspace", field) << f << u"120"_s << u"<"_s << u"12"_s;
    QTest::addRow("%s: Home, Delete", field) << f << u"120"_s << u"^|"_s << u"20"_s;
    QTest::addRow("%s: letters refused", field) << f << u"12"_s << u"a-."_s << u"12"_s;
    QTest::addRow("%s: paste refused", field) << f << u"12"_s << u"*#"_s << u"12"_s;
  }
  const QString code = u"DelimCodeEdit"_s;
  QTest::newRow("code: select all, type") << code << u"0x41"_s << u"*0x42"_s << u"0x42"_s;
  QTest::newRow("code: Backspace") << code << u"0x41"_s << u"<"_s << u"0x4"_s;
  QTest::newRow("code: Home, Delete") << code << u"0x41"_s << u"^|"_s << u"x41"_s;
  QTest::newRow("code: other letters refused") << code << u"0x4"_s << u"g"_s << u"0x4"_s;
}

void OptionsFormTest::numberFieldsEditAsAnyField() {
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, keys);
  QFETCH(QString, after);
  Options o;
  o.at<QCheckBox>("SlowDownCheck")->click();
  o.at<QListWidget>("DelimList")->setCurrentRow(0);
  QGuiApplication::clipboard()->setText(u"7x"_s);
  auto* edit = o.at<QLineEdit>(qPrintable(field));
  QVERIFY(edit->isEnabled());
  edit->setText(before);
  for (const QChar c : keys) {
    struct Press {
      int key;
      Qt::KeyboardModifiers modifiers;
      QString text;
    } p{c.unicode(), Qt::NoModifier, QString(c)};
    if (c == u'<') p = {Qt::Key_Backspace, Qt::NoModifier, u"\b"_s};
    if (c == u'|') p = {Qt::Key_Delete, Qt::NoModifier, u"\x7f"_s};
    if (c == u'^') p = {Qt::Key_Home, Qt::NoModifier, QString()};
    if (c == u'*') p = {Qt::Key_A, Qt::ControlModifier, u"\x01"_s};
    if (c == u'#') p = {Qt::Key_V, Qt::ControlModifier, u"\x16"_s};
    if (c.isLetter()) p.key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers, p.text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, p.key, p.modifiers, p.text);
    QApplication::sendEvent(edit, &release);
  }
  QCOMPARE(edit->text(), after);
}

void OptionsFormTest::fullScreenSwitchAndHeightClamp() {
  Options o;
  TMainForm& main = *o.f.form;
  auto* check = o.at<QCheckBox>("StayOnTopCheck");
  check->click();
  QVERIFY(main.core().settings.FullScreen);
  QVERIFY(main.titleStrip()->MaximizeButton->isChecked());
  QVERIFY(o.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The maximize button flips the check box.
  main.titleStrip()->MaximizeButton->click();
  QVERIFY(!check->isChecked());
  QVERIFY(!o.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // Back from full screen the window stands where it stood.
  main.show();
  main.setGeometry(40, 50, 620, 410);
  check->click();
  QVERIFY(main.core().settings.FullScreen);
  check->click();
  QCOMPARE(main.geometry(), QRect(40, 50, 620, 410));

  // A stored height above the desktop less 50 pixels comes back as exactly that.
  const int desktop = main.screen()->geometry().height();
  check->click();
  main.core().SetWindowGeometry(10, 10, 700, desktop + 300);
  check->click();
  QVERIFY(!main.core().settings.FullScreen);
  QCOMPARE(main.height(), desktop - 50);
}

void OptionsFormTest::fontAndColours() {
  Options o;
  TMainForm& main = *o.f.form;
  QFont asked;
  o.w->host().chooseFont = [&](const QFont& preset) -> std::optional<QFont> {
    asked = preset;
    return QFont(u"DejaVu Sans"_s, 120);
  };
  std::vector<QColor> presets;
  QColor answer;
  o.w->host().chooseColor = [&](const QColor& preset) -> std::optional<QColor> {
    presets.push_back(preset);
    return answer;
  };
  o.at<QPushButton>("FontButton")->click();
  QCOMPARE(asked.family(), u"Verdana"_s);
  QCOMPARE(asked.pointSize(), 21);
  // The dialog's sizes end at 90 points; the word is placed for its size.
  QCOMPARE(main.core().settings.FontName, "DejaVu Sans");
  QCOMPARE(main.core().settings.FontSize, 90);
  QCOMPARE(main.readingArea()->MainWord->height(), 130);
  QCOMPARE(main.readingArea()->MainWord->font().pointSize(), 90);
  QCOMPARE(o.at<QLabel>("Label13")->text(), u"DejaVu Sans, 90"_s);
  QCOMPARE(o.at<QLabel>("Label13")->font().pointSize(), 10);

  answer = QColor(10, 20, 30);
  o.at<QPushButton>("Gradient1Button")->click();
  QCOMPARE(main.core().settings.FirstGradientColor, 10 | 20 << 8 | 30 << 16);
  QCOMPARE(o.at<QLabel>("Sample1Label")->palette().color(QPalette::Window), answer);
  // The reading panel starts from it, the title strip and the panel's strip end in it.
  QCOMPARE(main.readingArea()->FromColor(), 10 | 20 << 8 | 30 << 16);
  QCOMPARE(main.titleStrip()->ToColor(), 10 | 20 << 8 | 30 << 16);
  QCOMPARE(main.infoPanel()->Shader3->ToColor(), 10 | 20 << 8 | 30 << 16);
  answer = QColor(200, 210, 220);
  o.at<QPushButton>("Gradient2Button")->click();
  QCOMPARE(main.core().settings.SecondGradientColor, 200 | 210 << 8 | 220 << 16);
  QCOMPARE(main.readingArea()->MainWord->palette().color(QPalette::Window), answer);
  QCOMPARE(o.at<QLabel>("Sample2Label")->palette().color(QPalette::Window), answer);
  QCOMPARE(main.readingArea()->ToColor(), 200 | 210 << 8 | 220 << 16);
  QCOMPARE(main.titleStrip()->FromColor(), 200 | 210 << 8 | 220 << 16);
  // Each gradient button starts from the library panel's gradient: the
  // first from the second colour, the second from the first.
  QCOMPARE(presets.size(), std::size_t(2));
  QCOMPARE(presets[0], QColor(0xF3, 0xF3, 0xF5));  // 16118771, the second colour's default
  QCOMPARE(presets[1], QColor(10, 20, 30));
  answer = QColor(1, 2, 3);
  o.at<QPushButton>("ColorButton")->click();
  QCOMPARE(main.readingArea()->MainWord->palette().color(QPalette::WindowText), answer);
  answer = QColor(90, 80, 70);
  o.at<QPushButton>("OptionsWindowColorButton")->click();
  QCOMPARE(o.w->palette().color(QPalette::Window), answer);
  // Cancel changes nothing.
  o.w->host().chooseColor = [](const QColor&) -> std::optional<QColor> { return std::nullopt; };
  o.at<QPushButton>("ColorButton")->click();
  QCOMPARE(main.core().settings.FontColor, 1 | 2 << 8 | 3 << 16);
}

void OptionsFormTest::loadAndSaveSettings() {
  Options o;
  TMainForm& main = *o.f.form;
  const std::string other = o.f.writeFile(
      u"other.ini"_s,
      "[OPTIONS]\r\nPrevNext=1\r\nFontSize=30\r\n[DELIMITER]\r\nDASH\r\n0x2D\r\n50\r\n");
  o.w->ShowPage(TOptionsForm::kService);
  const int layouts = main.layoutCount();
  o.f.dialogs.files.push_back(other);
  o.at<QPushButton>("LoadOptionsButton")->click();
  QCOMPARE(o.f.dialogs.fileDialogs.back().caption, "Load options from file");
  auto* list = o.at<QListWidget>("DelimList");
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), u"DASH"_s);
  QVERIFY(o.at<QCheckBox>("PrevNextCheck")->isChecked());
  QCOMPARE(o.at<QLabel>("Label13")->text(), u"Verdana, 30"_s);
  QCOMPARE(visiblePage(*o.w), int(TOptionsForm::kService));
  // One load, one layout of the main window.
  QCOMPARE(main.layoutCount() - layouts, 1);
  QVERIFY(o.f.dialogs.messages.empty());

  // "Save settings ..." with saving off writes nothing.
  o.at<QCheckBox>("SaveOptionsCheck")->click();
  QVERIFY(!main.core().settings.SaveOptions);
  const QString target = o.f.dir.filePath(u"saved.ini"_s);
  o.f.dialogs.saveFiles.push_back(target.toStdString());
  o.at<QPushButton>("SaveOptionsButton")->click();
  QCOMPARE(o.f.dialogs.fileDialogs.back().kind, "save");
  QCOMPARE(o.f.dialogs.fileDialogs.back().caption, "Save options to file");
  QVERIFY(!QFile::exists(target));
  o.at<QCheckBox>("SaveOptionsCheck")->click();
  o.f.dialogs.saveFiles.push_back(target.toStdString());
  o.at<QPushButton>("SaveOptionsButton")->click();
  QFile saved(target);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains("\r\nDASH\r\n0x2D\r\n50\r\n"));
}

// The window's end writes the settings (when saving is on), but one dropped
// before its start-up read them has nothing to write: the user's file stays.
void OptionsFormTest::settingsWrittenAtExitOnlyAfterTheStartUp() {
  FormFixture f;
  const QByteArray file = "[OPTIONS]\r\nMinLength=7\r\n";
  f.writeFile(u"ov.ini"_s, file);
  auto readBack = [&f] {
    QFile in(f.dir.filePath(u"ov.ini"_s));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  };
  f.form.reset();
  QCOMPARE(readBack(), file);
  f.form = f.makeForm();
  f.form->StartUp();
  f.form.reset();
  QVERIFY(readBack().contains("\r\nMinLength=7\r\n"));
  QVERIFY(readBack().contains("\r\n[BOOKS]\r\n"));
}

// The Synch page: its list lives in the settings file, "Synchronize" merges
// the history with the listed files and says so, and a load brings the
// loaded file's list.
void OptionsFormTest::synchPageKeepsItsListAndMerges() {
  Options o;
  o.w->ShowPage(TOptionsForm::kSynch);
  auto* list = o.at<QListWidget>("FileList");
  auto* sync = o.at<QPushButton>("SynchronizeButton");
  QVERIFY(sync->isEnabled() && o.at<QPushButton>("AddFileButton")->isEnabled());
  const std::string laptop = o.f.writeFile(u"laptop.ini"_s, "[OPTIONS]\r\n");
  const std::string phone = o.f.writeFile(u"phone.ini"_s, "[OPTIONS]\r\n");
  for (const std::string& f : {laptop, phone}) {
    o.f.dialogs.files.push_back(f);
    o.at<QPushButton>("AddFileButton")->click();
  }
  QCOMPARE(o.f.dialogs.fileDialogs.back().caption, "Add file with history items");
  QCOMPARE(list->count(), 2);
  list->setCurrentRow(0);
  o.at<QPushButton>("DelFileButton")->click();
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QString::fromStdString(phone));
  o.at<QCheckBox>("SyncAutoCheck")->click();
  QVERIFY(o.f.form->core().settings.SyncAuto);

  sync->click();
  QCOMPARE(o.f.dialogs.messages.back().text,
           "               Synchroniztion done.         \n2 files processed and 0 files "
           "updated.");
  QVERIFY(o.f.form->core().WriteSettingsFile());
  QFile saved(o.f.dir.filePath(u"ov.ini"_s));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  QVERIFY(bytes.contains("\r\nSyncAuto=1\r\n"));
  QVERIFY(bytes.contains("[SYNCHRONIZATION]\r\n" + QByteArray::fromStdString(phone) + "\r\n"));

  o.w->ShowPage(TOptionsForm::kService);
  o.f.dialogs.files.push_back(laptop);
  o.at<QPushButton>("LoadOptionsButton")->click();
  QCOMPARE(list->count(), 0);
}

void OptionsFormTest::restReminderAfterAMinuteOfReading() {
  Options o("[OPTIONS]\r\nRemindRest=1\r\nRemindPeriod=1\r\n");
  TMainForm& main = *o.f.form;
  QCOMPARE(o.at<QLineEdit>("RemindRestEdit")->text(), u"1"_s);
  QByteArray words;
  for (int i = 0; i < 2000; ++i) words += "word ";
  QVERIFY(main.OpenTextFile(o.f.writeFile(u"long.txt"_s, words)));
  RestTimers& timers = o.w->restTimers();
  QVERIFY(!timers.reminderRunning());  // only a start switches it on

  main.StartButtonClick();
  QVERIFY(main.reading());
  QVERIFY(timers.reminderRunning());
  // 50 s of reading, then a pause: the reminder counts on.
  o.f.nowNs += 50'000'000'000;
  timers.OnTimer();
  main.PauseButtonClick();
  QVERIFY(!main.reading());
  QVERIFY(o.f.dialogs.messages.empty());
  o.f.nowNs += 10'000'000'000;
  timers.OnTimer();
  QCOMPARE(o.f.dialogs.messages.size(), std::size_t(1));
  QCOMPARE(o.f.dialogs.messages.back().caption, "Message");
  QCOMPARE(o.f.dialogs.messages.back().text,
           "                 1 minute(s) left.     \n\nTake a rest and then click 'Start' "
           "button to proceed");
  QVERIFY(!main.reading());
  QVERIFY(!timers.reminderRunning());

  // A minute of reading from the next start pauses the reading.
  main.StartButtonClick();
  o.f.nowNs += 59'000'000'000;
  timers.OnTimer();
  QVERIFY(main.reading());
  o.f.nowNs += 1'000'000'000;
  timers.OnTimer();
  QVERIFY(!main.reading());
  QCOMPARE(o.f.dialogs.messages.size(), std::size_t(2));
}

void OptionsFormTest::slowDownWave() {
  Options o(
      "[OPTIONS]\r\nSlowDown=1\r\nSlowDownPeriod=1\r\nSlowDownAmount=100\r\nRemindRest=0\r\n");
  TMainForm& main = *o.f.form;
  QByteArray words;
  for (int i = 0; i < 3000; ++i) words += "word ";
  QVERIFY(main.OpenTextFile(o.f.writeFile(u"same.txt"_s, words)));
  RestTimers& timers = o.w->restTimers();
  main.StartButtonClick();
  QVERIFY(timers.slowDownRunning());
  o.f.runUntilIdle(4);
  const std::int64_t plain = o.f.timer.delays.back();
  const auto seconds = [&](int n) {
    for (int i = 0; i < n; ++i) {
      o.f.nowNs += 1'000'000'000;
      timers.OnTimer();
    }
  };
  seconds(60);
  QCOMPARE(main.session().slowDownCounter(), 60);
  o.f.runUntilIdle(2);
  // P = 1 and 100 %: every wait at the top of the wave is half as long again.
  QCOMPARE(o.f.timer.delays.back() / 1'000'000, plain * 3 / 2 / 1'000'000);
  // A pause stops the counter and keeps it.
  main.PauseButtonClick();
  QVERIFY(!timers.slowDownRunning());
  seconds(5);
  QCOMPARE(main.session().slowDownCounter(), 60);
  main.StartButtonClick();
  seconds(1);
  QCOMPARE(main.session().slowDownCounter(), 60);  // the turn at the top
  seconds(60);
  QCOMPARE(main.session().slowDownCounter(), 0);
  // The check box starts the counter over.
  seconds(10);
  QCOMPARE(main.session().slowDownCounter(), 9);
  o.at<QCheckBox>("SlowDownCheck")->click();
  o.at<QCheckBox>("SlowDownCheck")->click();
  QCOMPARE(main.session().slowDownCounter(), 0);
}

void OptionsFormTest::everyCaptionFitsItsPage_data() {
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("russian");
  for (int points : {9, 10, 11}) {
    QTest::addRow("%d pt", points) << points << false;
    QTest::addRow("%d pt, Russian", points) << points << true;
  }
}

void OptionsFormTest::everyCaptionFitsItsPage() {
  QFETCH(int, points);
  QFETCH(bool, russian);
  const QFont before = QApplication::font();
  QFont font = before;
  font.setPointSize(points);
  QApplication::setFont(font);
  struct Restore {
    QFont font;
    ~Restore() { QApplication::setFont(font); }
  } restore{before};
  Options o;
  if (russian) {
    // The Russian captions are the longest the program ships.
    QFile::copy(QStringLiteral(ORV_DATA_DIR "/orvandelle_RU.lng"),
                o.f.dir.filePath(u"orvandelle_RU.lng"_s));
    o.f.writeFile(u"ov.ini"_s, "[OPTIONS]\r\n[LOCALE]\r\nLocaleID=1049\r\n");
    o.f.form = o.f.makeForm();
    o.f.form->StartUp();
    o.w = o.f.form->optionsForm();
    QCOMPARE(o.f.form->localizer().LocaleID(), 0x0419);
  }
  o.w->ShowWindow();
  QVERIFY(QTest::qWaitForWindowExposed(o.w));
  // The window keeps its size while its texts fit, and grows only for them.
  QVERIFY(o.w->width() >= 486 && o.w->height() >= 300);
  if (points == 9 && !russian) QCOMPARE(o.w->size(), QSize(486, 300));
  // The page list shows each entry whole.
  auto* list = o.at<QListWidget>("OptionsList");
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->item(i)->text();
    QVERIFY2(list->fontMetrics().horizontalAdvance(text) + 8 <= list->viewport()->width(),
             qPrintable(text));
  }
  for (int page = 0; page < TOptionsForm::kPageCount; ++page) {
    o.w->SwitchPage(page);
    QGroupBox* g = o.w->group(page);
    QVERIFY(o.w->rect().contains(g->geometry()));
    QCoreApplication::processEvents();
    for (QWidget* c : g->findChildren<QWidget*>()) {
      if (c->isHidden() || !c->parentWidget()->isVisible()) continue;
      const QByteArray what = g->objectName().toUtf8() + " " + c->objectName().toUtf8() + " " +
                              c->metaObject()->className();
      const QRect inGroup(c->mapTo(g, QPoint(0, 0)), c->size());
      QVERIFY2(g->rect().contains(inGroup), what);
      const auto* label = qobject_cast<QLabel*>(c);
      if (const auto* b = qobject_cast<QPushButton*>(c)) {
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, what);
        QVERIFY2(b->height() >= b->fontMetrics().height(), what);
      } else if (qobject_cast<QCheckBox*>(c) || (label && !label->wordWrap())) {
        QVERIFY2(c->width() >= c->sizeHint().width(), what);
        QVERIFY2(c->height() >= c->fontMetrics().height(), what);
      }
    }
  }
}

// A caption set as on any button (a language switch) moves the edits into
// its gaps and gives the box the width of the new words.
void OptionsFormTest::gapEditsFollowANewCaption() {
  QWidget window;
  auto* box = new GapCheckBox(u"Slow down for     % every     minutes"_s, &window);
  auto* amount = new QLineEdit;
  auto* period = new QLineEdit;
  box->addGapEdit(amount);
  box->addGapEdit(period);
  window.show();
  box->resize(box->sizeHint());
  const QFontMetrics fm(box->font());
  static_cast<QAbstractButton*>(box)->setText(
      u"Замедлять на длинное слово     % каждые     минут"_s);
  box->grab();
  QVERIFY(amount->x() >= fm.horizontalAdvance(u"Замедлять на длинное слово"_s));
  QVERIFY(period->x() >= amount->geometry().right() + fm.horizontalAdvance(u"% каждые"_s));
  QVERIFY(box->sizeHint().width() >= period->geometry().right() + fm.horizontalAdvance(u"минут"_s));
}

QTEST_MAIN(OptionsFormTest)
#include "test_options_form.moc"
