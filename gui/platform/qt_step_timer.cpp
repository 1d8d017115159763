/*
 * Runs a callback once per Arm on a QTimer, and reads the steady clock.
 */
#include "platform/qt_step_timer.h"

#include <chrono>

namespace orv::gui {

QtStepTimer::QtStepTimer(std::function<void()> onTimer) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, std::move(onTimer));
}

void QtStepTimer::Arm(std::int64_t delayNs) {
  // 1 ns waits 1 ms and 1'000'001 ns waits 2; a deadline already past gives 0.
  const std::int64_t ms = delayNs <= 0 ? 0 : (delayNs + 999'999) / 1'000'000;
  timer_.start(std::chrono::milliseconds(ms));
}

std::int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace orv::gui
