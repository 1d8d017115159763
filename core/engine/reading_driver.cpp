#include "engine/reading_driver.h"

#include "engine/reading_session.h"

namespace orv {

ReadingDriver::ReadingDriver(ReadingSession& session, StepTimer& timer, Clock clock)
    : session_(session), timer_(timer), clock_(std::move(clock)) {}

bool ReadingDriver::Start() {
  if (session_.running()) return false;
  if (!session_.Start()) return false;
  pacer_.Restart(clock_());
  state_ = State::kScan;
  scan();
  return true;
}

void ReadingDriver::Pause() {
  Stop();
  session_.Pause();
}

void ReadingDriver::Stop() {
  timer_.Cancel();
  state_ = State::kIdle;
}

void ReadingDriver::OnTimer() {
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
  if (!session_.running()) {
    state_ = State::kIdle;
    return;
  }
  const auto step = session_.Advance();
  switch (step.kind) {
    case ReadingSession::Step::kWord:
      if (step.extraWaitMs > 0) {
        state_ = State::kShow;
        armAt(pacer_.Schedule(step.extraWaitMs, clock_()));
        return;
      }
      show();
      return;
    case ReadingSession::Step::kContinue:
      state_ = State::kScan;
      timer_.Arm(0);
      return;
    case ReadingSession::Step::kEnd:
    case ReadingSession::Step::kIdle:
      state_ = State::kIdle;
      return;
  }
}

void ReadingDriver::show() {
  if (!session_.running()) {
    state_ = State::kIdle;
    return;
  }
  const std::int64_t wait = session_.Display();
  state_ = State::kScan;
  armAt(pacer_.Schedule(wait, clock_()));
}

void ReadingDriver::armAt(std::int64_t deadlineNs) {
  const std::int64_t delay = deadlineNs - clock_();
  timer_.Arm(delay > 0 ? delay : 0);
}

}  // namespace orv
