/*
 * Ties the plain rows of the option table to the widgets that carry their names. The constructor
 * walks the table, connects each matching widget to the core and records the pair in bound_;
 * Refresh goes the other way and writes the stored state into the recorded widgets with their
 * signals blocked. Both directions pass a check box through tickedWhenOff, so an inverted option
 * comes back as it was stored. A pair is recorded only after the widget's type was checked, which
 * is what lets Refresh use static_cast.
 */
#include "options/option_bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "platform/text_adapter.h"
#include "settings/option_table.h"

namespace orv::gui {

namespace {

// A control that several rows share (the rule switch) belongs to its page.
bool shared(const OptionRow& row) {
  // The row counts itself, so 1 means the control is its own. Rows with no control would all match
  // one another here; the constructor drops them before asking.
  int n = 0;
  for (const OptionRow& other : kOptionTable) n += other.control == row.control;
  return n > 1;
}

// Searches children at any depth and gives null when this window lacks the control, so every page
// can run the whole table and bind just its own rows.
QWidget* find(QWidget& window, const OptionRow& row) {
  return window.findChild<QWidget*>(
      QString::fromLatin1(row.control.data(), static_cast<qsizetype>(row.control.size())));
}

// "Lock info panel" is ticked while the panel stays open, which is when the
// stored AutoHidePanel (the panel hides by itself) is off.
bool tickedWhenOff(OptionKey key) {
  return key == OptionKey::AutoHidePanel;
}

}  // namespace

// The row's own member wins, then two keys are matched by hand. Null means no text is kept for the
// row, and the constructor then leaves its edit unbound. The pointer leads into the core's live
// state, not to a copy.
const std::string* EditTextOf(const ReaderCore& core, const OptionRow& row) {
  const OptionControls& c = core.optionControls;
  if (row.editText) return &(c.*row.editText);
  if (row.key == OptionKey::RemindPeriod) return &c.RemindRestEdit;
  if (row.key == OptionKey::DetectionExactness) return &c.DetectionExactnessEdit;
  return nullptr;
}

// Fifteen significant digits drop the binary rounding noise of a product: 333 * 0.004 reads 1.332,
// and 250 * 0.004 reads plain 1.
QString OptionBindings::SpeedFactorText(double factor) {
  return QLocale().toString(factor, 'g', 15);
}

// The handlers capture this, so the object must stay at one address while its controls can still
// send signals.
OptionBindings::OptionBindings(ReaderCore& core, QWidget& window) : core_(core) {
  for (const OptionRow& row : kOptionTable) {
    if (row.control.empty() || shared(row)) continue;
    QWidget* control = find(window, row);
    if (!control) continue;
    const OptionKey key = row.key;
    switch (row.controlKind) {
      case ControlKind::kCheckBox:
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
          // The comparison flips inverted options: a tick on AutoHidePanel gives true != true and
          // stores 0, a tick on another key gives true != false and stores 1.
          QObject::connect(check, &QCheckBox::clicked, check, [this, key](bool on) {
            core_.ApplyOption(key, on != tickedWhenOff(key) ? 1 : 0);
          });
          bound_.push_back({&row, control});
        }
        break;
      case ControlKind::kEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && EditTextOf(core, row)) {
          QObject::connect(edit, &QLineEdit::textEdited, edit, [this, key](const QString& text) {
            // A text that is no number is refused with the core's own message.
            (void)core_.ApplyOption(key, ProgramBytes(text));
          });
          bound_.push_back({&row, control});
        }
        break;
      case ControlKind::kScrollBar:
        if (auto* bar = qobject_cast<QScrollBar*>(control)) {
          // Unlike clicked and textEdited, valueChanged also fires when code moves the bar;
          // SpeedPage's reset button reaches the core this way.
          QObject::connect(bar, &QScrollBar::valueChanged, bar,
                           [this](int v) { core_.SetSpeedScroll(v); });
          bound_.push_back({&row, control});
        }
        break;
      case ControlKind::kComboBox:
        // A list of numbered entries; a list of names (the languages) is its page's.
        if (auto* combo = qobject_cast<QComboBox*>(control);
            combo && row.storage == OptionStorage::kInteger) {
          // The index itself is stored, so the order of the entries must match the option's
          // numbers.
          QObject::connect(combo, &QComboBox::activated, combo,
                           [this, key](int index) { core_.ApplyOption(key, index); });
          bound_.push_back({&row, control});
        }
        break;
      case ControlKind::kNone:
      case ControlKind::kList:
      case ControlKind::kColorButton:
      case ControlKind::kFontButton:
        break;
    }
  }
}

void OptionBindings::Refresh(unsigned what) {
  const ReaderSettings& s = core_.settings;
  for (const Bound& b : bound_) {
    if (!(what & b.row->view)) continue;
    // Without this the scroll bar's setValue would run its handler and send the value back to the
    // core.
    const QSignalBlocker block(b.control);
    switch (b.row->controlKind) {
      case ControlKind::kCheckBox:
        static_cast<QCheckBox*>(b.control)->setChecked(s.*(b.row->flag) !=
                                                       tickedWhenOff(b.row->key));
        break;
      case ControlKind::kEdit: {
        // The pointer is not null here: the constructor bound only edits for which EditTextOf
        // found a text.
        auto* edit = static_cast<QLineEdit*>(b.control);
        // Setting the text the user is typing would move the cursor.
        const QString text = UiText(*EditTextOf(core_, *b.row));
        if (edit->text() != text) edit->setText(text);
        break;
      }
      case ControlKind::kScrollBar:
        static_cast<QScrollBar*>(b.control)->setValue(core_.optionControls.SpeedScroll);
        break;
      case ControlKind::kComboBox:
        static_cast<QComboBox*>(b.control)->setCurrentIndex(s.*(b.row->integer));
        break;
      default:
        break;
    }
  }
}

}  // namespace orv::gui
