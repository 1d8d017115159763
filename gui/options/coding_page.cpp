// The character-table page: the table language, the tables, detection.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "options/options_form.h"
#include "options/options_pages.h"
#include "options/page_widgets.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "tables/table_registry.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

// Builds the page once, with the controls in two grid columns. Most captions and hints set here
// stay as they are, while refresh fills the language entries, the table rows and what follows from
// the tables' view.
CodingPage::CodingPage(TOptionsForm& form)
    : OptionsPage(form, "CodingGroup", "  Character tables  ",
                  kViewTables | kViewLanguages | kViewAutodetect | kViewOptionControls) {
  QGridLayout* l = PageGrid(this);
  auto* language = new QHBoxLayout;
  language->addWidget(Named(new QLabel(u"Language:"_s), "LanguageLabel"));
  LanguageCombo = Named(new QComboBox, "LanguageCombo");
  // The signal activated comes only from a choice by the user, so an index set by the program
  // never arrives here as a pick.
  connect(LanguageCombo, &QComboBox::activated, this, [this] { LanguageComboChange(); });
  language->addWidget(LanguageCombo, 1);
  l->addLayout(language, 0, 0, 1, 2);
  l->addWidget(Named(new QLabel(u"Character tables"_s), "CodingListLabel"), 1, 0, 1, 2);
  CodingList = Named(new QListWidget, "CodingList");
  setHint(CodingList, u"Click to switch coding"_s);
  // Unlike activated above, currentRowChanged also fires when the program moves the row, which is
  // why refresh blocks the list's signals around setCurrentRow.
  connect(CodingList, &QListWidget::currentRowChanged, this, [this] { CodingListClick(); });
  // The list spans rows 2 to 7 beside the detection controls, which take rows 2 to 6. Row 7 holds
  // nothing else and gets the stretch, so spare height lengthens the list instead of spreading the
  // controls.
  l->addWidget(CodingList, 2, 0, 6, 1);

  TableAutodetectCheck = Named(new QCheckBox(u"Autodetect  table"_s), "TableAutodetectCheck");
  setHint(TableAutodetectCheck, u"Try to autodetect character table"_s);
  l->addWidget(TableAutodetectCheck, 2, 1);
  DontCorrectCheck = Named(new QCheckBox(u"Don't correct history "_s), "DontCorrectCheck");
  setHint(DontCorrectCheck, u"Do not correct table loaded from history record"_s);
  l->addWidget(DontCorrectCheck, 3, 1);
  auto* exact = new QHBoxLayout;
  exact->setSpacing(0);
  ExactnessLabel = Named(new QLabel(u"Exactness:"_s), "ExactnessLabel");
  exact->addWidget(ExactnessLabel);
  exact->addSpacing(4);
  DetectionExactnessEdit = Named(new QLineEdit(u"10"_s), "DetectionExactnessEdit");
  // Nothing can be typed here, so no text has to be checked. The arrows do the stepping and keep
  // to 1 to 99.
  DetectionExactnessEdit->setReadOnly(true);
  DetectionExactnessEdit->setMaximumWidth(40);
  setHint(DetectionExactnessEdit, u"Amount of information used for autodetection"_s);
  exact->addWidget(DetectionExactnessEdit);
  // A plain container for both arrows: enabling or disabling it does the same to the two buttons
  // inside, so refresh needs no pointer to either.
  DetectionExactnessSpin = Named(new QWidget, "DetectionExactnessSpin");
  auto* spin = new QVBoxLayout(DetectionExactnessSpin);
  spin->setContentsMargins(0, 0, 0, 0);
  spin->setSpacing(0);
  auto* up = Named(new QToolButton, "DetectionExactnessSpinUp");
  up->setArrowType(Qt::UpArrow);
  auto* down = Named(new QToolButton, "DetectionExactnessSpinDown");
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    b->setFixedSize(16, 11);
    // A held arrow emits clicked again and again, and each click is one full step through the
    // slot.
    b->setAutoRepeat(true);
    spin->addWidget(b);
  }
  connect(up, &QToolButton::clicked, this, &CodingPage::DetectionExactnessSpinUpClick);
  connect(down, &QToolButton::clicked, this, &CodingPage::DetectionExactnessSpinDownClick);
  exact->addWidget(DetectionExactnessSpin);
  exact->addStretch();
  l->addLayout(exact, 4, 1);
  auto* detect = Button("DetectCodingButton", "Detect current");
  setHint(detect, u"Try to autodetect coding of current file"_s);
  connect(detect, &QPushButton::clicked, this, &CodingPage::DetectCodingButtonClick);
  l->addWidget(detect, 5, 1);
  auto* generate = Button("GenerateInfoButton", "Autodetect Info");
  setHint(generate, u"Generate autodetect information"_s);
  connect(generate, &QPushButton::clicked, this, &CodingPage::GenerateInfoButtonClick);
  l->addWidget(generate, 6, 1);
  l->setRowStretch(7, 1);
  l->setColumnStretch(0, 1);
  bindOptions();
}

