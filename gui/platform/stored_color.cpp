/*
 * Converts between the settings' packed colour integer and QColor, looking negative values up in
 * the application's current palette.
 */
#include "platform/stored_color.h"

#include <QApplication>
#include <QPalette>

namespace orv::gui {

QColor StoredToColor(std::int32_t stored) {
  // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
  if (stored >= 0) return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
  const QPalette palette = QApplication::palette();
  // Only the low byte selects the role: 0x80000005, negative as an int32, gives 5.
  switch (stored & 0xFF) {
    case 5:  // window background
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::Text);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 14:  // highlighted text
      return palette.color(QPalette::HighlightedText);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 18:  // button text
      return palette.color(QPalette::ButtonText);
    default:
      return palette.color(QPalette::WindowText);
  }
}

std::int32_t ColorToStored(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace orv::gui
