#include "widgets/wader.h"

#include <QPainter>

#include "widgets/gradient_bands.h"

namespace orv::gui {

TWader::TWader(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TWader::SetFromColor(std::int32_t color) {
  from_ = color;
  update();
}

void TWader::SetToColor(std::int32_t color) {
  to_ = color;
  update();
}

void TWader::SetSteps(int steps) {
  steps_ = static_cast<std::uint16_t>(steps);
  update();
}

void TWader::SetMiddle(int middle) {
  middle_ = static_cast<std::uint16_t>(middle);
  update();
}

void TWader::paintEvent(QPaintEvent*) {
  if (steps_ == 0) steps_ = 1;
  QPainter painter(this);
  for (const GradientBand& band : WaderBands(from_, to_, steps_, middle_, height())) {
    painter.fillRect(QRect(0, band.top, width(), band.bottom - band.top), QColor(QRgb(band.rgb)));
  }
}

}  // namespace orv::gui
