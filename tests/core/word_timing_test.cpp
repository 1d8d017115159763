/*
 * Checks the arithmetic that turns a word's length, its delimiter's delay and the reader's
 * settings into a wait in whole milliseconds. Inputs start from default settings passed through
 * TimingInputsFrom, and a test then changes the fields it is about before calling WordWaitMs.
 * Expected values are exact because fractions are cut off, not rounded. The extra wait for
 * multiple delimiters is a separate function of the delay alone.
 */
#include "engine/word_timing.h"

#include <gtest/gtest.h>

#include "common/reader_settings.h"

namespace orv {
namespace {

WordTimingInputs defaults(int length, int delay) {
  WordTimingInputs in = TimingInputsFrom(ReaderSettings{});
  in.wordLength = length;
  in.delimiterDelay = delay;
  return in;
}

TEST(WordTiming, LengthFactorsOfEveryColumn) {
  struct Row {
    int n;
    double longSensitive, longPlain, shortSensitive, shortPlain;
  };
  // Length-sensitive factors are n/8 from 9 letters, held at 1.5 from 12, and n/5 for 5 to 7
  // letters. The plain ones jump at the same bounds: 2 above 8 letters, 2/3 below 8.
  const Row rows[] = {
      {0, 1, 1, 2.0 / 3, 2.0 / 3}, {4, 1, 1, 2.0 / 3, 2.0 / 3}, {5, 1, 1, 1.0, 2.0 / 3},
      {6, 1, 1, 1.2, 2.0 / 3},     {7, 1, 1, 1.4, 2.0 / 3},     {8, 1, 1, 1, 1},
      {9, 1.125, 2, 1, 1},         {10, 1.25, 2, 1, 1},         {11, 1.375, 2, 1, 1},
      {12, 1.5, 2, 1, 1},          {40, 1.5, 2, 1, 1},
  };
  const int delay = 1000;  // large enough that truncation shows only below 1 ms
  for (const Row& r : rows) {
    auto in = defaults(r.n, delay);
    in.longWord = true;
    in.shortWord = false;
    in.lengthSensitive = true;
    EXPECT_EQ(WordWaitMs(in), static_cast<std::int64_t>(delay * r.longSensitive)) << r.n;
    in.lengthSensitive = false;
    EXPECT_EQ(WordWaitMs(in), static_cast<std::int64_t>(delay * r.longPlain)) << r.n;
    in.longWord = false;
    in.shortWord = true;
    in.lengthSensitive = true;
    EXPECT_EQ(WordWaitMs(in), static_cast<std::int64_t>(delay * r.shortSensitive)) << r.n;
    in.lengthSensitive = false;
    EXPECT_EQ(WordWaitMs(in), static_cast<std::int64_t>(delay * r.shortPlain)) << r.n;
  }
}

TEST(WordTiming, WaitsOfTheDocumentedExamples) {
  struct Case {
    int length, delay, speedMultiplier;
    std::int64_t expected;
  };
  // The delay is multiplied by the length factor and divided by SpeedMultiplier/250, so 10 letters
  // at 250 give 100 x 10/8 = 125.
  const Case cases[] = {
      {5, 100, 250, 100},  // a space after a five-letter word
      {10, 100, 250, 125}, {14, 100, 250, 150},
      {5, 100, 500, 50},   // twice the speed halves the wait
      {5, 120, 300, 100},  // comma, factor 1.2
      {5, 120, 700, 42},   // factor 2.8: 42.857 truncated
      {5, 0, 250, 0},      // no delimiter met yet
      {5, 100, 0, 1000},   // a stored 0 counts as the slowest speed, 0.1
  };
  for (const Case& c : cases) {
    // The multiplier goes in before the conversion, so the test covers TimingInputsFrom as well,
    // including its handling of 0.
    ReaderSettings s;
    s.SpeedMultiplier = c.speedMultiplier;
    auto in = TimingInputsFrom(s);
    in.wordLength = c.length;
    in.delimiterDelay = c.delay;
    EXPECT_EQ(WordWaitMs(in), c.expected) << c.length << " " << c.delay << " " << c.speedMultiplier;
  }
}

TEST(WordTiming, SlowDownStretchesByTheCounter) {
  auto in = defaults(5, 100);
  in.slowDown = true;
  in.slowDownCounter = 600;
  EXPECT_EQ(WordWaitMs(in), 123);  // 1 + 600/60/21 x 0.5
  in.slowDownCounter = 0;
  EXPECT_EQ(WordWaitMs(in), 100);
  in.slowDownCounter = 20 * 60;  // the peak: 1 + 20/21 x 0.5
  EXPECT_EQ(WordWaitMs(in), 147);
}

TEST(WordTiming, NoWaitWithoutThePauseFlagOrForNonsense) {
  auto in = defaults(5, 100);
  in.pause = false;
  EXPECT_EQ(WordWaitMs(in), 0);
  in = defaults(5, -100);
  EXPECT_EQ(WordWaitMs(in), 0);
  in = defaults(5, 100);
  in.slowDown = true;
  in.slowDownPeriod = -1;  // divides by zero
  // A zero counter makes the quotient 0/0 rather than an infinity, and the wait must still come
  // out as 0.
  in.slowDownCounter = 0;
  EXPECT_EQ(WordWaitMs(in), 0);
  in = defaults(12, 2147483647);
  // The long-word factor of 1.5 takes this delay past 32 bits; the result must stay positive and
  // within one day.
  EXPECT_GT(WordWaitMs(in), 0);
  EXPECT_LE(WordWaitMs(in), 24LL * 3600 * 1000);
}

TEST(WordTiming, MultipleDelimiterWaitIsTenSeventeenths) {
  // 120 x 10/17 is 70.59, cut to 70.
  EXPECT_EQ(MultipleDelimiterWaitMs(120), 70);
  EXPECT_EQ(MultipleDelimiterWaitMs(130), 76);
  EXPECT_EQ(MultipleDelimiterWaitMs(0), 0);
  EXPECT_EQ(MultipleDelimiterWaitMs(-50), 0);
}

}  // namespace
}  // namespace orv
