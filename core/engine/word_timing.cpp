/*
 * Turns a word's length and the last delimiter's pause into a wait in milliseconds.
 * TimingInputsFrom copies the reader's settings; the caller still sets word length, delimiter
 * delay, slow-down counter and pause flag before calling WordWaitMs.
 */
#include "engine/word_timing.h"

#include <cmath>

#include "common/reader_settings.h"

namespace orv {

namespace {
constexpr double kMaxWaitMs = 24.0 * 3600.0 * 1000.0;
}

WordTimingInputs TimingInputsFrom(const ReaderSettings& settings) {
  WordTimingInputs in;
  in.speedFactor = SpeedFactor(settings);
  in.longWord = settings.LongWord;
  in.shortWord = settings.ShortWord;
  in.lengthSensitive = settings.LengthSensitive;
  in.slowDown = settings.SlowDown;
  in.slowDownPeriod = settings.SlowDownPeriod;
  in.slowDownAmount = settings.SlowDownAmount;
  return in;
}

std::int64_t WordWaitMs(const WordTimingInputs& in) {
  const int n = in.wordLength;
  double d = in.delimiterDelay / in.speedFactor;
  if (in.longWord && n > 8) {
    if (in.lengthSensitive) {
      // Up to 11 characters the factor grows by an eighth per character, so 9 gives 1.125 and 11
      // gives 1.375; from 12 on it stays at 1.5.
      d = n <= 11 ? d * n * 0.125 : d * 1.5;
    } else {
      d = d * 2;
    }
  }
  if (in.shortWord && n < 8) {
    if (in.lengthSensitive && n > 4) {
      d = d * n * 0.2;
    } else {
      d = d * 2 / 3;
    }
  }
  if (in.slowDown) {
    // With a counter of 630 s, period 20 and amount 50, this is 10.5 / 21 * 0.5, a wait 1.25 times
    // as long.
    d = d * (1 + in.slowDownCounter / 60.0 / (in.slowDownPeriod + 1.0) * in.slowDownAmount * 0.01);
  }
  if (!in.pause) return 0;
  // NaN (a period of -1 divides by zero) and negative delays give no wait.
  if (!(d > 0)) return 0;
  if (d > kMaxWaitMs) d = kMaxWaitMs;
  return static_cast<std::int64_t>(d);
}

std::int64_t MultipleDelimiterWaitMs(std::int32_t delay) {
  // Widened before multiplying, so a large delay cannot overflow 32 bits; 100 gives 1000 / 17 =
  // 58.
  const std::int64_t wait = static_cast<std::int64_t>(delay) * 10 / 17;
  return wait > 0 ? wait : 0;
}

}  // namespace orv
