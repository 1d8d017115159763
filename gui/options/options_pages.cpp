// The nine pages of the options window: their controls with captions, hints
// and limits. The plain option rows are bound by the option table
// (option_bindings.cpp) through these objectNames; the controls with handlers
// of their own are connected here.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "options/gap_check_box.h"
#include "options/options_form.h"
#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

template <typename T>
T* named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QVBoxLayout* pageLayout(QGroupBox* g) {
  auto* l = new QVBoxLayout(g);
  l->setContentsMargins(5, 2, 3, 4);
  l->setSpacing(2);
  return l;
}

QLineEdit* numberEdit(const char* name, int maxLength, const char* text) {
  auto* e = named(new QLineEdit(QString::fromLatin1(text)), name);
  e->setMaxLength(maxLength);
  return e;
}

QPushButton* button(const char* name, const char* caption) {
  auto* b = named(new QPushButton(QString::fromLatin1(caption)), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

void TOptionsForm::buildSpeedPage(QGroupBox* g) {
  QVBoxLayout* l = pageLayout(g);
  auto* row = new QHBoxLayout;
  row->addWidget(named(new QLabel(u"Global speed multiplier:"_s), "SpeedMultiplierLabel"));
  SpeedEdit = named(new QLineEdit(u"1.00"_s), "SpeedEdit");
  SpeedEdit->setReadOnly(true);
  SpeedEdit->setEnabled(false);
  SpeedEdit->setMaximumWidth(80);
  setHint(SpeedEdit, u"Value"_s);
  row->addWidget(SpeedEdit);
  ResetMultiplierButton = named(new QToolButton, "ResetMultiplierButton");
  ResetMultiplierButton->setText(u"1"_s);
  ResetMultiplierButton->setAutoRaise(true);
  setHint(ResetMultiplierButton, u"Reset to 1"_s);
  connect(ResetMultiplierButton, &QToolButton::clicked, this,
          &TOptionsForm::ResetMultiplierButtonClick);
  row->addWidget(ResetMultiplierButton);
  row->addStretch();
  l->addLayout(row);

  SpeedScroll = named(new QScrollBar(Qt::Horizontal), "SpeedScroll");
  SpeedScroll->setRange(25, 1000);
  SpeedScroll->setPageStep(10);
  SpeedScroll->setValue(250);
  setHint(SpeedScroll, u"Main speed multiplier"_s);
  l->addWidget(SpeedScroll);
  l->addSpacing(6);

  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"LongWordCheck", "Enable long word delay correction", "Slow down for long words (>8)"},
      {"ShortWordCheck", "Enable short word delay correction", "Speed up for short words (<8)"},
      {"LengthSensitiveCheck", "Use length sensetive calculation",
       "Delay correction depends on word length (recommended)"},
  };
  for (const auto& c : checks) {
    auto* box = named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }

  auto* slow = new GapCheckBox(u"Slow down for           % every          minutes"_s, g);
  SlowDownCheck = named<QCheckBox>(slow, "SlowDownCheck");
  setHint(SlowDownCheck, u"Slow speed down periodically with specified interval"_s);
  SlowDownAmountEdit = numberEdit("SlowDownAmountEdit", 3, "50");
  setHint(SlowDownAmountEdit, u"Amount in percents"_s);
  SlowDownPeriodEdit = numberEdit("SlowDownPeriodEdit", 4, "20");
  setHint(SlowDownPeriodEdit, u"Period in minutes"_s);
  slow->addGapEdit(SlowDownAmountEdit);
  slow->addGapEdit(SlowDownPeriodEdit);
  l->addWidget(SlowDownCheck);
  l->addStretch();
}

