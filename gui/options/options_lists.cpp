// The list pages of the options window: the delimiter editor, the rule
// switches, the character tables and the synchronization list.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>

#include "common/user_interface.h"
#include "engine/delimiter_editor.h"
#include "localization/message_catalogue.h"
#include "options/options_form.h"
#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// The symbol field shows a delimiter's byte as its character; a typed
// character is its byte again.
QString symbolText(char symbol) {
  // The step through unsigned char matters where char is signed: byte 0xE9 is then -23, which
  // would widen to U+FFE9 instead of U+00E9. A zero byte gives an empty field.
  return symbol ? QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(symbol))))
                : QString();
}

unsigned char typedByte(const QString& typed) {
  // Only the first UTF-16 unit counts. Empty text gives 0, U+00E9 gives 0xE9, and anything from
  // 256 up, such as U+20AC, becomes a question mark.
  const char16_t c = typed.isEmpty() ? 0 : typed[0].unicode();
  return c < 256 ? static_cast<unsigned char>(c) : static_cast<unsigned char>('?');
}

// Replaces a list's rows when they differ, keeping the selection's index.
void setRows(QListWidget* list, const QStringList& rows) {
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  // Equal rows leave the list untouched, so a refresh that changes nothing keeps its selection and
  // scroll position.
  if (now == rows) return;
  const QSignalBlocker block(list);
  const int row = list->currentRow();
  list->clear();
  list->addItems(rows);
  // The index is kept, not the entry: row 4 of five is dropped if only three rows remain. Signals
  // are blocked throughout, so a caller that needs the click handler must call it.
  if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

}  // namespace

// --- Delimiters ---

int TOptionsForm::selectedDelimiter() const {
  // Qt keeps the current row apart from the selection, so both are tested. The size check guards
  // against a list that has more rows than the core has delimiters.
  const int row = DelimList->currentRow();
  return row >= 0 && row < static_cast<int>(core_.delimiters().size()) &&
                 DelimList->currentItem() && DelimList->currentItem()->isSelected()
             ? row
             : -1;
}

void TOptionsForm::refreshDelimiters() {
  QStringList rows;
  for (const TDelim& d : core_.delimiters()) rows << UiText(d.name);
  setRows(DelimList, rows);
}

// Copies the selected delimiter into the four fields. With none selected they keep their text.
void TOptionsForm::DelimListClick() {
  const int i = selectedDelimiter();
  if (i < 0) return;
  const TDelim& d = core_.delimiters()[static_cast<std::size_t>(i)];
  DelimNameEdit->setText(UiText(d.name));
  DelimSymbolEdit->setText(symbolText(d.symbol));
  DelimDelayEdit->setText(QString::number(d.delay));
  DelimCodeEdit->setText(UiText(FormatDelimiterCode(d.code)));
}

void TOptionsForm::NewDelimButtonClick() {
  // The returned index is used for the core's delimiters and for the list row alike. The row is
  // appended, so the two agree only while the new delimiter is the last one.
  const std::size_t at = NewDelimiter(core_.delimiters());
  {
    const QSignalBlocker block(DelimList);
    DelimList->addItem(UiText(core_.delimiters()[at].name));
    DelimList->setCurrentRow(static_cast<int>(at));
  }
  // The other fields keep what they showed.
  DelimSymbolEdit->clear();
}

// On an empty list an entry is made first and then receives the typed name, code and delay. The
// symbol field is not passed to SaveDelimiter; it is set afterwards from the stored entry.
void TOptionsForm::SaveDelimButtonClick() {
  if (core_.delimiters().empty()) {
    NewDelimButtonClick();
    DelimList->setCurrentRow(0);
  }
  // With entries but none selected (the first was just deleted) Save does nothing.
  const int i = selectedDelimiter();
  if (i < 0) return;
  const Result r = SaveDelimiter(
      core_.delimiters(), static_cast<std::size_t>(i), ProgramBytes(DelimNameEdit->text()),
      ProgramBytes(DelimCodeEdit->text()), ProgramBytes(DelimDelayEdit->text()));
  if (!r) {
    // Name, code and symbol are stored; the delay and the row keep theirs.
    showConversionError(r);
    return;
  }
  // Read again after the save, so the row and the symbol field show what was stored and not what
  // was typed.
  const TDelim& d = core_.delimiters()[static_cast<std::size_t>(i)];
  DelimList->item(i)->setText(UiText(d.name));
  DelimSymbolEdit->setText(symbolText(d.symbol));
}

