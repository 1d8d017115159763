#pragma once
// The large library of the benchmarks: 10 000 books in 20 categories, a third
// of them shared with the history, and 1 000 songs.

namespace orv {
class ReaderCore;
}

namespace orv::bench {

// Puts the rules, the default delimiters, the library and the playlist in place.
void FillLargeLibrary(ReaderCore& core);

}  // namespace orv::bench
