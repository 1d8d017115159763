#pragma once
// Colours as the settings store them (0x00BBGGRR, or a negative system-colour
// code) turned into Qt colours at the edge.

#include <QColor>
#include <cstdint>

namespace orv::gui {

// An explicit colour as its bytes say; a system-colour code as the palette
// role it names (window text when the code is not one the program knows).
QColor StoredToColor(std::int32_t stored);
// A colour a dialog chose, as the settings file stores it (0x00BBGGRR).
std::int32_t ColorToStored(const QColor& color);

}  // namespace orv::gui