// Brings the controls in line with the tables' view and the settings. The argument is ignored, so
// each call goes through the whole page.
void CodingPage::refresh(unsigned) {
  const TableView& v = core().tables().view();
  {
    const QSignalBlocker block(LanguageCombo);
    QStringList items;
    for (const std::string& s : v.LanguageComboItems) items << UiText(s);
    QStringList now;
    for (int i = 0; i < LanguageCombo->count(); ++i) now << LanguageCombo->itemText(i);
    // The entries are rebuilt only when their texts, order or number differ; otherwise just the
    // index and the hint are set again.
    if (now != items) {
      LanguageCombo->clear();
      LanguageCombo->addItems(items);
    }
    // Set after any rebuild, because clear drops the current index.
    LanguageCombo->setCurrentIndex(v.LanguageComboIndex);
    setHint(LanguageCombo, UiText(v.LanguageComboHint));
  }
  QStringList rows;
  for (const std::string& s : v.CodingListRows) rows << UiText(s);
  SetListRows(CodingList, rows);
  {
    // Without the blocker the new row would reach CodingListClick and go back to SelectTable as if
    // the user had picked it.
    const QSignalBlocker block(CodingList);
    CodingList->setCurrentRow(v.CodingListIndex);
  }
  // The switch itself follows the view and not DetectTable; tied to its own setting, it could not
  // be turned on again once off.
  TableAutodetectCheck->setEnabled(v.TableAutodetectEnabled);
  setHint(TableAutodetectCheck, UiText(v.TableAutodetectHint));
  // The detection switch enables what tunes the detection.
  const bool detect = core().settings.DetectTable;
  for (QWidget* w : std::initializer_list<QWidget*>{
           DontCorrectCheck, ExactnessLabel, DetectionExactnessEdit, DetectionExactnessSpin}) {
    w->setEnabled(detect);
  }
}

void CodingPage::LanguageComboChange() {
  // The index counts in LanguageComboItems, whose order refresh copies into the combo unchanged.
  core().tables().ChooseLanguageEntry(LanguageCombo->currentIndex());
}

void CodingPage::CodingListClick() {
  const int row = CodingList->currentRow();
  // An empty list, or one without a current row, gives -1, which selects no table.
  if (row >= 0) core().tables().SelectTable(row);
}

// Steps from the stored setting and not from the edit's text: 98 becomes 99, and at 99 a click
// does nothing.
void CodingPage::DetectionExactnessSpinUpClick() {
  const std::int32_t v = core().settings.DetectionExactness;
  if (v < 99) core().ApplyOption(OptionKey::DetectionExactness, v + 1);
}

// The lower end of the same range: 2 becomes 1, and 1 stays.
void CodingPage::DetectionExactnessSpinDownClick() {
  const std::int32_t v = core().settings.DetectionExactness;
  if (v > 1) core().ApplyOption(OptionKey::DetectionExactness, v - 1);
}

// This button is not among the controls that refresh ties to DetectTable.
void CodingPage::DetectCodingButtonClick() {
  core().DetectCurrentTable();
}

void CodingPage::GenerateInfoButtonClick() {
  core().tables().GenerateFrequencyInfo();
}

}  // namespace orv::gui
