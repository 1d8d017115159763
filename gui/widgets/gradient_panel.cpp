/*
 * Stores a gradient's colours and step count, and schedules a repaint after each change.
 */
#include "widgets/gradient_panel.h"

namespace orv::gui {

GradientPanel::GradientPanel(QWidget* parent) : QWidget(parent) {
  // Qt no longer erases the background, so painting must cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::SetFromColor(std::int32_t color) {
  from_ = color;
  update();
}

void GradientPanel::SetToColor(std::int32_t color) {
  to_ = color;
  update();
}

void GradientPanel::SetSteps(int steps) {
  steps_ = static_cast<std::uint16_t>(steps);
  update();
}

}  // namespace orv::gui
