#pragma once
// The two long timers of the options window: the rest reminder, which
// interrupts reading after a set time, and the slow-down counter, whose
// seconds climb to the period and fall back (the triangle wave word timing
// stretches every wait by). Both are armed on one single-shot StepTimer for the
// nearer deadline, and time comes from an injectable monotonic clock, so a
// test moves an hour of reading by hand.
//
// Callers may rely on: only StartReminder and SetSlowDownTimer switch a timer
// on (the start of reading does that); a pause switches the slow-down off and
// leaves the reminder counting; the reminder fires once and is then off.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/reading_driver.h"

namespace orv {

// One second of the slow-down: rising, the counter grows until it reaches
// period × 60 and then turns; falling, it shrinks to 0 and then turns. A turn
// costs the tick, so the top and the bottom each last two ticks.
void SlowDownTick(std::int32_t& counter, bool& rising, std::int32_t periodMinutes);

// The reminder's box text for the period as the edit shows it.
std::string RestReminderText(std::string_view periodText);
inline constexpr const char* kRestReminderCaption = "Message";

class RestTimers {
 public:
  using Clock = std::function<std::int64_t()>;  // monotonic nanoseconds
  struct Actions {
    std::function<void()> remind;        // the reminder's interval has passed
    std::function<void()> slowDownTick;  // a second of the slow-down
  };

  RestTimers(StepTimer& timer, Clock clock, Actions actions);

  // The start of reading switches the reminder on with a full interval; one
  // already running goes on as it is.
  void StartReminder();
  bool reminderRunning() const { return reminderOn_; }
  // The interval in milliseconds. A change restarts a running countdown from
  // now; 0 keeps the reminder from ever firing.
  void SetReminderInterval(std::int64_t ms);
  std::int64_t reminderInterval() const { return intervalMs_; }

  void SetSlowDownTimer(bool on);
  bool slowDownRunning() const { return slowDownOn_; }

  // The timer fired.
  void OnTimer();

 private:
  void arm();

  StepTimer& timer_;
  Clock clock_;
  Actions actions_;
  bool reminderOn_ = false;
  std::int64_t intervalMs_ = 1800000;
  std::int64_t reminderDeadline_ = 0;
  bool slowDownOn_ = false;
  Pacer slowDownPacer_;
  std::int64_t slowDownDeadline_ = 0;
};

}  // namespace orv