void TOptionsForm::DelDelimButtonClick() {
  const int i = selectedDelimiter();
  if (i < 0) return;
  const int next = DeleteDelimiter(core_.delimiters(), i);
  // Held to the end of the method: neither removing the row nor selecting the next one runs the
  // click handler, and the fields keep the deleted delimiter's values.
  const QSignalBlocker block(DelimList);
  // takeItem gives up ownership, so the item has to be deleted here.
  delete DelimList->takeItem(i);
  if (next >= 0) {
    DelimList->setCurrentRow(next);
  } else {
    // Current row and selection are cleared separately because selectedDelimiter looks at both; it
    // returns -1 from here until an entry is picked.
    DelimList->setCurrentRow(-1);
    DelimList->clearSelection();
  }
}

// A missing entry is created before the field is written, because NewDelimButtonClick clears the
// symbol field and would wipe the typed character.
void TOptionsForm::DelimSymbolEditKeyPress(const QString& typed) {
  if (core_.delimiters().empty()) {
    NewDelimButtonClick();
    DelimList->setCurrentRow(0);
  }
  // The delimiter itself changes only on Save.
  const unsigned char byte = typedByte(typed);
  DelimSymbolEdit->setText(symbolText(static_cast<char>(byte)));
  DelimCodeEdit->setText(UiText(SymbolCodeText(byte)));
}

void TOptionsForm::DelimCodeEditKeyUp() {
  const std::int32_t code = ParseDelimiterCode(ProgramBytes(DelimCodeEdit->text()));
  // Only the low byte of the code names a character: 321 is 0x141, its low byte 0x41, so the field
  // shows A. The unsigned cast comes first so that a negative code is masked as a plain bit
  // pattern. Code 0 empties the field.
  DelimSymbolEdit->setText(
      code ? symbolText(static_cast<char>(static_cast<std::uint32_t>(code) & 0xFF)) : QString());
}

// --- Rules ---

void TOptionsForm::refreshRules() {
  QStringList rows;
  for (const TRule& r : core_.rules) rows << UiText(r.name);
  setRows(RulesList, rows);
  // Some rule should be current so that the detail fields have a subject. The signal is blocked
  // because RulesListClick is called below in either case, and so runs once.
  if (RulesList->currentRow() < 0 && RulesList->count() > 0) {
    const QSignalBlocker block(RulesList);
    RulesList->setCurrentRow(0);
  }
  RulesListClick();
}

// Fills the detail fields from the current rule. SwitchPage relies on a call to the rules page's
// handler of this name to renew the description in a changed language.
void TOptionsForm::RulesListClick() {
  const int i = RulesList->currentRow();
  if (i < 0 || i >= static_cast<int>(core_.rules.size())) return;
  const TRule& rule = core_.rules[static_cast<std::size_t>(i)];
  RuleNameLabel->setText(UiText(rule.name));
  RuleEnabledCheck->setChecked(rule.enabled);
  // The descriptions follow the interface language: taken afresh each time.
  static constexpr Msg kDescriptions[kRuleCount] = {Msg::Hyphens, Msg::Underscores, Msg::Emdashes,
                                                    Msg::HtmlTags};
  // Rules below kRuleCount take their text from the message catalogue, later ones their own
  // description. Index 2, for example, reads Msg::Emdashes.
  RuleDescriptionLabel->setText(UiText(
      i < static_cast<int>(kRuleCount) ? core_.messages.Text(kDescriptions[i]) : rule.description));
}