void TOptionsForm::buildInterfacePage(QGroupBox* g) {
  QVBoxLayout* l = pageLayout(g);
  // The two lists side by side, their labels above them, leave the height to
  // the eight switches.
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  grid->setHorizontalSpacing(6);
  grid->addWidget(named(new QLabel(u"Interface language:"_s), "LocaleLabel"), 0, 0);
  LocaleCombo = named(new QComboBox, "LocaleCombo");
  grid->addWidget(LocaleCombo, 1, 0);
  grid->addWidget(named(new QLabel(u"Speed unit: "_s), "SpeedUnitLabel"), 0, 1);
  SpeedUnitCombo = named(new QComboBox, "SpeedUnitCombo");
  SpeedUnitCombo->addItems({u"words/minute"_s, u"chars/second"_s});
  grid->addWidget(SpeedUnitCombo, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  l->addLayout(grid);
  fillLocaleCombo();

  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"StayOnTopCheck", "Full screen mode", "Toggle full screen mode"},
      {"PrevNextCheck", "Show three words", "Use three-word mode"},
      {"ShowClockCheck", "Show system time", "Show clock while reading"},
      {"ShowHintCheck", "Show hints", "Show hints"},
      {"PauseOnMinimizeCheck", "Pause on minimize", ""},
      {"MinimizeOnDeactivateCheck", "Minimize on deactivate", "Minimize on program deactivation"},
      {"HideCursorCheck", "Hide mouse cursor", "Hide mouse cursor"},
      {"AutoHidePanelCheck", "Lock info panel", "Hide info panel automatically"},
  };
  l->addSpacing(2);
  for (const auto& c : checks) {
    auto* box = named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    if (*c.hint) setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }
  l->setSpacing(0);
  StayOnTopCheck = g->findChild<QCheckBox*>(u"StayOnTopCheck"_s);
  l->addStretch();
}

void TOptionsForm::fillLocaleCombo() {
  // The language files beside the program, by their abbreviation, until the
  // localizer lists the languages itself.
  LocaleCombo->clear();
  const QDir dir(UiText(core_.baseDir()));
  for (const QString& file : dir.entryList({u"orvandelle_*.lng"_s}, QDir::Files, QDir::Name)) {
    const QString abbreviation = file.mid(11, file.size() - 11 - 4);
    LocaleCombo->addItem(abbreviation, file);
  }
}

void TOptionsForm::buildAppearancePage(QGroupBox* g) {
  QVBoxLayout* l = pageLayout(g);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  FontButton = button("FontButton", "Select font face");
  setHint(FontButton, u"Word font"_s);
  connect(FontButton, &QPushButton::clicked, this, &TOptionsForm::FontButtonClick);
  ColorButton = button("ColorButton", "Select font color");
  setHint(ColorButton, u"Word font color"_s);
  connect(ColorButton, &QPushButton::clicked, this, &TOptionsForm::ColorButtonClick);
  grid->addWidget(FontButton, 0, 0);
  grid->addWidget(ColorButton, 0, 1);
  grid->addWidget(named(new QLabel(u"Current font:"_s), "Label12"), 1, 0);
  Label13 = named(new QLabel, "Label13");
  Label13->setTextFormat(Qt::PlainText);
  grid->addWidget(Label13, 2, 0, 1, 2);

  Gradient1Button = button("Gradient1Button", "Gradient color 1");
  setHint(Gradient1Button, u"First background gradient color"_s);
  connect(Gradient1Button, &QPushButton::clicked, this, &TOptionsForm::Gradient1ButtonClick);
  Gradient2Button = button("Gradient2Button", "Gradient color 2");
  setHint(Gradient2Button, u"Second background gradient color"_s);
  connect(Gradient2Button, &QPushButton::clicked, this, &TOptionsForm::Gradient2ButtonClick);
  Sample1Label = named(new QLabel, "Sample1Label");
  setHint(Sample1Label, u"Current first color sample"_s);
  Sample2Label = named(new QLabel, "Sample2Label");
  setHint(Sample2Label, u"Current second color sample"_s);
  for (QLabel* s : {Sample1Label, Sample2Label}) {
    s->setFixedSize(40, 20);
    s->setFrameShape(QFrame::Box);
  }
  grid->addWidget(Gradient1Button, 3, 0);
  grid->addWidget(Sample1Label, 3, 1, Qt::AlignLeft);
  grid->addWidget(Gradient2Button, 4, 0);
  grid->addWidget(Sample2Label, 4, 1, Qt::AlignLeft);
  OptionsWindowColorButton = button("OptionsWindowColorButton", "Options window color");
  connect(OptionsWindowColorButton, &QPushButton::clicked, this,
          &TOptionsForm::OptionsWindowColorButtonClick);
  grid->addWidget(OptionsWindowColorButton, 5, 0);
  l->addLayout(grid);
  l->addStretch();
}

