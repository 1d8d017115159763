#include "engine/reading_driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "settings/option_keys.h"
#include "support/reading.h"

namespace orv {
namespace {

// A simulated clock and a timer that remembers its one pending expiry.
class FakeTimer : public StepTimer {
 public:
  void Arm(std::int64_t delayNs) override { due = now + delayNs; }
  void Cancel() override { due.reset(); }
  // Fires the pending expiry after lateNs of latency; false when none.
  bool Fire(ReadingDriver& d, std::int64_t lateNs = 0) {
    if (!due) return false;
    now = *due + lateNs;
    due.reset();
    d.OnTimer();
    return true;
  }
  std::int64_t now = 1'000'000'000;
  std::optional<std::int64_t> due;
};

struct Paced {
  Paced() : driver(reading.core, timer, [this] { return timer.now; }) {}
  test::Reading reading;
  FakeTimer timer;
  ReadingDriver driver;
};

TEST(ReadingDriver, WaitsRunFromTheDeadlineNotFromTheLateTimer) {
  Paced p;
  // Ten five-letter words: each shown word waits 100 ms (the space).
  std::string text;
  for (int i = 0; i < 10; ++i) text += "wordx ";
  p.reading.Open(text);
  const std::int64_t start = p.timer.now;
  ASSERT_TRUE(p.driver.Start());
  int fired = 0;
  while (p.timer.Fire(p.driver, 3'000'000)) ++fired;  // every expiry 3 ms late
  // 10 display steps of 100 ms each (the first shows the empty label).
  // Lateness does not add up: the run takes 10 x 100 ms plus the last
  // expiry's own 3 ms, not 10 x 103 ms.
  EXPECT_EQ(p.timer.now - start, 10 * 100'000'000LL + 3'000'000);
  EXPECT_EQ(fired, 10);
  EXPECT_FALSE(p.driver.active());
  EXPECT_EQ(p.reading.core.session().labels().MainWord, "<< End of file >>");
}

TEST(ReadingDriver, APastDeadlineIsNotCaughtUpInABurst) {
  Paced p;
  p.reading.Open("aaaaa bbbbb ccccc ddddd eeeee ");
  ASSERT_TRUE(p.driver.Start());
  ASSERT_TRUE(p.timer.Fire(p.driver));
  ASSERT_TRUE(p.timer.due);
  // The window was busy for a second: the next word shows at once, then the
  // schedule restarts from that moment.
  ASSERT_TRUE(p.timer.Fire(p.driver, 1'000'000'000));
  const std::int64_t shownAt = p.timer.now;
  ASSERT_TRUE(p.timer.due);
  EXPECT_EQ(*p.timer.due - shownAt, 100'000'000);
}

TEST(ReadingDriver, ExtraWaitComesBeforeTheWordIsShown) {
  Paced p;
  p.reading.core.ApplyOption(OptionKey::MultipleDelimiters, 1);
  p.reading.Open("first. second ");
  ASSERT_TRUE(p.driver.Start());
  // "first." ended after a full stop: 76 ms pass before the step is shown.
  ASSERT_TRUE(p.timer.due);
  EXPECT_EQ(*p.timer.due - p.timer.now, 76'000'000);
  EXPECT_EQ(p.reading.core.session().afterText(), "");
  ASSERT_TRUE(p.timer.Fire(p.driver));
  EXPECT_EQ(p.reading.core.session().afterText(), "first.");
}

TEST(ReadingDriver, PauseDuringAWaitStopsAtOnceAndStartIsIgnoredWhileReading) {
  Paced p;
  p.reading.Open("aaaaa bbbbb ccccc ddddd ");
  ASSERT_TRUE(p.driver.Start());
  EXPECT_FALSE(p.driver.Start());
  ASSERT_TRUE(p.timer.due);
  p.driver.Pause();
  EXPECT_FALSE(p.timer.due);
  EXPECT_FALSE(p.driver.active());
  EXPECT_FALSE(p.reading.core.session().running());
  EXPECT_EQ(p.reading.core.session().labels().StatusLabel, "Paused");
}

TEST(ReadingDriver, LongTagsAreTakenInSlices) {
  Paced p;
  p.reading.Open("<script>" + std::string(3 * ReadingSession::kSliceBudget, 'x') +
                 "</script>done now ");
  ASSERT_TRUE(p.driver.Start());
  int immediate = 0;
  while (p.timer.due && *p.timer.due == p.timer.now && p.timer.Fire(p.driver)) ++immediate;
  EXPECT_GE(immediate, 3);  // the window got the event loop back between slices
  while (p.timer.Fire(p.driver)) {
  }
  EXPECT_EQ(p.reading.core.session().labels().MainWord, "<< End of file >>");
}

TEST(ReadingDriver, AHoldStandsTheReadingStillAndItsReleaseGoesOn) {
  Paced p;
  p.reading.Open("aaaaa bbbbb ccccc ddddd eeeee ");
  ASSERT_TRUE(p.driver.Start());
  ASSERT_TRUE(p.timer.Fire(p.driver));
  ASSERT_TRUE(p.timer.due);
  const std::string shown = p.reading.core.session().labels().MainWord;
  p.timer.now += 30'000'000;  // 70 ms of the word's 100 are left
  // Two holds (a box over a dialog): nothing moves until both are released.
  p.driver.Hold();
  p.driver.Hold();
  EXPECT_FALSE(p.timer.due);
  p.timer.now += 4'000'000'000LL;
  p.driver.OnTimer();  // a stray expiry changes nothing
  p.driver.Release();
  EXPECT_FALSE(p.timer.due);
  EXPECT_EQ(p.reading.core.session().labels().MainWord, shown);
  p.driver.Release();
  ASSERT_TRUE(p.timer.due);
  EXPECT_EQ(*p.timer.due - p.timer.now, 70'000'000);
  EXPECT_TRUE(p.reading.core.session().running());
  p.driver.Release();  // one too many is nothing
  EXPECT_TRUE(p.timer.due);
}

TEST(ReadingDriver, WhatTheCommandBehindAHoldDidStands) {
  // It paused: the release does not start it again.
  Paced paused;
  paused.reading.Open("aaaaa bbbbb ccccc ");
  ASSERT_TRUE(paused.driver.Start());
  paused.driver.Hold();
  paused.driver.Pause();
  paused.driver.Release();
  EXPECT_FALSE(paused.timer.due);
  EXPECT_FALSE(paused.driver.active());
  // It started the reading: the first word waits for the release.
  Paced started;
  started.reading.Open("aaaaa bbbbb ccccc ");
  started.driver.Hold();
  ASSERT_TRUE(started.driver.Start());
  EXPECT_FALSE(started.timer.due);
  started.timer.now += 1'000'000'000;
  started.driver.Release();
  ASSERT_TRUE(started.timer.due);
  EXPECT_EQ(*started.timer.due, started.timer.now);
}

}  // namespace
}  // namespace orv
