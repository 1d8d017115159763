#pragma once
// A large real text for the benchmarks: the license texts that every Debian
// system carries, repeated until the file holds at least the size asked for.

#include <cstdint>
#include <string>

namespace orv::bench {

// Builds (once) and returns the path of a text of at least minBytes.
std::string RealTextCorpus(std::int64_t minBytes);

}  // namespace orv::bench
