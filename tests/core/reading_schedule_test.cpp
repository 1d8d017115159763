// The reading's schedule as the core's operations keep it: each operation that
// stops the reading stops its pending step, and the ones that leave the
// reading running leave its step pending; the window only hands the timer in.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/reader_settings.h"
#include "settings/option_table.h"
#include "settings/reading_history.h"
#include "support/reading.h"

namespace orv {
namespace {

// A scripted timer on a simulated clock: one pending expiry at most.
class ScriptedTimer : public StepTimer {
 public:
  void Arm(std::int64_t delayNs) override {
    due = now + delayNs;
    ++arms;
  }
  void Cancel() override { due.reset(); }
  std::int64_t now = 1'000'000'000;
  std::optional<std::int64_t> due;
  int arms = 0;
};

struct Scheduled {
  Scheduled() {
    reading.core.UseStepTimer(&timer, [this] { return timer.now; });
    text = reading.dir.write("text.txt", std::string(60, 'a') + " bbbbb ccccc ddddd eeeee ");
    other = reading.dir.write("other.txt", "fffff ggggg hhhhh iiiii ");
  }
  ReaderCore& core() { return reading.core; }
  // Fires the pending expiry; false when none is pending.
  bool Fire() {
    if (!timer.due) return false;
    timer.now = *timer.due;
    timer.due.reset();
    core().OnStepTimer();
    return true;
  }
  // The history entry of the file menu that names the file.
  std::size_t EntryOf(const std::string& title) const {
    const auto& items = reading.core.history().FileMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind == FileMenuItem::kHistoryEntry && items[i].caption.find(title) == 0) {
        return i;
      }
    }
    return items.size();
  }

  test::Reading reading;
  ScriptedTimer timer;
  std::string text;
  std::string other;
};

struct Operation {
  const char* name;
  std::function<void(Scheduled&)> run;
  bool readingAfter;    // the reading still runs
  bool scheduledAfter;  // and its next step is still pending
};

// Each operation while a reading runs with its next step pending.
TEST(ReadingSchedule, EachOperationKeepsOrStopsTheScheduleWithTheReading) {
  const Operation operations[] = {
      {"Pause", [](Scheduled& s) { s.core().Pause(); }, false, false},
      {"minimize with PauseOnMinimize",
       [](Scheduled& s) {
         s.core().ApplyOption(OptionKey::PauseOnMinimize, 1);
         s.core().Minimize();
       },
       false, false},
      {"minimize without PauseOnMinimize",
       [](Scheduled& s) {
         s.core().ApplyOption(OptionKey::PauseOnMinimize, 0);
         s.core().Minimize();
       },
       true, true},
      {"a chosen file", [](Scheduled& s) { s.core().OpenChosenFile(s.other); }, false, false},
      {"a history entry",
       [](Scheduled& s) { ASSERT_TRUE(s.core().OpenHistoryEntry(s.EntryOf("other.txt"))); }, false,
       false},
      {"a file-menu item that is no history entry",
       [](Scheduled& s) { EXPECT_FALSE(s.core().OpenHistoryEntry(0)); }, true, true},
      {"a text opened from the browser or the library",
       [](Scheduled& s) { s.core().OpenText(s.other); }, true, true},
      {"Load settings ...",
       [](Scheduled& s) {
         // A settings file of the state as it is, delimiters and all.
         s.reading.dialogs.files.push_back(
             s.reading.dir.write("loaded.ini", s.core().FormatSettings()));
         ASSERT_TRUE(s.core().LoadSettings());
       },
       true, true},
      {"Start again", [](Scheduled& s) { EXPECT_FALSE(s.core().StartReading()); }, true, true},
      {"the close with AutoSave off",
       [](Scheduled& s) {
         s.core().ApplyOption(OptionKey::AutoSave, 0);
         s.core().Close();
       },
       true, false},
      {"the close with AutoSave on",
       [](Scheduled& s) {
         s.core().ApplyOption(OptionKey::AutoSave, 1);
         s.core().Close();
       },
       false, false},
      {"the end of the text",
       [](Scheduled& s) {
         for (int i = 0; i < 1000 && s.Fire(); ++i) {
         }
       },
       false, false},
      {"the end of the text in steps taken unseen",
       [](Scheduled& s) { s.core().AdvanceUnseen(1 << 20); }, false, false},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    Scheduled s;
    // other.txt has a record of the history, and so an entry of the file menu.
    s.core().OpenText(s.other);
    s.core().OpenText(s.text);
    ASSERT_TRUE(s.core().StartReading());
    ASSERT_TRUE(s.Fire());
    ASSERT_TRUE(s.timer.due);
    op.run(s);
    EXPECT_EQ(s.core().running(), op.readingAfter);
    EXPECT_EQ(s.core().readingScheduled(), op.scheduledAfter);
    EXPECT_EQ(s.timer.due.has_value(), op.scheduledAfter);
    // A reading that still runs goes on stepping on its schedule.
    if (op.scheduledAfter) {
      EXPECT_TRUE(s.Fire());
      EXPECT_TRUE(s.core().readingScheduled());
    }
  }
}

