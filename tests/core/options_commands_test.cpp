// The options window's logic without the window: the delimiter editor (shared
// with the settings reader), the rest reminder and the slow-down wave on a
// hand-moved clock, and "Load settings ..." / "Save settings ...".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "engine/delimiter_editor.h"
#include "engine/rest_timers.h"
#include "engine/word_timing.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::TempDir;

TEST(DelimiterEditor, CodeFieldShowsAndReadsCodes) {
  const struct {
    std::int32_t code;
    const char* shown;
  } shown[] = {{9, "0x09"},    {255, "0xFF"},        {0, "0x00"},
               {0x41, "0x41"}, {-128, "0xFFFFFF80"}, {-1, "0xFFFFFFFF"}};
  for (const auto& c : shown) EXPECT_EQ(FormatDelimiterCode(c.code), c.shown) << c.code;

  const struct {
    const char* text;
    std::int32_t code;
  } read[] = {{"0x41", 65}, {"x41", 65}, {"X41", 65}, {"$41", 65}, {"  65", 65},
              {"010", 10},  {"0x", 0},   {"", 0},     {"4z", 0},   {"0xFFFFFF80", -128}};
  for (const auto& c : read) EXPECT_EQ(ParseDelimiterCode(c.text), c.code) << c.text;

  // A typed character's code is its byte as a signed 8-bit number.
  EXPECT_EQ(SymbolCodeText('+'), "0x2B");
  EXPECT_EQ(SymbolCodeText(128), "0xFFFFFF80");
  EXPECT_EQ(SymbolCodeText(200), "0xFFFFFFC8");
  EXPECT_EQ(SymbolCodeText(255), "0xFFFFFFFF");
}

TEST(DelimiterEditor, NewSaveAndDelete) {
  DelimiterList list;
  const std::size_t at = NewDelimiter(list);
  ASSERT_EQ(at, 0u);
  EXPECT_EQ(list[0].name, "NEW");
  EXPECT_EQ(list[0].delay, 100);

  EXPECT_TRUE(SaveDelimiter(list, at, "DASH", "0x2D", "50"));
  EXPECT_EQ(list[0].name, "DASH");
  EXPECT_EQ(list[0].code, 0x2D);
  EXPECT_EQ(list[0].symbol, '-');
  EXPECT_EQ(list[0].delay, 50);

  // An empty delay is no number: name and code are stored, the delay stays.
  const Result r = SaveDelimiter(list, at, "PLUS", "43", "");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message(), "'' is not a valid integer value");
  EXPECT_EQ(list[0].name, "PLUS");
  EXPECT_EQ(list[0].code, 43);
  EXPECT_EQ(list[0].symbol, '+');
  EXPECT_EQ(list[0].delay, 50);

  // The code's low byte is the symbol.
  NewDelimiter(list);
  EXPECT_TRUE(SaveDelimiter(list, 1, "HIGH", "0x1C8", "10"));
  EXPECT_EQ(static_cast<unsigned char>(list[1].symbol), 0xC8);

  NewDelimiter(list);
  EXPECT_EQ(DeleteDelimiter(list, 2), 1);   // the entry before it is selected
  EXPECT_EQ(DeleteDelimiter(list, 0), -1);  // none before the first
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "HIGH");
  EXPECT_EQ(DeleteDelimiter(list, -1), -1);  // nothing selected: nothing removed
  EXPECT_EQ(list.size(), 1u);
}