void TOptionsForm::buildDelimPage(QGroupBox* g) {
  auto* l = new QGridLayout(g);
  l->setContentsMargins(6, 2, 4, 4);
  l->setSpacing(3);
  DelimList = named(new QListWidget, "DelimList");
  l->addWidget(DelimList, 0, 0, 6, 1);
  connect(DelimList, &QListWidget::itemClicked, this, [this] { DelimListClick(); });
  connect(DelimList, &QListWidget::currentRowChanged, this, [this] { DelimListClick(); });

  const struct {
    const char* label;
    const char* name;
    QLineEdit** edit;
    int maxLength;
  } edits[] = {
      {"Name:", "DelimNameEdit", &DelimNameEdit, 0},
      {"Symbol:", "DelimSymbolEdit", &DelimSymbolEdit, 1},
      {"Code:", "DelimCodeEdit", &DelimCodeEdit, 0},  // four typed characters (the key filter)
      {"Delay:", "DelimDelayEdit", &DelimDelayEdit, 0},
  };
  int row = 0;
  for (const auto& e : edits) {
    l->addWidget(new QLabel(QString::fromLatin1(e.label)), row, 1);
    *e.edit = named(new QLineEdit, e.name);
    if (e.maxLength) (*e.edit)->setMaxLength(e.maxLength);
    l->addWidget(*e.edit, row, 2);
    ++row;
  }
  auto* buttons = new QHBoxLayout;
  NewDelimButton = button("NewDelimButton", "New");
  SaveDelimButton = button("SaveDelimButton", "Save");
  DelDelimButton = button("DelDelimButton", "Del");
  buttons->setSpacing(2);
  for (QPushButton* b : {NewDelimButton, SaveDelimButton, DelDelimButton}) {
    // As wide as the caption: the list keeps the room for the names.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    buttons->addWidget(b);
  }
  connect(NewDelimButton, &QPushButton::clicked, this, &TOptionsForm::NewDelimButtonClick);
  connect(SaveDelimButton, &QPushButton::clicked, this, &TOptionsForm::SaveDelimButtonClick);
  connect(DelDelimButton, &QPushButton::clicked, this, &TOptionsForm::DelDelimButtonClick);
  l->addLayout(buttons, row++, 1, 1, 2);
  l->setRowStretch(row, 1);
  auto* multiple = named(new QCheckBox(u"Multiple delimiters delay"_s), "MultipleDelimCheck");
  setHint(multiple, u"Accumulate multiple delimiters delay"_s);
  l->addWidget(multiple, 6, 0, 1, 3);
  l->setColumnStretch(0, 1);
  for (QLineEdit* e : {DelimNameEdit, DelimSymbolEdit, DelimCodeEdit, DelimDelayEdit}) {
    e->setFixedWidth(96);
  }
}

void TOptionsForm::buildRulesPage(QGroupBox* g) {
  auto* l = new QGridLayout(g);
  l->setContentsMargins(6, 2, 4, 4);
  l->setSpacing(3);
  RulesList = named(new QListWidget, "RulesList");
  RulesList->setMaximumWidth(130);
  l->addWidget(RulesList, 0, 0, 4, 1);
  connect(RulesList, &QListWidget::currentRowChanged, this, [this] { RulesListClick(); });
  RuleNameLabel = named(new QLabel, "RuleNameLabel");
  RuleNameLabel->setTextFormat(Qt::PlainText);
  QFont bold = RuleNameLabel->font();
  bold.setBold(true);
  RuleNameLabel->setFont(bold);
  l->addWidget(RuleNameLabel, 0, 1);
  RuleEnabledCheck = named(new QCheckBox(u"Enabled"_s), "RuleEnabledCheck");
  connect(RuleEnabledCheck, &QCheckBox::clicked, this, &TOptionsForm::RuleEnabledCheckClick);
  l->addWidget(RuleEnabledCheck, 1, 1);
  l->addWidget(named(new QLabel(u"Rule description:"_s), "RuleDescriptionCaption"), 2, 1);
  RuleDescriptionLabel = named(new QLabel, "RuleDescriptionLabel");
  RuleDescriptionLabel->setTextFormat(Qt::PlainText);
  RuleDescriptionLabel->setWordWrap(true);
  RuleDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->addWidget(RuleDescriptionLabel, 3, 1);
  l->setRowStretch(3, 1);
  l->setColumnStretch(1, 1);
}

