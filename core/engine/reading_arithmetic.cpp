/*
 * Stateless arithmetic behind the reading's labels and its statistics box; the added 1 in the
 * divisors keeps an empty text, zero seconds or zero words from dividing by zero.
 */
#include "engine/reading_arithmetic.h"

#include "localization/message_catalogue.h"

namespace orv {

// At the end of a 1000-byte text the quotient is 100000 / 1001, so the result is 99, not 100.
std::int64_t ProgressPercent(std::int64_t position, std::int64_t fileSize) {
  return static_cast<std::int64_t>(100.0 * static_cast<double>(position) /
                                   (static_cast<double>(fileSize) + 1.0));
}

std::int64_t RemainingSeconds(std::int64_t fileSize, std::int64_t position,
                              std::int64_t readingTime) {
  // A reading time of -1 (a history record may hold any number) counts as 0
  // rather than dividing by zero.
  const std::int64_t time1 = readingTime + 1 == 0 ? 1 : readingTime + 1;
  // For 10000 bytes at position 999 after 9 seconds: 1000 / 10 + 1 = 101 bytes a second, and 9001
  // / 101 gives 89 seconds.
  const std::int64_t perSecond = (position + 1) / time1 + 1;
  if (perSecond == 0) return 0;  // only a negative position could get here
  return (fileSize - position) / perSecond;
}

std::string StatisticsText(const StatisticsFigures& f, const MessageCatalogue& m) {
  const std::int64_t time1 = f.readingTime + 1 == 0 ? 1 : f.readingTime + 1;
  std::string s;
  s += "      " + f.fileName + "      \n\n";
  s += m.Text(Msg::Coding) + f.tableName + " \n";
  s += m.Text(Msg::TotalSymbols) + std::to_string(f.fileSize) + "\n";
  s += m.Text(Msg::TotalWords) + std::to_string(f.wordCount) + "\n";
  s += m.Text(Msg::AverageWordLength) + std::to_string(f.fileSize / (f.wordCount + 1)) + "\n";
  s += m.Text(Msg::ReadingTime) + std::to_string(f.readingTime) + m.Text(Msg::sec) + "\n";
  s += m.Text(Msg::AverageSpeed) + std::to_string(f.fileSize / time1) + m.Text(Msg::CharSec) + "\n";
  s += m.Text(Msg::AverageSpeed) + std::to_string(f.wordCount * 60 / time1) + m.Text(Msg::WordMin) +
       "\n";
  // Multiplying first keeps small counts from vanishing in the divisions: 700 words in 59 seconds
  // give 2520000 / 350 / 60 = 120.
  s += m.Text(Msg::AverageSpeed) + std::to_string(f.wordCount * 3600 / 350 / time1) +
       m.Text(Msg::PageHour) + "\n";
  return s;
}

std::int64_t SteppedPosition(std::int64_t position, std::int32_t stepSize, bool forward) {
  const std::int64_t step = stepSize;
  return forward ? position + step : position - step;
}

}  // namespace orv
