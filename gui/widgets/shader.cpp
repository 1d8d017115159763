#include "widgets/shader.h"

#include <QPainter>

#include "widgets/gradient_bands.h"

namespace orv::gui {

TShader::TShader(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShader::SetFromColor(std::int32_t color) {
  from_ = color;
  update();
}

void TShader::SetToColor(std::int32_t color) {
  to_ = color;
  update();
}

void TShader::SetSteps(int steps) {
  steps_ = static_cast<std::uint16_t>(steps);
  update();
}

void TShader::SetDirection(bool sideBySide) {
  direction_ = sideBySide;
  update();
}

void TShader::paintEvent(QPaintEvent*) {
  if (steps_ == 0) steps_ = 1;
  QPainter painter(this);
  const int extent = direction_ ? width() : height();
  for (const GradientBand& band : ShaderBands(from_, to_, steps_, extent)) {
    const QColor color(QRgb(band.rgb));
    if (direction_) {
      painter.fillRect(QRect(band.top, 0, band.bottom - band.top, height()), color);
    } else {
      painter.fillRect(QRect(0, band.top, width(), band.bottom - band.top), color);
    }
  }
}

}  // namespace orv::gui