void TOptionsForm::buildCodingPage(QGroupBox* g) {
  auto* l = new QGridLayout(g);
  l->setContentsMargins(6, 2, 4, 4);
  l->setSpacing(3);
  auto* language = new QHBoxLayout;
  language->addWidget(new QLabel(u"Language:"_s));
  LanguageCombo = named(new QComboBox, "LanguageCombo");
  connect(LanguageCombo, &QComboBox::activated, this, [this] { LanguageComboChange(); });
  language->addWidget(LanguageCombo, 1);
  l->addLayout(language, 0, 0, 1, 2);
  l->addWidget(new QLabel(u"Character tables"_s), 1, 0, 1, 2);
  CodingList = named(new QListWidget, "CodingList");
  setHint(CodingList, u"Click to switch coding"_s);
  connect(CodingList, &QListWidget::currentRowChanged, this, [this] { CodingListClick(); });
  l->addWidget(CodingList, 2, 0, 6, 1);

  TableAutodetectCheck = named(new QCheckBox(u"Autodetect  table"_s), "TableAutodetectCheck");
  setHint(TableAutodetectCheck, u"Try to autodetect character table"_s);
  l->addWidget(TableAutodetectCheck, 2, 1);
  DontCorrectCheck = named(new QCheckBox(u"Don't correct history "_s), "DontCorrectCheck");
  setHint(DontCorrectCheck, u"Do not correct table loaded from history record"_s);
  l->addWidget(DontCorrectCheck, 3, 1);
  auto* exact = new QHBoxLayout;
  exact->setSpacing(0);
  ExactnessLabel = named(new QLabel(u"Exactness:"_s), "ExactnessLabel");
  exact->addWidget(ExactnessLabel);
  exact->addSpacing(4);
  DetectionExactnessEdit = named(new QLineEdit(u"10"_s), "DetectionExactnessEdit");
  DetectionExactnessEdit->setReadOnly(true);
  DetectionExactnessEdit->setMaximumWidth(40);
  setHint(DetectionExactnessEdit, u"Amount of information used for autodetection"_s);
  exact->addWidget(DetectionExactnessEdit);
  DetectionExactnessSpin = named(new QWidget, "DetectionExactnessSpin");
  auto* spin = new QVBoxLayout(DetectionExactnessSpin);
  spin->setContentsMargins(0, 0, 0, 0);
  spin->setSpacing(0);
  auto* up = named(new QToolButton, "DetectionExactnessSpinUp");
  up->setArrowType(Qt::UpArrow);
  auto* down = named(new QToolButton, "DetectionExactnessSpinDown");
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    b->setFixedSize(16, 11);
    b->setAutoRepeat(true);
    spin->addWidget(b);
  }
  connect(up, &QToolButton::clicked, this, &TOptionsForm::DetectionExactnessSpinUpClick);
  connect(down, &QToolButton::clicked, this, &TOptionsForm::DetectionExactnessSpinDownClick);
  exact->addWidget(DetectionExactnessSpin);
  exact->addStretch();
  l->addLayout(exact, 4, 1);
  DetectCodingButton = button("DetectCodingButton", "Detect current");
  setHint(DetectCodingButton, u"Try to autodetect coding of current file"_s);
  connect(DetectCodingButton, &QPushButton::clicked, this, &TOptionsForm::DetectCodingButtonClick);
  l->addWidget(DetectCodingButton, 5, 1);
  GenerateInfoButton = button("GenerateInfoButton", "Autodetect Info");
  setHint(GenerateInfoButton, u"Generate autodetect information"_s);
  connect(GenerateInfoButton, &QPushButton::clicked, this, &TOptionsForm::GenerateInfoButtonClick);
  l->addWidget(GenerateInfoButton, 6, 1);
  l->setRowStretch(7, 1);
  l->setColumnStretch(0, 1);
}

