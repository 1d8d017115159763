#pragma once
// The main window's keyboard: which commands a key press runs, and whether the
// window keeps the key from its controls. One table (KeyTable) says it all,
// row by row: the dispatch walks it, and the tests check the Shortcuts page
// of the help against it. Plain data, so the map can be read and tested
// without a window; the GUI translates its toolkit's keys into Key and runs
// the commands in the order given.

#include <span>
#include <vector>

namespace orv {

// The keys the main window answers to; everything else is Other.
enum class Key {
  Other,
  Home,
  Alt,  // the Alt key itself, pressed on its own or before another key
  Up,
  Down,
  Left,
  Right,
  Plus,
  Minus,
  Space,
  Enter,  // Return on the main keyboard and Enter on the keypad alike
  Pause,
  Escape,
  Tab,
  F,
  O,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F10,
  F12,
  X,
  C,
  V,
  B,
  Z,
  Comma,         // "," (and "<", and the key's letter in a Cyrillic layout)
  Period,        // "." and ">"
  BracketLeft,   // "[" and "{"
  BracketRight,  // "]" and "}"
  PageUp,
  PageDown,
};

// Modifier flags of a key press; Keypad marks a key of the numeric keypad.
enum KeyModifier : unsigned {
  kNoModifier = 0,
  kCtrlModifier = 1u << 0,
  kAltModifier = 1u << 1,
  kShiftModifier = 1u << 2,
  kKeypadModifier = 1u << 3,
};

enum class KeyCommand {
  RewindToStart,     // Home: the position bar to 0
  ToggleSpeedUnit,   // Alt: word/min <-> char/sec
  SpeedUp,           // Up: the speed bar 10 up
  SpeedDown,         // Down: 10 down
  WordSizeUp,        // keypad +: the word one point larger
  WordSizeDown,      // keypad -: one point smaller
  ToggleBrowser,     // F2: the file browser shown or hidden
  ToggleLibrary,     // F3: the library panel shown or hidden
  AddSelectedFiles,  // F4: the file list's selected files into the current category
  TogglePanelLock,   // F6: the information panel's pin
  Exit,              // F10
  ToggleFullScreen,  // Ctrl+F, Alt+Enter
  StartOrPause,      // Space: pause while reading, else start
  Start,             // Enter
  Pause,             // Pause
  OpenFile,          // O: the open-file dialog
  Minimize,          // Escape
  StepForward,       // Right: one StepSize on
  StepBack,          // Left: one StepSize back
  NextTable,         // Ctrl+Tab: the next character table
  Help,              // F1: the options window goes, the help window shows
  DetectTable,       // F5: the options window's "Detect current"
  Statistics,        // F7: the reading statistics window
  SoundPage,         // F8: the options window on its Sound page
  Options,           // F12: the options button
  PlayMusic,         // X: the background music
  PauseMusic,        // C
  StopMusic,         // V
  NextSong,          // B
  PreviousSong,      // Z
  WordBack,          // ",": one word back
  WordForward,       // ".": one word on
  SentenceBack,      // "[": to the start of the sentence, or the one before
  SentenceForward,   // "]": to the start of the next sentence
  PreviousChapter,   // PageUp: a book's chapter before the current one
  NextChapter,       // PageDown: a book's next chapter
};

// One row of the key table.
struct KeyBinding {
  Key key;
  // The modifiers the row needs, all of them; the ones it does not name are
  // ignored, so Ctrl+Left is Left.
  unsigned needs;
  KeyCommand command;
  // The walk ends at this row and the window keeps the key from its controls.
  bool ends;
  // The key as the Shortcuts page of the help names it at the start of a line
  // (the English page; a line may name two keys, "Left, Right").
  const char* shown;
};

// The rows in the order they are walked: every row that matches runs its
// command, until a row that ends the walk.
std::span<const KeyBinding> KeyTable();

struct KeyCommands {
  std::vector<KeyCommand> commands;  // in the order they run
  bool consumed = false;             // the key goes no further than the window
};

// The walk of KeyTable for one key press; `modifiers` is a combination of
// KeyModifier flags.
KeyCommands CommandsForKey(Key key, unsigned modifiers);

}  // namespace orv
