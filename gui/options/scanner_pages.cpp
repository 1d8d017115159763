// The pages of what ends a word: the delimiter editor and the rule switches.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "engine/delimiter_editor.h"
#include "localization/message_catalogue.h"
#include "options/options_form.h"
#include "options/options_pages.h"
#include "options/page_widgets.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "tables/table_registry.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

// The symbol field shows a delimiter's byte as the character it is in the
// language's Windows code page (the page of the texts the program reads); a
// typed character is its byte in that page again, "?" when it has none.
QString DelimiterPage::symbolText(char symbol) {
  // A zero byte means no symbol and shows as an empty field; typedByte likewise starts its search
  // at 1.
  if (!symbol) return QString();
  const std::string utf8 =
      decoder_.Decode(std::string(1, symbol), /*Windows page*/ 1, core().tables().codePages());
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

unsigned char DelimiterPage::typedByte(const QString& typed) {
  if (typed.isEmpty()) return 0;
  // Inverts symbolText by trial, so both directions follow the same code page tables: the first
  // byte from 1 to 255 that decodes to the typed text wins. If two bytes decode alike, the lower
  // one is taken.
  for (int b = 1; b < 256; ++b) {
    if (symbolText(static_cast<char>(b)) == typed) return static_cast<unsigned char>(b);
  }
  return '?';
}

// The code field takes four typed characters of a number; the code shown for
// a typed symbol may be longer ("0xFFFFFFE9"). The keys that type nothing
// printable (Backspace, Delete, which X11 sends with the text "\x7f", the
// caret's keys, Ctrl+A) are the field's own.
static bool refusedByCodeEdit(const QKeyEvent* key, const QLineEdit* edit) {
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  if (text.size() != 1) return true;
  if (edit->text().size() - edit->selectedText().size() >= 4) return true;
  const QChar c = text[0];
  return !((c >= u'0' && c <= u'9') || c == u'x' || c == u'X' || (c >= u'A' && c <= u'F') ||
           (c >= u'a' && c <= u'f'));
}

// --- Delimiters ---

namespace {

// A button as wide as its caption, whatever language the caption is in: the
// list beside it keeps the room for the names.
class CaptionWideButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text()) + 16, QPushButton::sizeHint().height()};
  }
  // The same width as the minimum keeps the layout from squeezing a caption when the page is
  // narrow.
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// The fixed policy makes the layout use exactly the button's own size hint, leaving spare width to
// the list's column.
QPushButton* captionWide(QPushButton* b) {
  b->setAutoDefault(false);
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return b;
}

}  // namespace

DelimiterPage::DelimiterPage(TOptionsForm& form)
    : OptionsPage(form, "DelimGroup", " Delimiters ", kViewDelimiters | kViewOptionControls) {
  QGridLayout* l = PageGrid(this);
  DelimList = Named(new QListWidget, "DelimList");
  DelimList->installEventFilter(this);
  l->addWidget(DelimList, 0, 0, 6, 1);
  connect(DelimList, &QListWidget::itemClicked, this, [this] { DelimListClick(); });
  connect(DelimList, &QListWidget::currentRowChanged, this, [this] { DelimListClick(); });

  const struct {
    const char* label;
    const char* labelName;
    const char* name;
    QLineEdit** edit;
  } edits[] = {
      {"Name:", "DelimNameLabel", "DelimNameEdit", &DelimNameEdit},
      {"Symbol:", "DelimSymbolLabel", "DelimSymbolEdit", &DelimSymbolEdit},
      {"Code:", "DelimCodeLabel", "DelimCodeEdit", &DelimCodeEdit},
      {"Delay:", "DelimDelayLabel", "DelimDelayEdit", &DelimDelayEdit},
  };
  int row = 0;
  for (const auto& e : edits) {
    l->addWidget(Named(new QLabel(QString::fromLatin1(e.label)), e.labelName), row, 1);
    *e.edit = Named(new QLineEdit, e.name);
    (*e.edit)->setFixedWidth(96);
    // Enter saves in every field; each field filters what is typed.
    (*e.edit)->installEventFilter(this);
    l->addWidget(*e.edit, row, 2);
    ++row;
  }
  DelimSymbolEdit->setMaxLength(1);
  digitsOnly(DelimDelayEdit);
  // What is pasted into the code field is held to its characters too.
  DelimCodeEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(u"[0-9A-Fa-fxX]*"_s), DelimCodeEdit));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  auto* add = captionWide(Named(new CaptionWideButton(u"New"_s), "NewDelimButton"));
  auto* save = captionWide(Named(new CaptionWideButton(u"Save"_s), "SaveDelimButton"));
  auto* del = captionWide(Named(new CaptionWideButton(u"Del"_s), "DelDelimButton"));
  for (QPushButton* b : {add, save, del}) buttons->addWidget(b);
  connect(add, &QPushButton::clicked, this, &DelimiterPage::NewDelimButtonClick);
  connect(save, &QPushButton::clicked, this, &DelimiterPage::SaveDelimButtonClick);
  connect(del, &QPushButton::clicked, this, &DelimiterPage::DelDelimButtonClick);
  l->addLayout(buttons, row++, 1, 1, 2);
  l->setRowStretch(row, 1);
  auto* multiple = Named(new QCheckBox(u"Multiple delimiters delay"_s), "MultipleDelimCheck");
  setHint(multiple, u"Accumulate multiple delimiters delay"_s);
  l->addWidget(multiple, 6, 0, 1, 3);
  l->setColumnStretch(0, 1);
  bindOptions();
}

