/*
 * Fetches its bands from WaderBands at each paint, for the current height, and fills them across
 * the full width.
 */
#include "widgets/wader.h"

#include <QPainter>

#include "widgets/gradient_bands.h"

namespace orv::gui {

void TWader::SetMiddle(int middle) {
  // Held modulo 65536: 65537 becomes 1.
  middle_ = static_cast<std::uint16_t>(middle);
  update();
}

void TWader::paintEvent(QPaintEvent*) {
  const std::uint16_t steps = paintSteps();
  QPainter painter(this);
  for (const GradientBand& band : WaderBands(from_, to_, steps, middle_, height())) {
    painter.fillRect(QRect(0, band.top, width(), band.bottom - band.top), QColor(QRgb(band.rgb)));
  }
}

}  // namespace orv::gui
