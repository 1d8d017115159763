/*
 * Checks how CommandsForKey turns a key and a set of modifier bits into a list of commands and a
 * consumed flag. One test compares chosen key presses with written-out results; two sweep ranges
 * of keys under sixteen modifier masks for rules that hold across them. The last two start from
 * KeyTable() instead, asking that its rows can be reached and that the commands have rows. The
 * tests share no state and can run in any order. The sweeps cast integers to enumerators, so what
 * they cover depends on the order in which Key and KeyCommand are declared.
 */
#include "app/key_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace orv {
namespace {

using C = KeyCommand;

// One key press and its full expected result. An empty want states that the press runs nothing,
// and name serves only to identify the case in a failure message.
struct Case {
  const char* name;
  Key key;
  unsigned modifiers;
  std::vector<KeyCommand> want;
  bool consumed;
};

TEST(KeyCommands, EachKeyRunsItsCommands) {
  const unsigned ctrl = kCtrlModifier, alt = kAltModifier, shift = kShiftModifier,
                 keypad = kKeypadModifier;
  // Several keys appear both with and without a modifier to pin down which ones matter. Plus
  // changes the word size only with the keypad bit, and F acts with Ctrl but not alone or with
  // Alt. Alt+Enter must give ToggleFullScreen by itself: if the walk went on to the plain Enter
  // row, Start would be in the list as well and the comparison would fail.
  const Case cases[] = {
      {"Home", Key::Home, 0, {C::RewindToStart}, false},
      {"Alt on its own", Key::Alt, alt, {C::ToggleSpeedUnit}, false},
      {"Up", Key::Up, 0, {C::SpeedUp}, false},
      {"Down", Key::Down, 0, {C::SpeedDown}, false},
      {"Up with Ctrl still speeds up", Key::Up, ctrl, {C::SpeedUp}, false},
      {"keypad +", Key::Plus, keypad, {C::WordSizeUp}, false},
      {"keypad -", Key::Minus, keypad, {C::WordSizeDown}, false},
      {"Ctrl+keypad +", Key::Plus, ctrl | keypad, {C::WordSizeUp}, false},
      {"main keyboard +", Key::Plus, 0, {}, false},
      {"main keyboard -", Key::Minus, shift, {}, false},
      {"F2", Key::F2, 0, {C::ToggleBrowser}, false},
      {"F3", Key::F3, 0, {C::ToggleLibrary}, false},
      {"F4", Key::F4, 0, {C::AddSelectedFiles}, false},
      {"F1", Key::F1, 0, {C::Help}, false},
      {"F5", Key::F5, 0, {C::DetectTable}, false},
      {"F6", Key::F6, 0, {C::TogglePanelLock}, false},
      {"F8", Key::F8, ctrl, {C::SoundPage}, false},
      {"F7", Key::F7, kNoModifier, {C::Statistics}, false},
      {"F12", Key::F12, 0, {C::Options}, false},
      {"F10", Key::F10, 0, {C::Exit}, false},
      {"Ctrl+F", Key::F, ctrl, {C::ToggleFullScreen}, false},
      {"F alone", Key::F, 0, {}, false},
      {"Alt+F", Key::F, alt, {}, false},
      {"Space", Key::Space, 0, {C::StartOrPause}, false},
      {"Alt+Space", Key::Space, alt, {C::StartOrPause}, false},
      {"Enter", Key::Enter, 0, {C::Start}, false},
      {"keypad Enter", Key::Enter, keypad, {C::Start}, false},
      {"Ctrl+Enter", Key::Enter, ctrl, {C::Start}, false},
      {"Alt+Enter", Key::Enter, alt, {C::ToggleFullScreen}, true},
      {"Ctrl+Alt+keypad Enter", Key::Enter, ctrl | alt | keypad, {C::ToggleFullScreen}, true},
      {"Pause", Key::Pause, 0, {C::Pause}, false},
      {"O", Key::O, 0, {C::OpenFile}, false},
      {"Ctrl+O", Key::O, ctrl, {C::OpenFile}, false},
      {"Escape", Key::Escape, 0, {C::Minimize}, false},
      {"Right", Key::Right, 0, {C::StepForward}, false},
      {"Left", Key::Left, 0, {C::StepBack}, false},
      {"Ctrl+Tab", Key::Tab, ctrl, {C::NextTable}, false},
      {"Tab alone", Key::Tab, 0, {}, false},
      {"another key", Key::Other, ctrl | alt, {}, false},
      {"X", Key::X, 0, {C::PlayMusic}, false},
      {"Shift+X", Key::X, shift, {C::PlayMusic}, false},
      {"C", Key::C, 0, {C::PauseMusic}, false},
      {"Ctrl+C", Key::C, ctrl, {C::PauseMusic}, false},
      {"V", Key::V, alt, {C::StopMusic}, false},
      {"B", Key::B, 0, {C::NextSong}, false},
      {"Z", Key::Z, ctrl | shift, {C::PreviousSong}, false},
      {",", Key::Comma, 0, {C::WordBack}, false},
      {"Ctrl+,", Key::Comma, ctrl, {C::WordBack}, false},
      {".", Key::Period, shift, {C::WordForward}, false},
      {"[", Key::BracketLeft, 0, {C::SentenceBack}, false},
      {"]", Key::BracketRight, alt, {C::SentenceForward}, false},
      {"PageUp", Key::PageUp, 0, {C::PreviousChapter}, false},
      {"Ctrl+PageDown", Key::PageDown, ctrl, {C::NextChapter}, false},
  };
  for (const Case& c : cases) {
    const KeyCommands got = CommandsForKey(c.key, c.modifiers);
    // Comparing whole vectors also catches an extra command, a repeated one or a different order.
    EXPECT_EQ(got.commands, c.want) << c.name;
    EXPECT_EQ(got.consumed, c.consumed) << c.name;
  }
}

// Only Alt+Enter keeps a key from the window's controls: every other key
// press, whatever the modifiers, travels on after its commands ran.
TEST(KeyCommands, OnlyAltEnterIsConsumed) {
  for (int k = static_cast<int>(Key::Other); k <= static_cast<int>(Key::PageDown); ++k) {
    const Key key = static_cast<Key>(k);
    // Four modifier bits make 16 combinations, so 0 to 15 includes each mix as long as the
    // modifier constants occupy the lowest four bits.
    for (unsigned m = 0; m < 16; ++m) {
      // Other modifiers beside Alt make no difference: Ctrl+Alt+keypad Enter is expected to be
      // consumed too, while Ctrl+Enter is not.
      const bool altEnter = key == Key::Enter && (m & kAltModifier);
      EXPECT_EQ(CommandsForKey(key, m).consumed, altEnter) << k << " " << m;
      EXPECT_LE(CommandsForKey(key, m).commands.size(), 1u) << k << " " << m;
    }
  }
}

// The word and sentence steps have keys of their own: no other row answers
// to them under any modifiers, and they answer to no other key.
TEST(KeyCommands, TheStepKeysShareNoRow) {
  const Key stepKeys[] = {Key::Comma, Key::Period, Key::BracketLeft, Key::BracketRight};
  const C steps[] = {C::WordBack, C::WordForward, C::SentenceBack, C::SentenceForward};
  for (int k = static_cast<int>(Key::Other); k <= static_cast<int>(Key::BracketRight); ++k) {
    const Key key = static_cast<Key>(k);
    const bool stepKey =
        std::find(std::begin(stepKeys), std::end(stepKeys), key) != std::end(stepKeys);
    for (unsigned m = 0; m < 16; ++m) {
      const std::vector<C> got = CommandsForKey(key, m).commands;
      if (stepKey) {
        // This has to be an ASSERT: it leaves the test when the list is empty, before got[0] would
        // read past its end.
        ASSERT_EQ(got.size(), 1u) << k << " " << m;
        // Only membership in the group is checked here. Which step belongs to which key, such as
        // WordBack to Comma, is settled by the written-out cases of the first test.
        EXPECT_NE(std::find(std::begin(steps), std::end(steps), got[0]), std::end(steps));
        continue;
      }
      for (const C c : got) {
        EXPECT_EQ(std::find(std::begin(steps), std::end(steps), c), std::end(steps)) << k;
      }
    }
  }
}

// Every row of the table is reached by its own key and modifiers: no row
// before it ends the walk first, and each runs its command.
TEST(KeyCommands, EveryRowOfTheTableIsReached) {
  for (const KeyBinding& row : KeyTable()) {
    // Passing the row's own needs as the pressed modifiers gives the smallest press that should
    // match it. An earlier row for the same key that matches this press and ends the walk would
    // hide the row, and its command would then be absent from the list.
    const std::vector<C> got = CommandsForKey(row.key, row.needs).commands;
    EXPECT_NE(std::find(got.begin(), got.end(), row.command), got.end()) << row.shown;
    // The flag comes from the whole walk, so a row with ends false also fails here if another row
    // matching the same press consumes the key.
    EXPECT_EQ(CommandsForKey(row.key, row.needs).consumed, row.ends) << row.shown;
  }
}

// Every command has a key, and every key a name for the Shortcuts page.
TEST(KeyCommands, EveryCommandHasARowWithAName) {
  // The loop counts in int because a scoped enumeration has no increment. A command declared
  // outside these two bounds is not checked, so the bounds must follow the enumeration when it
  // grows at either end.
  for (int c = static_cast<int>(C::RewindToStart); c <= static_cast<int>(C::NextChapter); ++c) {
    // Keeping the table in one variable ensures that begin() and end() belong to the same object,
    // whatever KeyTable() returns.
    const auto rows = KeyTable();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [c](const KeyBinding& row) {
      return static_cast<int>(row.command) == c;
    })) << c;
  }
  for (const KeyBinding& row : KeyTable()) {
    // Key::Other is what the first test passes for a key without commands; a row bound to it would
    // give such keys a command.
    EXPECT_NE(row.key, Key::Other);
    EXPECT_GT(std::string(row.shown).size(), 0u);
  }
}

}  // namespace
}  // namespace orv
