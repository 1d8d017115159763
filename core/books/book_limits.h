#pragma once
// The bounds a book is read within, in one place: a book past one of them is
// refused with a message rather than read at any cost. The README names them.

#include <cstdint>

namespace orv::books {

// The uncompressed bytes of one entry of a book's zip file; a larger entry is
// refused however small it was compressed (a zip bomb), and a read stops
// here even when the entry's header claims less.
constexpr std::int64_t kMaxEntryBytes = 256ll * 1024 * 1024;
// All the entries one reading of a book inflates together: many entries
// just under the bound above must not take minutes.
constexpr std::int64_t kMaxBookReadBytes = 512ll * 1024 * 1024;
// The text of a whole book, held in memory while the book is open: with the
// room its growth takes, a book stays well under 300 MB.
constexpr std::int64_t kMaxBookTextBytes = 100ll * 1024 * 1024;
// Elements nested deeper than this in one document.
constexpr int kMaxNestingDepth = 4096;
// The documents of an EPUB's spine, and the chapters a book lists.
constexpr std::size_t kMaxSpineItems = 10000;
constexpr std::size_t kMaxChapters = 20000;
// The package, the container and the table of contents are read whole.
constexpr std::int64_t kMaxPackageBytes = 16ll * 1024 * 1024;
// The characters of one chapter title kept for the menu.
constexpr std::size_t kMaxTitleBytes = 200;

}  // namespace orv::books