bool DelimiterPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched == DelimCodeEdit) {
    DelimCodeEditKeyUp();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (watched == DelimList) {
    if (key->key() != Qt::Key_Delete) return false;
    DelDelimButtonClick();
    return true;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Save may say why it refused: its box opens from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { SaveDelimButtonClick(); }, Qt::QueuedConnection);
    return true;
  }
  if (watched == DelimCodeEdit) return refusedByCodeEdit(key, DelimCodeEdit);
  if (watched == DelimSymbolEdit && !key->text().isEmpty() && key->text()[0].isPrint()) {
    DelimSymbolEditKeyPress(key->text().left(1));
    return true;
  }
  return false;
}

int DelimiterPage::selectedDelimiter() const {
  // A current row alone isn't enough, since the list can have a current item that isn't selected.
  // The size check also guards the index while list and delimiters differ in length. Callers treat
  // -1 as nothing to act on.
  const int row = DelimList->currentRow();
  const bool selected = DelimList->currentItem() && DelimList->currentItem()->isSelected();
  return selected && row >= 0 && row < static_cast<int>(form_.core().delimiters().size()) ? row
                                                                                          : -1;
}

void DelimiterPage::refresh(unsigned what) {
  if (!(what & kViewDelimiters)) return;
  QStringList rows;
  for (const TDelim& d : core().delimiters()) rows << UiText(d.name);
  // SetListRows blocks the list's signals, so DelimListClick doesn't run and text typed but not
  // yet saved stays in the fields.
  SetListRows(DelimList, rows);
}

void DelimiterPage::DelimListClick() {
  const int i = selectedDelimiter();
  if (i < 0) return;
  const TDelim& d = core().delimiters()[static_cast<std::size_t>(i)];
  DelimNameEdit->setText(UiText(d.name));
  DelimSymbolEdit->setText(symbolText(d.symbol));
  DelimDelayEdit->setText(QString::number(d.delay));
  DelimCodeEdit->setText(UiText(FormatDelimiterCode(d.code)));
}

void DelimiterPage::NewDelimButtonClick() {
  const std::size_t at = NewDelimiter(core().delimiters());
  {
    // Without the blocker, selecting the new row would run DelimListClick and overwrite the name,
    // code and delay fields, which a Save on an empty list still has to store.
    const QSignalBlocker block(DelimList);
    DelimList->addItem(UiText(core().delimiters()[at].name));
    DelimList->setCurrentRow(static_cast<int>(at));
  }
  // The other fields keep what they showed.
  DelimSymbolEdit->clear();
}

void DelimiterPage::SaveDelimButtonClick() {
  if (core().delimiters().empty()) {
    NewDelimButtonClick();
    DelimList->setCurrentRow(0);
  }
  // With entries but none selected (the first was just deleted) Save does nothing.
  const int i = selectedDelimiter();
  if (i < 0) return;
  // The symbol field isn't passed: the code field decides, and the symbol is shown again below
  // from what was stored.
  const Result r = SaveDelimiter(
      core().delimiters(), static_cast<std::size_t>(i), ProgramBytes(DelimNameEdit->text()),
      ProgramBytes(DelimCodeEdit->text()), ProgramBytes(DelimDelayEdit->text()));
  if (!r) {
    // Name, code and symbol are stored; the delay and the row keep theirs.
    core().dialogs().ShowMessage(core().messages.Text(Msg::OVError), r.message());
    return;
  }
  const TDelim& d = core().delimiters()[static_cast<std::size_t>(i)];
  DelimList->item(i)->setText(UiText(d.name));
  DelimSymbolEdit->setText(symbolText(d.symbol));
}

void DelimiterPage::DelDelimButtonClick() {
  const int i = selectedDelimiter();
  if (i < 0) return;
  const int next = DeleteDelimiter(core().delimiters(), i);
  // Removing a row moves the current one, which would run DelimListClick; blocked, the fields keep
  // the deleted delimiter's values, even when another row is selected next.
  const QSignalBlocker block(DelimList);
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete DelimList->takeItem(i);
  if (next >= 0) {
    DelimList->setCurrentRow(next);
  } else {
    // With neither a current row nor a selection, selectedDelimiter gives -1 until the user picks
    // a row.
    DelimList->setCurrentRow(-1);
    DelimList->clearSelection();
  }
}

