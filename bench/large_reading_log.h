#pragma once
// A reading log of ten years of daily reading for the benchmarks: `sessions`
// sessions over the 3 650 days up to now, spread over 40 books.
#include <string>

namespace orv::bench {

void FillReadingLog(const std::string& path, int sessions);

}  // namespace orv::bench
