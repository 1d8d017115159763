/*
 * Turns the clamped speed multiplier into a factor: 250 gives 1.
 */
#include "common/reader_settings.h"

#include <algorithm>

namespace orv {

double SpeedFactor(const ReaderSettings& settings) {
  return std::clamp(settings.SpeedMultiplier, kMinSpeedMultiplier, kMaxSpeedMultiplier) * 0.004;
}

}  // namespace orv
