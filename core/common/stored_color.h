#pragma once
// A colour as the settings file stores it: 0x00BBGGRR, or a negative
// system-colour code. The GUI converts it at its edge.

#include <cstdint>

namespace orv {

using StoredColor = std::int32_t;

}  // namespace orv
