#pragma once
// The character table every drawn byte passes through: 256 entries, from a
// text byte to the byte drawn, or none (bytes drawn unchanged). The table
// registry sets it whenever the current table changes; the reading session
// hands it to the scanner, which drops what it knows of drawn bytes when the
// revision moves on. The map must stay valid while it is set.

#include <cstdint>

namespace orv {

class Translation {
 public:
  void Set(const unsigned char* map) {
    map_ = map;
    ++revision_;
  }
  const unsigned char* map() const { return map_; }
  std::uint64_t revision() const { return revision_; }

 private:
  const unsigned char* map_ = nullptr;
  std::uint64_t revision_ = 0;
};

}  // namespace orv