void DelimiterPage::DelimSymbolEditKeyPress(const QString& typed) {
  if (core().delimiters().empty()) {
    NewDelimButtonClick();
    DelimList->setCurrentRow(0);
  }
  // The delimiter itself changes only on Save.
  const unsigned char byte = typedByte(typed);
  // The byte is decoded again instead of showing the typed text, so a character outside the code
  // page appears as "?", with the code of "?" beside it.
  DelimSymbolEdit->setText(symbolText(static_cast<char>(byte)));
  DelimCodeEdit->setText(UiText(SymbolCodeText(byte)));
}

void DelimiterPage::DelimCodeEditKeyUp() {
  const std::int32_t code = ParseDelimiterCode(ProgramBytes(DelimCodeEdit->text()));
  // Only the low eight bits choose the symbol, so 0xFFFFFFE9 and 0xE9 show the same character. A
  // code of 0 empties the field. The code field isn't rewritten, which would disturb the typing.
  DelimSymbolEdit->setText(
      code ? symbolText(static_cast<char>(static_cast<std::uint32_t>(code) & 0xFF)) : QString());
}

// --- Rules ---

RulesPage::RulesPage(TOptionsForm& form)
    : OptionsPage(form, "RuleGroup", "  Punctual rules  ", kViewDelimiters) {
  QGridLayout* l = PageGrid(this);
  RulesList = Named(new QListWidget, "RulesList");
  RulesList->setMaximumWidth(130);
  l->addWidget(RulesList, 0, 0, 4, 1);
  connect(RulesList, &QListWidget::currentRowChanged, this, [this] { RulesListClick(); });
  RuleNameLabel = Named(new QLabel, "RuleNameLabel");
  // Plain text keeps a name containing angle brackets from being taken for markup; the same holds
  // for the description below.
  RuleNameLabel->setTextFormat(Qt::PlainText);
  QFont bold = RuleNameLabel->font();
  bold.setBold(true);
  RuleNameLabel->setFont(bold);
  l->addWidget(RuleNameLabel, 0, 1);
  RuleEnabledCheck = Named(new QCheckBox(u"Enabled"_s), "RuleEnabledCheck");
  // The clicked signal comes from the user only; setChecked in RulesListClick doesn't emit it, so
  // merely showing a rule applies no option.
  connect(RuleEnabledCheck, &QCheckBox::clicked, this, &RulesPage::RuleEnabledCheckClick);
  l->addWidget(RuleEnabledCheck, 1, 1);
  l->addWidget(Named(new QLabel(u"Rule description:"_s), "RuleDescriptionCaption"), 2, 1);
  RuleDescriptionLabel = Named(new QLabel, "RuleDescriptionLabel");
  RuleDescriptionLabel->setTextFormat(Qt::PlainText);
  RuleDescriptionLabel->setWordWrap(true);
  RuleDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->addWidget(RuleDescriptionLabel, 3, 1);
  l->setRowStretch(3, 1);
  l->setColumnStretch(1, 1);
}

void RulesPage::refresh(unsigned) {
  QStringList rows;
  for (const TRule& r : core().rules) rows << UiText(r.name);
  SetListRows(RulesList, rows);
  // The start-up selects the first rule.
  if (RulesList->currentRow() < 0 && RulesList->count() > 0) {
    const QSignalBlocker block(RulesList);
    RulesList->setCurrentRow(0);
  }
  // Runs even when the rows are unchanged, because a rule's enabled state may have changed while
  // its name didn't.
  RulesListClick();
}

void RulesPage::RulesListClick() {
  const int i = RulesList->currentRow();
  if (i < 0 || i >= static_cast<int>(core().rules.size())) return;
  const TRule& rule = core().rules[static_cast<std::size_t>(i)];
  RuleNameLabel->setText(UiText(rule.name));
  RuleEnabledCheck->setChecked(rule.enabled);
  // The entries must follow the order of core().rules, as the row number indexes both. Rules past
  // kRuleCount show their own description.
  static constexpr Msg kDescriptions[kRuleCount] = {Msg::Hyphens, Msg::Underscores, Msg::Emdashes,
                                                    Msg::HtmlTags};
  RuleDescriptionLabel->setText(UiText(i < static_cast<int>(kRuleCount)
                                           ? core().messages.Text(kDescriptions[i])
                                           : rule.description));
}

void RulesPage::RuleEnabledCheckClick() {
  const int i = RulesList->currentRow();
  // The bound is kRuleCount, not the number of rules: a later row has no switch of its own, and
  // adding it to Hyphens would reach an unrelated key. Row 2, for instance, gives Hyphens + 2, so
  // these keys must stay consecutive.
  if (i < 0 || i >= static_cast<int>(kRuleCount)) return;
  // The rule switches are the four keys from Hyphens on, in rule order.
  const auto key = static_cast<OptionKey>(static_cast<std::size_t>(OptionKey::Hyphens) +
                                          static_cast<std::size_t>(i));
  core().ApplyOption(key, RuleEnabledCheck->isChecked() ? 1 : 0);
}

}  // namespace orv::gui