TEST(DelimiterEditor, SettingsReaderSavesAsTheEditorDoes) {
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, "/nonexistent");
  const auto r = core.ReadSettingsData(
      "[DELIMITER]\nDASH\n0x2D\nabc\n\n[DELIMITER]\nHI\nx1C8\n60\n\n[DELIMITER]\nNUL\nnone\n5\n");
  ASSERT_EQ(core.delimiters().size(), 3u);
  const TDelim& dash = core.delimiters()[0];
  EXPECT_EQ(dash.name, "DASH");
  EXPECT_EQ(dash.code, 0x2D);
  EXPECT_EQ(dash.symbol, '-');
  EXPECT_EQ(dash.delay, 100);  // New's delay: "abc" was refused
  EXPECT_EQ(r.rejected, 1);
  EXPECT_EQ(r.error, "'abc' is not a valid integer value");
  EXPECT_EQ(core.delimiters()[1].code, 0x1C8);
  EXPECT_EQ(static_cast<unsigned char>(core.delimiters()[1].symbol), 0xC8);
  EXPECT_EQ(core.delimiters()[2].code, 0);
  // The writer shows the code as the editor does.
  EXPECT_NE(core.FormatSettings().find("[DELIMITER]\r\nHI\r\n0x1C8\r\n60\r\n"), std::string::npos);
}

// The single-shot timer of the long timers, on the test's clock; the test fires it.
class FakeTimer : public StepTimer {
 public:
  explicit FakeTimer(const std::int64_t& now) : now_(now) {}
  void Arm(std::int64_t delayNs) override {
    armed = true;
    due = now_ + delayNs;
  }
  void Cancel() override { armed = false; }
  bool armed = false;
  std::int64_t due = 0;

 private:
  const std::int64_t& now_;
};

constexpr std::int64_t kSecond = 1'000'000'000;

struct Timers {
  Timers()
      : timer(now),
        timers(timer, [this] { return now; },
               {[this] { reminders.push_back(now / kSecond); }, [this] { ++ticks; }}) {}
  // Moves the clock to t seconds, firing the timer whenever it is due.
  void runTo(std::int64_t seconds) {
    while (timer.armed && timer.due <= seconds * kSecond) {
      now = timer.due;
      timer.armed = false;
      timers.OnTimer();
    }
    now = seconds * kSecond;
  }
  std::int64_t now = 0;
  FakeTimer timer;
  std::vector<std::int64_t> reminders;  // when the reminder fired, in seconds
  int ticks = 0;
  RestTimers timers;
};

TEST(RestReminder, FiresOnceAfterItsIntervalAcrossPauses) {
  Timers t;
  t.timers.SetReminderInterval(60000);
  t.timers.StartReminder();
  t.timers.SetSlowDownTimer(true);
  t.runTo(50);
  // A pause stops the slow-down and leaves the reminder counting; a new start
  // does not restart it.
  t.timers.SetSlowDownTimer(false);
  t.timers.StartReminder();
  t.runTo(59);
  EXPECT_TRUE(t.reminders.empty());
  t.runTo(61);
  EXPECT_EQ(t.reminders, std::vector<std::int64_t>{60});
  EXPECT_FALSE(t.timers.reminderRunning());
  EXPECT_EQ(t.ticks, 50);
  t.runTo(200);
  EXPECT_EQ(t.reminders.size(), 1u);
  // The next start gives a fresh full interval.
  t.timers.StartReminder();
  t.runTo(259);
  EXPECT_EQ(t.reminders.size(), 1u);
  t.runTo(260);
  EXPECT_EQ(t.reminders.back(), 260);
}

TEST(RestReminder, IntervalChangeRestartsAndZeroNeverFires) {
  Timers t;
  t.timers.SetReminderInterval(60000);
  t.timers.StartReminder();
  t.runTo(40);
  t.timers.SetReminderInterval(60000);  // the same interval: nothing restarts
  t.runTo(45);
  t.timers.SetReminderInterval(120000);  // from now on
  t.runTo(164);
  EXPECT_TRUE(t.reminders.empty());
  t.runTo(165);
  EXPECT_EQ(t.reminders, std::vector<std::int64_t>{165});

  Timers zero;
  zero.timers.SetReminderInterval(0);
  zero.timers.StartReminder();
  zero.runTo(100000);
  EXPECT_TRUE(zero.reminders.empty());
  EXPECT_TRUE(zero.timers.reminderRunning());
  EXPECT_FALSE(zero.timer.armed);

  EXPECT_EQ(RestReminderText("1"),
            "                 1 minute(s) left.     \n\nTake a rest and then click 'Start' button "
            "to proceed");
}

