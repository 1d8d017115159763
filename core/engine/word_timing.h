#pragma once
// Word timing: how long a word stays on screen. The time starts from the pause
// of the delimiter met last, is divided by the speed factor, corrected for the
// word's length and stretched by the periodic slow-down. A plain function of its
// inputs, so every figure can be checked without a clock.

#include <cstdint>

namespace orv {

struct ReaderSettings;

struct WordTimingInputs {
  std::int32_t wordLength = 0;      // characters of the word shown
  std::int32_t delimiterDelay = 0;  // ms, from the last delimiter lookup that found one
  double speedFactor = 1.0;
  bool longWord = true;
  bool shortWord = false;
  bool lengthSensitive = true;
  bool slowDown = false;
  std::int32_t slowDownPeriod = 20;  // minutes
  std::int32_t slowDownAmount = 50;  // percent
  std::int32_t slowDownCounter = 0;  // seconds
  bool pause = true;                 // the scanner's pause flag
};

// The inputs that come from the settings record.
WordTimingInputs TimingInputsFrom(const ReaderSettings& settings);

// The wait in milliseconds, truncated toward zero; 0 when the pause flag is off.
// Never negative, and held below a day so that no stored value can freeze reading.
std::int64_t WordWaitMs(const WordTimingInputs& in);

// The extra wait of accumulated delimiters: 10/17 of the delay, fraction dropped.
std::int64_t MultipleDelimiterWaitMs(std::int32_t delay);

}  // namespace orv
