#pragma once
// ReadingDriver paces a reading from an event loop. It never sleeps: it
// asks the session for the next word, shows it, and arms a single-shot timer for
// the word's wait, so the window handles keys and timers during every wait.
// Each wait runs from the deadline of the word before, not from the moment the
// timer fired, so timer latency and scanning time never add up over a text. A
// deadline that has already passed (the window was busy) is not caught up in a
// burst: the word shows at once and the schedule restarts from then. Time comes
// from an injectable clock, so the schedule can be tested without waiting.

#include <cstdint>
#include <functional>

#include "engine/reading_session.h"

namespace orv {

// The reading the driver paces: the session's steps, with whatever the owner
// of the session runs around them (the core adds the history record, the end
// of the text and the settings file).
class ReadingSteps {
 public:
  virtual ~ReadingSteps() = default;
  virtual bool running() const = 0;
  virtual bool Start() = 0;
  virtual ReadingSession::Step Advance() = 0;
  virtual std::int64_t Display() = 0;
  virtual void Pause() = 0;
};

// Deadline arithmetic on a monotonic clock in nanoseconds.
class Pacer {
 public:
  void Restart(std::int64_t nowNs) { base_ = nowNs; }
  // The deadline of a wait that starts at the previous deadline. When even
  // that deadline has passed, the wait starts now instead.
  std::int64_t Schedule(std::int64_t waitMs, std::int64_t nowNs) {
    const std::int64_t wait = waitMs * 1'000'000;
    std::int64_t deadline = base_ + wait;
    if (deadline < nowNs) deadline = nowNs + wait;
    base_ = deadline;
    return deadline;
  }
  // The schedule moved on by a stretch of time that does not count.
  void Delay(std::int64_t ns) { base_ += ns; }
  std::int64_t deadline() const { return base_; }

 private:
  std::int64_t base_ = 0;
};

// The single-shot timer the driver arms; the GUI implements it with a precise
// QTimer, tests with a simulated clock.
class StepTimer {
 public:
  virtual ~StepTimer() = default;
  // Calls the driver's OnTimer once, after delayNs (0: as soon as possible).
  virtual void Arm(std::int64_t delayNs) = 0;
  virtual void Cancel() = 0;
};

class ReadingDriver {
 public:
  using Clock = std::function<std::int64_t()>;  // monotonic nanoseconds

  ReadingDriver(ReadingSteps& reading, StepTimer& timer, Clock clock);

  // Start: the reading's Start, then the first step at once. Ignored while reading.
  bool Start();
  // Pause: stops the schedule and pauses the reading.
  void Pause();
  // The timer fired.
  void OnTimer();
  // Stops the schedule without pausing (the reading already stopped).
  void Stop();
  // Hold: the reading stands still without pausing (a modal dialog is
  // open); nothing is shown and no wait runs out until every Hold has its
  // Release. Release goes on where the reading stood, the word on screen
  // keeping what was left of its wait, unless the reading stopped meanwhile.
  void Hold();
  void Release();

  bool active() const { return state_ != State::kIdle; }
  bool held() const { return holds_ > 0; }

 private:
  enum class State { kIdle, kScan, kShow };

  void scan();
  void show();
  void armAt(std::int64_t deadlineNs);

  ReadingSteps& reading_;
  StepTimer& timer_;
  Clock clock_;
  Pacer pacer_;
  State state_ = State::kIdle;
  int holds_ = 0;
  std::int64_t heldSinceNs_ = 0;
};

}  // namespace orv
