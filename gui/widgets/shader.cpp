/*
 * Works out the bands anew from the widget's current extent at each paint, so a resize or a
 * changed property shows without further bookkeeping.
 */
#include "widgets/shader.h"

#include <QPainter>

#include "widgets/gradient_bands.h"

namespace orv::gui {

void TShader::SetDirection(bool sideBySide) {
  direction_ = sideBySide;
  update();
}

void TShader::paintEvent(QPaintEvent*) {
  const std::uint16_t steps = paintSteps();
  QPainter painter(this);
  const int extent = direction_ ? width() : height();
  for (const GradientBand& band : ShaderBands(from_, to_, steps, extent)) {
    const QColor color(QRgb(band.rgb));
    if (direction_) {
      // Here top and bottom are x positions, measured along the width.
      painter.fillRect(QRect(band.top, 0, band.bottom - band.top, height()), color);
    } else {
      painter.fillRect(QRect(0, band.top, width(), band.bottom - band.top), color);
    }
  }
}

}  // namespace orv::gui
