#pragma once
// The limits of what the settings file holds, known below it: the library
// refuses a text that would not read back.

#include <cstddef>

namespace orv {

// The longest field the settings file holds (a path is at most 4 095 bytes).
inline constexpr std::size_t kSettingsFieldLimit = 65535;

}  // namespace orv
