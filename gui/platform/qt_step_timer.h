#pragma once
// The reading loop's single-shot timer on a precise QTimer. Waits are whole
// milliseconds rounded up, so a word never shows before its deadline; the
// driver measures every wait from the deadline before, so the rounding never
// adds up over a text.

#include <QTimer>
#include <functional>

#include "engine/reading_driver.h"

namespace orv::gui {

class QtStepTimer : public StepTimer {
 public:
  explicit QtStepTimer(std::function<void()> onTimer);
  void Arm(std::int64_t delayNs) override;
  void Cancel() override { timer_.stop(); }
  bool armed() const { return timer_.isActive(); }

 private:
  QTimer timer_;
};

// Monotonic nanoseconds.
std::int64_t SteadyNowNs();

}  // namespace orv::gui