void TOptionsForm::RuleEnabledCheckClick() {
  const int i = RulesList->currentRow();
  // Only the first kRuleCount rules have an option key; further rows change nothing. Index 2 maps
  // to the key two after Hyphens, so a key inserted between them would shift the mapping.
  if (i < 0 || i >= static_cast<int>(kRuleCount)) return;
  // The rule switches are the four keys from Hyphens on, in rule order.
  const auto key = static_cast<OptionKey>(static_cast<std::size_t>(OptionKey::Hyphens) +
                                          static_cast<std::size_t>(i));
  core_.ApplyOption(key, RuleEnabledCheck->isChecked() ? 1 : 0);
}

// --- Character tables ---

void TOptionsForm::refreshTables() {
  // Copies the tables' view into the controls. Signals are blocked because the handlers below send
  // a selection back to the tables, and a refresh must not look like a user's choice.
  const TableView& v = core_.tables().view();
  {
    const QSignalBlocker block(LanguageCombo);
    QStringList items;
    for (const std::string& s : v.LanguageComboItems) items << UiText(s);
    QStringList now;
    for (int i = 0; i < LanguageCombo->count(); ++i) now << LanguageCombo->itemText(i);
    if (now != items) {
      LanguageCombo->clear();
      LanguageCombo->addItems(items);
    }
    // Set even when the items are unchanged, since the index can change alone; clear() also loses
    // it.
    LanguageCombo->setCurrentIndex(v.LanguageComboIndex);
    setHint(LanguageCombo, UiText(v.LanguageComboHint));
  }
  QStringList rows;
  for (const std::string& s : v.CodingListRows) rows << UiText(s);
  setRows(CodingList, rows);
  {
    const QSignalBlocker block(CodingList);
    // setRows tried to keep the old index; the tables' own index has the last word.
    CodingList->setCurrentRow(v.CodingListIndex);
  }
  TableAutodetectCheck->setEnabled(v.TableAutodetectEnabled);
  setHint(TableAutodetectCheck, UiText(v.TableAutodetectHint));
}

void TOptionsForm::LanguageComboChange() {
  core_.tables().ChooseLanguageEntry(LanguageCombo->currentIndex());
}

void TOptionsForm::CodingListClick() {
  const int row = CodingList->currentRow();
  // A list with no current row reports -1, which must not reach SelectTable.
  if (row >= 0) core_.tables().SelectTable(row);
}

void TOptionsForm::DetectionExactnessSpinUpClick() {
  const std::int32_t v = core_.settings.DetectionExactness;
  // Steps stay within 1 to 99: 98 goes to 99, and at 99 a further click does nothing. The new
  // value goes through ApplyOption like any other option.
  if (v < 99) core_.ApplyOption(OptionKey::DetectionExactness, v + 1);
}

void TOptionsForm::DetectionExactnessSpinDownClick() {
  const std::int32_t v = core_.settings.DetectionExactness;
  if (v > 1) core_.ApplyOption(OptionKey::DetectionExactness, v - 1);
}

void TOptionsForm::DetectCodingButtonClick() {
  core_.DetectCurrentTable();
}

void TOptionsForm::GenerateInfoButtonClick() {
  core_.tables().GenerateFrequencyInfo();
}

// --- Synchronization (the page is disabled) ---

void TOptionsForm::AddFileButtonClick() {
  const auto chosen =
      core_.dialogs().ChooseFile("Add file with history items", "ov.ini|ov.ini|All files|*.*");
  // A cancelled dialog gives an empty result and adds no row.
  if (chosen) FileList->addItem(PathText(*chosen));
}

void TOptionsForm::DelFileButtonClick() {
  // With no current row takeItem returns null, and deleting null does nothing.
  delete FileList->takeItem(FileList->currentRow());
}

void TOptionsForm::FileListMouseMove(const QPoint& at) {
  const QListWidgetItem* item = FileList->itemAt(at);
  FileList->setToolTip(item ? u" ["_s + item->text() + u"]"_s : QString());
}

}  // namespace orv::gui
