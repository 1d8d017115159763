/*
 * Runs the reading as a small state machine: a scan fetches the next word, a show puts it on
 * screen and arms the timer for its wait, and the timer leads back to the scan. The reading can
 * stop between two timer calls, so scan, show and Release check running() first and fall back to
 * idle.
 */
#include "engine/reading_driver.h"

namespace orv {

ReadingDriver::ReadingDriver(ReadingSteps& reading, StepTimer& timer, Clock clock)
    : reading_(reading), timer_(timer), clock_(std::move(clock)) {}

bool ReadingDriver::Start() {
  if (reading_.running()) return false;
  if (!reading_.Start()) return false;
  pacer_.Restart(clock_());
  state_ = State::kScan;
  if (held()) {
    // The first step waits for the release; the hold counts from now.
    heldSinceNs_ = pacer_.deadline();
    return true;
  }
  scan();
  return true;
}

// Holds nest: only the first notes the time and cancels the timer, so Release adds back the whole
// stretch once.
void ReadingDriver::Hold() {
  if (holds_++ > 0) return;
  heldSinceNs_ = clock_();
  timer_.Cancel();
}

void ReadingDriver::Release() {
  if (holds_ == 0 || --holds_ > 0) return;
  if (state_ == State::kIdle) return;
  if (!reading_.running()) {
    state_ = State::kIdle;
    return;
  }
  // A deadline at 500 ms, held at 300 and released at 1000, moves to 1200, so the remaining 200 ms
  // still run.
  pacer_.Delay(clock_() - heldSinceNs_);
  armAt(pacer_.deadline());
}

void ReadingDriver::Pause() {
  Stop();
  reading_.Pause();
}

void ReadingDriver::Stop() {
  timer_.Cancel();
  state_ = State::kIdle;
}

void ReadingDriver::OnTimer() {
  if (held()) return;
  switch (state_) {
    case State::kIdle:
      return;
    case State::kScan:
      scan();
      return;
    case State::kShow:
      show();
      return;
  }
}

void ReadingDriver::scan() {
  if (!reading_.running()) {
    state_ = State::kIdle;
    return;
  }
  const auto step = reading_.Advance();
  switch (step.kind) {
    case ReadingSession::Step::kWord:
      // The extra wait comes before the word is shown, so the timer leads to show() and not to
      // another scan.
      if (step.extraWaitMs > 0) {
        state_ = State::kShow;
        armAt(pacer_.Schedule(step.extraWaitMs, clock_()));
        return;
      }
      show();
      return;
    case ReadingSession::Step::kContinue:
      state_ = State::kScan;
      // No word was found within the slice; a zero timer gives the event loop its turn before the
      // scan goes on.
      if (!held()) timer_.Arm(0);
      return;
    case ReadingSession::Step::kEnd:
    case ReadingSession::Step::kIdle:
      state_ = State::kIdle;
      return;
  }
}

void ReadingDriver::show() {
  if (!reading_.running()) {
    state_ = State::kIdle;
    return;
  }
  const std::int64_t wait = reading_.Display();
  state_ = State::kScan;
  armAt(pacer_.Schedule(wait, clock_()));
}

void ReadingDriver::armAt(std::int64_t deadlineNs) {
  if (held()) return;  // Release arms it
  const std::int64_t delay = deadlineNs - clock_();
  timer_.Arm(delay > 0 ? delay : 0);
}

}  // namespace orv
