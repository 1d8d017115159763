#include "app/key_commands.h"

namespace orv {

KeyCommands CommandsForKey(Key key, unsigned modifiers) {
  const bool ctrl = modifiers & kCtrlModifier;
  const bool alt = modifiers & kAltModifier;
  const bool keypad = modifiers & kKeypadModifier;
  KeyCommands out;
  auto run = [&out](KeyCommand c) { out.commands.push_back(c); };

  // Tested in the order the window has always tested them. Alt+Enter ends
  // the chain and keeps the key, so that the Enter of a full-screen switch
  // neither starts the reading nor reaches a control.
  if (key == Key::Home) run(KeyCommand::RewindToStart);
  if (key == Key::Alt) run(KeyCommand::ToggleSpeedUnit);
  if (key == Key::Up) run(KeyCommand::SpeedUp);
  if (key == Key::Down) run(KeyCommand::SpeedDown);
  if (key == Key::Plus && keypad) run(KeyCommand::WordSizeUp);
  if (key == Key::F2) run(KeyCommand::ToggleBrowser);
  if (key == Key::F3) run(KeyCommand::ToggleLibrary);
  if (key == Key::F4) run(KeyCommand::AddSelectedFiles);
  if (key == Key::F1) run(KeyCommand::Help);
  if (key == Key::F5) run(KeyCommand::DetectTable);
  if (key == Key::F6) run(KeyCommand::TogglePanelLock);
  if (key == Key::F7) run(KeyCommand::Statistics);
  if (key == Key::F8) run(KeyCommand::SoundPage);
  if (key == Key::F12) run(KeyCommand::Options);
  if (key == Key::F10) run(KeyCommand::Exit);
  if (key == Key::F && ctrl) run(KeyCommand::ToggleFullScreen);
  if (key == Key::Minus && keypad) run(KeyCommand::WordSizeDown);
  if (key == Key::Space) run(KeyCommand::StartOrPause);
  if (key == Key::Enter && alt) {
    run(KeyCommand::ToggleFullScreen);
    out.consumed = true;
    return out;
  }
  if (key == Key::Enter) run(KeyCommand::Start);
  if (key == Key::Pause) run(KeyCommand::Pause);
  if (key == Key::O) run(KeyCommand::OpenFile);
  if (key == Key::Escape) run(KeyCommand::Minimize);
  if (key == Key::Right) run(KeyCommand::StepForward);
  if (key == Key::Left) run(KeyCommand::StepBack);
  if (key == Key::Tab && ctrl) run(KeyCommand::NextTable);
  if (key == Key::X) run(KeyCommand::PlayMusic);
  if (key == Key::C) run(KeyCommand::PauseMusic);
  if (key == Key::V) run(KeyCommand::StopMusic);
  if (key == Key::B) run(KeyCommand::NextSong);
  if (key == Key::Z) run(KeyCommand::PreviousSong);
  if (key == Key::Comma) run(KeyCommand::WordBack);
  if (key == Key::Period) run(KeyCommand::WordForward);
  if (key == Key::BracketLeft) run(KeyCommand::SentenceBack);
  if (key == Key::BracketRight) run(KeyCommand::SentenceForward);
  if (key == Key::PageUp) run(KeyCommand::PreviousChapter);
  if (key == Key::PageDown) run(KeyCommand::NextChapter);
  return out;
}

}  // namespace orv