// P = 1, 100 %: the factor climbs from 1 to 1.5 in 60 s of reading, holds for
// one more second and falls back to 1 in the next 60.
TEST(SlowDown, TriangleWaveStretchesTheWaits) {
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, "/nonexistent");
  core.ApplyOption(OptionKey::SlowDown, 1);
  EXPECT_TRUE(core.ApplyOption(OptionKey::SlowDownPeriod, "1"));
  EXPECT_TRUE(core.ApplyOption(OptionKey::SlowDownAmount, "100"));
  std::vector<std::int32_t> counters;
  for (int i = 0; i < 124; ++i) {
    core.SlowDownTimerTick();
    counters.push_back(core.session().slowDownCounter());
  }
  std::vector<std::int32_t> expected;
  for (int c = 1; c <= 60; ++c) expected.push_back(c);
  expected.push_back(60);  // the turn at the top
  for (int c = 59; c >= 0; --c) expected.push_back(c);
  expected.push_back(0);  // the turn at the bottom
  expected.push_back(1);
  expected.push_back(2);
  EXPECT_EQ(counters, expected);

  auto factor = [&](std::int32_t counter) {
    WordTimingInputs in = TimingInputsFrom(core.settings);
    in.delimiterDelay = 1000;
    in.wordLength = 8;
    in.longWord = in.shortWord = in.lengthSensitive = false;
    in.slowDownCounter = counter;
    return static_cast<double>(WordWaitMs(in)) / 1000.0;
  };
  EXPECT_DOUBLE_EQ(factor(0), 1.0);
  EXPECT_DOUBLE_EQ(factor(30), 1.25);
  EXPECT_DOUBLE_EQ(factor(60), 1.5);

  // The check box starts the counter over; the direction stays falling, so
  // the next tick only turns it.
  core.ApplyOption(OptionKey::SlowDown, 0);
  for (int i = 0; i < 61; ++i) core.SlowDownTimerTick();  // up to 60, then the turn
  core.SlowDownTimerTick();                               // falling: 59
  core.ApplyOption(OptionKey::SlowDown, 1);
  EXPECT_EQ(core.session().slowDownCounter(), 0);
  core.SlowDownTimerTick();
  EXPECT_EQ(core.session().slowDownCounter(), 0);
  core.SlowDownTimerTick();
  EXPECT_EQ(core.session().slowDownCounter(), 1);
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsFiles, LoadReplacesWhatTheFileFills) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.StartUp(StartUpPlan{std::nullopt, false, false});
  ASSERT_EQ(core.delimiters().size(), 9u);  // the defaults
  const std::string text = dir.write("a.txt", "one two three");
  core.OpenText(text);
  ASSERT_NE(core.CurrentBook(), nullptr);
  const auto menuBefore = core.history().FileMenu();

  // Cancel changes nothing.
  EXPECT_FALSE(core.LoadSettings());
  EXPECT_EQ(core.delimiters().size(), 9u);
  EXPECT_EQ(dialogs.fileDialogs.back().caption, "Load options from file");
  EXPECT_EQ(dialogs.fileDialogs.back().text, "INI files|*.ini|All files|*.*");

  const std::string other =
      dir.write("other.ini",
                "[OPTIONS]\nMinLength=4\nExclusionTags=STYLE\n[DELIMITER]\nDASH\n0x2D\n50\n\n"
                "[BOOKS]\nHistory\x1E/b.txt\x1D"
                "b\x1E\x1D"
                "10\x1E"
                "3\x1D"
                "250\x1E"
                "7\x1D"
                "0\x1E\x1D"
                "01.02.2024 10:11:12\n");
  dialogs.files.push_back(other);
  EXPECT_TRUE(core.LoadSettings());
  EXPECT_EQ(core.settings.MinLength, 4);
  EXPECT_EQ(core.settings.ExclusionTags, std::vector<std::string>{"STYLE"});
  ASSERT_EQ(core.delimiters().size(), 1u);
  EXPECT_EQ(core.delimiters()[0].name, "DASH");
  EXPECT_EQ(core.CurrentBook(), nullptr);
  ASSERT_EQ(core.library().history()->books().size(), 1u);
  EXPECT_EQ(core.library().history()->books()[0]->FileName, "/b.txt");
  // The menu has the separators it had, the entries of the file read.
  const auto& menu = core.history().FileMenu();
  ASSERT_EQ(menu.size(), menuBefore.size());
  for (std::size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].kind, menuBefore[i].kind) << i;
  EXPECT_EQ(menu[2].caption, "b");

  // A file without delimiters gets the default ones, as a start-up does:
  // with none, the whole text would be one word.
  dialogs.files.push_back(dir.write("bare.ini", "[OPTIONS]\nExclusionTags=STYLE\n"));
  EXPECT_TRUE(core.LoadSettings());
  EXPECT_EQ(core.delimiters().size(), 9u);
  EXPECT_EQ(core.settings.ExclusionTags, (std::vector<std::string>{"STYLE", "SCRIPT"}));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SettingsFiles, LoadingAFileWithCategoriesListsEachBookOnce) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.StartUp(StartUpPlan{std::nullopt, false, false});
  // Two categories with three books, one of them also in the history.
  TLibrary& lib = core.library();
  const DateTime when{};
  TBook* shared = NewBook(lib, dir.write("a.txt", "one"), 250, core.messages, when);
  AddBook(*lib.history(), shared);
  TCategory* novels = FindOrAddCategory(lib, "Novels");
  AddBook(*novels, shared);
  AddBook(*novels, NewBook(lib, dir.write("b.txt", "two"), 250, core.messages, when));
  AddBook(*FindOrAddCategory(lib, "Poems"),
          NewBook(lib, dir.write("c.txt", "three"), 250, core.messages, when));
  ASSERT_TRUE(core.libraryCommands().SelectCategory(lib.indexOf(novels)));
  const std::string saved = dir.file("shelf.ini");
  ASSERT_TRUE(core.WriteSettingsFile(saved));

  auto shape = [&lib] {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const TCategory* c : lib.categories()) out.emplace_back(c->Name, c->count());
    return out;
  };
  const auto expected = shape();
  ASSERT_EQ(expected.size(), 3u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    dialogs.files.push_back(saved);
    ASSERT_TRUE(core.LoadSettings());
    EXPECT_EQ(shape(), expected);
    // The category the file was left at is current, and it is the library's.
    const TCategory* current = core.libraryCommands().CurrentCategory();
    ASSERT_GE(lib.indexOf(current), 1);
    EXPECT_EQ(current->Name, "Novels");
    // The record shared by the history and a category is one record again.
    EXPECT_EQ(lib.history()->at(0), current->at(0));
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SettingsFiles, SaveWritesOnlyWithSaveOptions) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core(dialogs, dir.path());
  core.StartUp(StartUpPlan{std::nullopt, false, false});
  const std::string target = dir.file("saved.ini");

  EXPECT_FALSE(core.SaveSettings());  // cancelled
  EXPECT_EQ(dialogs.fileDialogs.back().kind, "save");
  EXPECT_EQ(dialogs.fileDialogs.back().caption, "Save options to file");

  core.ApplyOption(OptionKey::SaveOptions, 0);
  dialogs.saveFiles.push_back(target);
  EXPECT_TRUE(core.SaveSettings());
  EXPECT_FALSE(std::filesystem::exists(target));

  core.ApplyOption(OptionKey::SaveOptions, 1);
  core.ApplyOption(OptionKey::MinLength, 6);
  dialogs.saveFiles.push_back(target);
  EXPECT_TRUE(core.SaveSettings());
  EXPECT_NE(readAll(target).find("MinLength=6\r\n"), std::string::npos);
  // The program's own file is not touched.
  EXPECT_FALSE(std::filesystem::exists(dir.file("ov.ini")));
}

}  // namespace
}  // namespace orv
