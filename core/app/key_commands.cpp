/*
 * Turns one key press into the commands it runs by walking a fixed table from top to bottom.
 * CommandsForKey collects the command of each row whose key and needed modifiers match, and
 * KeyTable hands out those same rows for reading. Nothing is kept between presses, so the order of
 * the rows alone decides the order of the commands.
 */
#include "app/key_commands.h"

namespace orv {

namespace {

using C = KeyCommand;
constexpr unsigned kCtrl = kCtrlModifier;
constexpr unsigned kAlt = kAltModifier;
constexpr unsigned kKeypad = kKeypadModifier;

// One key has two rows: Alt+Enter comes before Enter and ends the walk, so
// that the Enter of a full-screen switch neither starts the reading nor
// reaches a control.
constexpr KeyBinding kKeyTable[] = {
    {Key::Home, 0, C::RewindToStart, false, "Home"},
    {Key::Alt, 0, C::ToggleSpeedUnit, false, "Alt"},
    {Key::Up, 0, C::SpeedUp, false, "Up"},
    {Key::Down, 0, C::SpeedDown, false, "Down"},
    {Key::Plus, kKeypad, C::WordSizeUp, false, "Keypad +"},
    {Key::Minus, kKeypad, C::WordSizeDown, false, "-"},  // "Keypad +, -"
    {Key::F1, 0, C::Help, false, "F1"},
    {Key::F2, 0, C::ToggleBrowser, false, "F2"},
    {Key::F3, 0, C::ToggleLibrary, false, "F3"},
    {Key::F4, 0, C::AddSelectedFiles, false, "F4"},
    {Key::F5, 0, C::DetectTable, false, "F5"},
    {Key::F6, 0, C::TogglePanelLock, false, "F6"},
    {Key::F7, 0, C::Statistics, false, "F7"},
    {Key::F8, 0, C::SoundPage, false, "F8"},
    {Key::F10, 0, C::Exit, false, "F10"},
    {Key::F12, 0, C::Options, false, "F12"},
    {Key::F, kCtrl, C::ToggleFullScreen, false, "Ctrl+F"},
    {Key::Space, 0, C::StartOrPause, false, "Space"},
    {Key::Enter, kAlt, C::ToggleFullScreen, true, "Alt+Enter"},
    {Key::Enter, 0, C::Start, false, "Enter"},
    {Key::Pause, 0, C::Pause, false, "Pause"},
    {Key::O, 0, C::OpenFile, false, "O"},
    {Key::Escape, 0, C::Minimize, false, "Escape"},
    {Key::Right, 0, C::StepForward, false, "Right"},
    {Key::Left, 0, C::StepBack, false, "Left"},
    {Key::Tab, kCtrl, C::NextTable, false, "Ctrl+Tab"},
    {Key::X, 0, C::PlayMusic, false, "X"},
    {Key::C, 0, C::PauseMusic, false, "C"},
    {Key::V, 0, C::StopMusic, false, "V"},
    {Key::B, 0, C::NextSong, false, "B"},
    {Key::Z, 0, C::PreviousSong, false, "Z"},
    {Key::Comma, 0, C::WordBack, false, "\",\""},
    {Key::Period, 0, C::WordForward, false, "\".\""},
    {Key::BracketLeft, 0, C::SentenceBack, false, "\"[\""},
    {Key::BracketRight, 0, C::SentenceForward, false, "\"]\""},
    {Key::PageUp, 0, C::PreviousChapter, false, "PgUp"},
    {Key::PageDown, 0, C::NextChapter, false, "PgDn"},
};

}  // namespace

// The span points at an array with static storage, so it stays valid for the whole run.
std::span<const KeyBinding> KeyTable() {
  return kKeyTable;
}

// A key with no matching row gives an empty list and consumed false.
KeyCommands CommandsForKey(Key key, unsigned modifiers) {
  KeyCommands out;
  for (const KeyBinding& row : kKeyTable) {
    // The mask drops modifiers the row does not ask for. Ctrl+Alt+Enter arrives as 3: the
    // Alt+Enter row needs 2, and 3 & 2 is 2, so it matches. Plus without the keypad flag gives 0 &
    // 8, which is 0 and not 8, so the row is passed over.
    if (row.key != key || (modifiers & row.needs) != row.needs) continue;
    out.commands.push_back(row.command);
    if (row.ends) {
      out.consumed = true;
      break;
    }
  }
  return out;
}

}  // namespace orv
