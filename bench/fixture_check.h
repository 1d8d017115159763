#pragma once
// The files a benchmark makes before it measures: one that could not be
// written leaves nothing worth measuring, so the run stops there and says why.

#include <cstdio>
#include <cstdlib>

#include "common/result.h"

namespace orv::bench {

inline void MustHold(const Result& made, const char* what) {
  if (made) return;
  std::fprintf(stderr, "%s: %s\n", what, made.message().c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace orv::bench
