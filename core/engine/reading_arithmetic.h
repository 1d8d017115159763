#pragma once
// The figures the reading loop shows, as plain functions: progress, remaining
// time, the speed label and the statistics box. Integer divisions drop the
// fraction and floating-point percentages are truncated, as the labels show them.

#include <cstdint>
#include <string>

namespace orv {

class MessageCatalogue;

// 100 x position / (size + 1), in floating point, truncated.
std::int64_t ProgressPercent(std::int64_t position, std::int64_t fileSize);

// (size - position) / ((position + 1) / (time + 1) + 1), integer divisions.
// The statistics timer shows 0 for a negative result; opening a text and a
// change of language show it as it is.
std::int64_t RemainingSeconds(std::int64_t fileSize, std::int64_t position,
                              std::int64_t readingTime);

// Where one step of StepSize bytes (the arrow keys, the wheel) goes from
// position: forward adds the step, back takes it away. Taken in 64 bits, so
// no step size overflows, however large or negative; the caller holds the
// result to the text.
std::int64_t SteppedPosition(std::int64_t position, std::int32_t stepSize, bool forward);

struct StatisticsFigures {
  std::string fileName;  // without its folder
  std::string tableName;
  // The text's characters: its bytes, or in a Unicode text its characters.
  std::int64_t fileSize = 0;
  std::int64_t wordCount = 0;
  std::int64_t readingTime = 0;  // seconds
};

// The text of the end-of-file statistics box, line by line as the user sees it.
// Products are taken in 64 bits, so a long book cannot overflow them.
std::string StatisticsText(const StatisticsFigures& f, const MessageCatalogue& messages);

}  // namespace orv
