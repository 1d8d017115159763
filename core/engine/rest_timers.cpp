/*
 * Keeps two independent deadlines on one shared timer. OnTimer reads the clock once, runs what is
 * due and arms again; a wake-up before either deadline runs no action and only arms anew. Each
 * setter that changes something also ends in arm(), so the timer matches the current flags and
 * interval.
 */
#include "engine/rest_timers.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {
constexpr std::int64_t kNsPerMs = 1'000'000;
}

void SlowDownTick(std::int32_t& counter, bool& rising, std::int32_t periodMinutes) {
  if (rising) {
    // Widened to 64 bits so that a large period cannot overflow. With a period of 1, ticks 1 to 60
    // climb to 60, tick 61 only turns, and tick 62 gives 59.
    if (counter < static_cast<std::int64_t>(periodMinutes) * 60) {
      ++counter;
    } else {
      rising = false;
    }
  } else if (counter > 0) {
    --counter;
  } else {
    rising = true;
  }
}

std::string RestReminderText(std::string_view periodText) {
  return std::string(17, ' ') + std::string(periodText) +
         " minute(s) left.     \n\nTake a rest and then click 'Start' button to proceed";
}

RestTimers::RestTimers(StepTimer& timer, Clock clock, Actions actions)
    : timer_(timer), clock_(std::move(clock)), actions_(std::move(actions)) {}

void RestTimers::StartReminder() {
  if (reminderOn_) return;
  reminderOn_ = true;
  reminderDeadline_ = clock_() + intervalMs_ * kNsPerMs;
  arm();
}

void RestTimers::SetReminderInterval(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  if (ms == intervalMs_) return;
  intervalMs_ = ms;
  if (reminderOn_) reminderDeadline_ = clock_() + intervalMs_ * kNsPerMs;
  arm();
}

void RestTimers::SetSlowDownTimer(bool on) {
  if (on == slowDownOn_) return;
  slowDownOn_ = on;
  if (on) {
    // Without the restart, a quick off and on would count from the old deadline, which may still
    // lie ahead, and the first tick could take almost two seconds.
    slowDownPacer_.Restart(clock_());
    slowDownDeadline_ = slowDownPacer_.Schedule(1000, clock_());
  }
  arm();
}

void RestTimers::OnTimer() {
  const std::int64_t now = clock_();
  if (slowDownOn_ && now >= slowDownDeadline_) {
    // A late tick counts once: the wave follows reading time, not a backlog.
    slowDownDeadline_ = slowDownPacer_.Schedule(1000, now);
    if (actions_.slowDownTick) actions_.slowDownTick();
  }
  if (reminderOn_ && intervalMs_ > 0 && now >= reminderDeadline_) {
    // Off before the box: the box is modal and the timer must not fire again
    // behind it.
    reminderOn_ = false;
    arm();
    if (actions_.remind) actions_.remind();
  }
  // The actions may have switched timers or changed the interval, so the next deadline is chosen
  // afresh.
  arm();
}

void RestTimers::arm() {
  // The maximum stands for no deadline at all, in which case the timer is cancelled.
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  if (slowDownOn_) next = slowDownDeadline_;
  if (reminderOn_ && intervalMs_ > 0) next = std::min(next, reminderDeadline_);
  if (next == std::numeric_limits<std::int64_t>::max()) {
    timer_.Cancel();
    return;
  }
  timer_.Arm(std::max<std::int64_t>(next - clock_(), 0));
}

}  // namespace orv
