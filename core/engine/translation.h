#pragma once
// The character table every drawn byte passes through: 256 entries, from a
// text byte to the byte drawn, or none (bytes drawn unchanged). The table
// registry sets it whenever the current table changes; the reading session
// hands it to the scanner, which drops what it knows of drawn bytes when the
// revision moves on. The map must stay valid while it is set.
//
// A Unicode table sets a key map instead: the text is then read as Unicode
// (engine/unicode_text.h) and its characters are drawn as themselves.

#include <cstdint>

#include "engine/unicode_text.h"

namespace orv {

class Translation {
 public:
  void Set(const unsigned char* map, const UnicodeKeyMap* unicode = nullptr) {
    map_ = map;
    unicode_ = unicode;
    ++revision_;
  }
  const unsigned char* map() const { return map_; }
  const UnicodeKeyMap* unicode() const { return unicode_; }
  std::uint64_t revision() const { return revision_; }

 private:
  const unsigned char* map_ = nullptr;
  const UnicodeKeyMap* unicode_ = nullptr;
  std::uint64_t revision_ = 0;
};

}  // namespace orv
