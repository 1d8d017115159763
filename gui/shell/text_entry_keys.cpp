#include "shell/text_entry_keys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orv::gui {

namespace {

enum class Entry { kNone, kText, kList };

Entry entryKind(const QWidget* focus) {
  if (!focus || !focus->isEnabled()) return Entry::kNone;
  if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus)) {
    return Entry::kText;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(focus)) {
    return combo->isEditable() ? Entry::kText : Entry::kList;
  }
  if (const auto* edit = qobject_cast<const QTextEdit*>(focus)) {
    return edit->isReadOnly() ? Entry::kNone : Entry::kText;
  }
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(focus)) {
    return edit->isReadOnly() ? Entry::kNone : Entry::kText;
  }
  return Entry::kNone;
}

// A key that types a character: its text says so, or, without a text, its
// code is a character's (Qt's codes of the keys that type are their letters).
bool typesCharacter(int key, const QString& text) {
  if (!text.isEmpty()) return text.at(0).isPrint();
  return key >= Qt::Key_Space && key < Qt::Key_Escape && key != Qt::Key_unknown;
}

bool movesTheCaret(int key) {
  switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

// Ctrl with these is editing: select all, copy, cut, paste, undo, redo.
bool editingShortcut(int key) {
  switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
    case Qt::Key_Z:
    case Qt::Key_Y:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TextEntryTakesKey(const QWidget* focus, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text) {
  const Entry kind = entryKind(focus);
  if (kind == Entry::kNone) return false;
  // Alt and the Meta key start the window's commands (Alt+Enter), never an edit.
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (kind == Entry::kList) return !ctrl && (movesTheCaret(key) || typesCharacter(key, text));
  if (movesTheCaret(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete) return true;
  if (ctrl) return editingShortcut(key);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return typesCharacter(key, text);
  }
}

}  // namespace orv::gui
