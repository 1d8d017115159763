/*
 * Two stateless switches turn a Qt key event's key code and modifier flags into the Key values and
 * modifier bits of app/key_commands.h. The two results are independent: the key switch folds
 * several Qt codes into one Key, and what sets them apart, such as Shift or the keypad, survives
 * only in the modifier bits.
 */
#include "shell/qt_key_map.h"

namespace orv::gui {

Key KeyFromQt(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_Alt:
      return Key::Alt;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Plus:
      return Key::Plus;
    case Qt::Key_Minus:
      return Key::Minus;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_Return:
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter; after this only
    // kKeypadModifier tells them apart.
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Pause:
      return Key::Pause;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Tab:
      return Key::Tab;
    case Qt::Key_F:
      return Key::F;
    case Qt::Key_O:
      return Key::O;
    case Qt::Key_F2:
      return Key::F2;
    case Qt::Key_F3:
      return Key::F3;
    case Qt::Key_F4:
      return Key::F4;
    case Qt::Key_F1:
      return Key::F1;
    case Qt::Key_F5:
      return Key::F5;
    case Qt::Key_F6:
      return Key::F6;
    case Qt::Key_F7:
      return Key::F7;
    case Qt::Key_F8:
      return Key::F8;
    case Qt::Key_F10:
      return Key::F10;
    case Qt::Key_F12:
      return Key::F12;
    case Qt::Key_X:
      return Key::X;
    case Qt::Key_C:
      return Key::C;
    case Qt::Key_V:
      return Key::V;
    case Qt::Key_B:
      return Key::B;
    case Qt::Key_Z:
      return Key::Z;
    // The same keys in a Cyrillic layout give their letters: Б, Ю, Х, Ъ.
    case Qt::Key_Comma:
    // With Shift held, a US layout reports Key_Less for the comma key, so both codes must give the
    // same Key.
    case Qt::Key_Less:
    // Qt has no named constant for these letters and passes the upper-case code point, whichever
    // case is typed.
    case 0x0411:
      return Key::Comma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
    case 0x042E:
      return Key::Period;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
    case 0x0425:
      return Key::BracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
    case 0x042A:
      return Key::BracketRight;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    // Unlisted keys, F9 and F11 among them, end here, so a new shortcut key needs its own case
    // first.
    default:
      return Key::Other;
  }
}

// Flags without a line here are dropped: Ctrl+Meta gives just kCtrlModifier, the same as Ctrl
// alone.
unsigned ModifiersFromQt(Qt::KeyboardModifiers modifiers) {
  unsigned out = kNoModifier;
  if (modifiers & Qt::ControlModifier) out |= kCtrlModifier;
  if (modifiers & Qt::AltModifier) out |= kAltModifier;
  if (modifiers & Qt::ShiftModifier) out |= kShiftModifier;
  if (modifiers & Qt::KeypadModifier) out |= kKeypadModifier;
  return out;
}

}  // namespace orv::gui
