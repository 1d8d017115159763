/*
 * Fills a core with books and songs computed from the loop index alone, so every benchmark
 * measures the same data; the categories come first because books are then appended to them by
 * index.
 */
#include "large_library.h"

#include <string>

#include "app/reader_core.h"

namespace orv::bench {

void FillLargeLibrary(ReaderCore& core) {
  core.InstallRules();
  core.InstallDefaultDelimitersIfNone();
  TLibrary& lib = core.library();
  for (int c = 0; c < 20; ++c) lib.appendCategory("Category " + std::to_string(c));
  for (int i = 0; i < 10000; ++i) {
    TBook* b = lib.makeBook();
    b->FileName = "/home/reader/books/author " + std::to_string(i % 300) + "/book number " +
                  std::to_string(i) + ".txt";
    b->Title = "book number " + std::to_string(i);
    b->Comment = "Created: 05.03.2024 10:11:12";
    b->Size = 100000 + i;
    b->Position = i * 7;
    b->Speed = 250 + i % 500;
    b->ReadTime = i % 4000;
    b->Coding = "Windows-1251";
    // Days stay within 1 to 28, valid in any month.
    b->LastOpened = DateTime{2024, 3, 1 + i % 28, i % 24, i % 60, i % 60};
    if (i % 3 == 0) lib.history()->append(b);
    // Index 0 is skipped: book 0 goes to index 1, book 19 to 20, book 20 to 1 again, 500 books
    // each.
    lib.at(1 + static_cast<std::size_t>(i % 20))->append(b);
  }
  for (int i = 0; i < 1000; ++i) {
    TSong s = MakeSong("/home/reader/music/album " + std::to_string(i % 50) + "/track " +
                       std::to_string(i) + ".mp3");
    s.FileSize = 4700000 + i;
    s.Length = 180000 + i;
    core.playlist().Append(s, s.Title);
  }
}

}  // namespace orv::bench
