/*
 * Fills a log through SqliteReadingLog with sessions computed from their index, so for a given
 * count only the dates differ between runs.
 */
#include "large_reading_log.h"

#include <ctime>

#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"

namespace orv::bench {

void FillReadingLog(const std::string& path, int sessions) {
  auto opened = SqliteReadingLog::Open(path);
  if (!opened.log) return;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t span = 3650LL * 86400;
  for (int i = 0; i < sessions; ++i) {
    LoggedSession s;
    const int book = i % 40;
    s.path = "/home/reader/books/book " + std::to_string(book) + ".txt";
    s.title = "Book " + std::to_string(book);
    // Multiplying before dividing keeps the spacing even: with 100 000 sessions the step is 3153.6
    // s, so the first three start 0, 3153 and 6307 s into the span.
    s.started = now - span + span * i / sessions;
    s.day = LocalDay(s.started);
    s.seconds = 300 + i % 1500;
    s.words = s.seconds * 5;
    s.chars = s.words * 6;
    s.speed = 250;
    s.size = 2'000'000;
    s.position = (i * 997) % s.size;
    s.finished = i % 500 == 0;
    opened.log->Append(s);
  }
}

}  // namespace orv::bench