void TOptionsForm::buildSoundPage(QGroupBox* g) {
  // The player and the playlist take their place here.
  auto* l = pageLayout(g);
  l->addWidget(named(new QWidget, "SoundPages"), 1);
}

void TOptionsForm::buildSynchPage(QGroupBox* g) {
  auto* l = new QGridLayout(g);
  l->setContentsMargins(6, 2, 4, 4);
  l->setSpacing(3);
  FileList = named(new QListWidget, "FileList");
  FileList->setMouseTracking(true);
  FileList->viewport()->installEventFilter(this);
  l->addWidget(FileList, 0, 0, 4, 1);
  auto* add = button("AddFileButton", "Add file");
  setHint(add, u"Add file Orvandelle' INI file"_s);
  connect(add, &QPushButton::clicked, this, &TOptionsForm::AddFileButtonClick);
  auto* del = button("DelFileButton", "Del file");
  setHint(del, u"Delete selected file"_s);
  connect(del, &QPushButton::clicked, this, &TOptionsForm::DelFileButtonClick);
  auto* synch = button("SynchronizeButton", "Synchronize");
  setHint(synch, u"Synchronize history items in selected files"_s);
  connect(synch, &QPushButton::clicked, this, &TOptionsForm::SynchronizeButtonClick);
  l->addWidget(add, 0, 1);
  l->addWidget(del, 1, 1);
  l->addWidget(synch, 2, 1);
  l->setRowStretch(3, 1);
  l->setColumnStretch(0, 1);
  // Synchronization is not offered: every control of the page is disabled,
  // and its caption stays readable.
  for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(false);
}

void TOptionsForm::buildServicePage(QGroupBox* g) {
  QVBoxLayout* l = pageLayout(g);
  auto* remind = new GapCheckBox(u"Remind to rest every          minutes"_s, g);
  RemindRestCheck = named<QCheckBox>(remind, "RemindRestCheck");
  setHint(RemindRestCheck, u"Pause reading after specified interval"_s);
  RemindRestEdit = numberEdit("RemindRestEdit", 3, "30");
  setHint(RemindRestEdit, u"Period in minutes"_s);
  remind->addGapEdit(RemindRestEdit);
  l->addWidget(RemindRestCheck);

  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"AutoSaveCheck", "Autosave position and history info", "Save history info periodically"},
      {"LastFileCheck", "Load last opened file at start up", "Load file you've read last time"},
      {"ShowStatisticCheck", "Show statistics at the end of file",
       "Enable to show statistics after the reading"},
      {"SaveOptionsCheck", "Save program' settings on exit", "Save user-defined settings on exit"},
      {"UseHistoryCheck", "Resume books where reading stopped",
       "Open a book read before at the place, speed and table it was left with"},
  };
  for (const auto& c : checks) {
    auto* box = named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }
  SaveOptionsCheck = g->findChild<QCheckBox*>(u"SaveOptionsCheck"_s);
  l->addStretch();
  auto* buttons = new QHBoxLayout;
  LoadOptionsButton = button("LoadOptionsButton", "Load settings ...");
  setHint(LoadOptionsButton, u"Load settings from file"_s);
  connect(LoadOptionsButton, &QPushButton::clicked, this, &TOptionsForm::LoadOptionsButtonClick);
  SaveOptionsButton = button("SaveOptionsButton", "Save settings ...");
  setHint(SaveOptionsButton, u"Save current settings to file"_s);
  connect(SaveOptionsButton, &QPushButton::clicked, this, &TOptionsForm::SaveOptionsButtonClick);
  buttons->addWidget(LoadOptionsButton);
  buttons->addWidget(SaveOptionsButton);
  l->addLayout(buttons);
}

}  // namespace orv::gui
