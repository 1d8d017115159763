#pragma once
// Which keys belong to the text entry that has the keyboard focus. A window
// that sees keys before its controls do (the main window's key commands)
// leaves these to the entry: a name typed into the file browser's rename
// editor, a filter box, a library edit, an options field or the delimiter
// editor is typed, not taken for "open a file" at its first "o" or for
// "start reading" at its first blank. Function keys, Tab and the Alt and Ctrl
// commands that are no editing keys still reach the window.

#include <QString>
#include <Qt>

class QWidget;

namespace orv::gui {

// True when focus is a text entry (a line edit, an editable combo box, a
// spin box, an editable text area) or a drop-down list, and the key is one it
// acts on: a printable key, Backspace, Delete, Home, End, the arrows, Enter
// and Escape, and the editing shortcuts (select all, copy, cut, paste, undo,
// redo). A drop-down list takes the printable keys, Home, End and the arrows.
// text is the key's text as the event carries it (empty: judged by the key).
bool TextEntryTakesKey(const QWidget* focus, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text);

}  // namespace orv::gui