// What starts a schedule: Start with a text, and nothing else.
TEST(ReadingSchedule, OnlyAStartWithATextArmsTheTimer) {
  {
    // The start-up (the fixture's) arms nothing.
    Scheduled s;
    EXPECT_EQ(s.timer.arms, 0);
    // No text: the box that asks for one, and no schedule.
    EXPECT_FALSE(s.core().StartReading());
    EXPECT_FALSE(s.core().readingScheduled());
    EXPECT_EQ(s.reading.dialogs.messages.size(), 1u);
    s.core().OpenChosenFile(s.text);
    s.core().Pause();
    EXPECT_EQ(s.timer.arms, 0);
  }
  Scheduled s;
  s.core().OpenText(s.text);
  ASSERT_TRUE(s.core().StartReading());
  // The first step was taken at once; the next one waits on the timer.
  EXPECT_TRUE(s.core().readingScheduled());
  EXPECT_EQ(s.timer.arms, 1);
  EXPECT_TRUE(s.core().statisticTimerRuns());
}

// A modal dialog holds the reading; what the dialog's command did stands
// when it closes, and the statistics timer stops for as long as it is open.
TEST(ReadingSchedule, AHoldKeepsWhatTheDialogsCommandDid) {
  struct Case {
    const char* name;
    std::function<void(Scheduled&)> whileHeld;
    bool scheduledAfter;
  };
  const Case cases[] = {
      {"nothing", [](Scheduled&) {}, true},
      {"a pause", [](Scheduled& s) { s.core().Pause(); }, false},
      {"a chosen file", [](Scheduled& s) { s.core().OpenChosenFile(s.other); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduled s;
    s.core().OpenText(s.text);
    ASSERT_TRUE(s.core().StartReading());
    s.core().HoldReading();
    EXPECT_FALSE(s.timer.due);
    EXPECT_FALSE(s.core().statisticTimerRuns());
    c.whileHeld(s);
    s.core().ReleaseReading();
    EXPECT_EQ(s.core().readingScheduled(), c.scheduledAfter);
    EXPECT_EQ(s.timer.due.has_value(), c.scheduledAfter);
    EXPECT_EQ(s.core().statisticTimerRuns(), c.scheduledAfter);
  }
}

// The window lets go of its timer when it goes: nothing is armed on it after.
TEST(ReadingSchedule, ATimerLetGoOfIsNotArmedAgain) {
  Scheduled s;
  s.core().OpenText(s.text);
  ASSERT_TRUE(s.core().StartReading());
  s.core().UseStepTimer(nullptr);
  EXPECT_FALSE(s.timer.due);
  EXPECT_FALSE(s.core().readingScheduled());
  const int arms = s.timer.arms;
  s.core().Pause();
  s.core().StartReading();
  EXPECT_EQ(s.timer.arms, arms);
}

}  // namespace
}  // namespace orv
