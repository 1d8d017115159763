/*
 * Builds a TShader as a child of the given parent, which owns and deletes it; the returned pointer
 * is for later changes only.
 */
#include "windows/gradient_strip.h"

#include "widgets/shader.h"

namespace orv::gui {

TShader* GradientStrip(QWidget* parent, const char* name, const QRect& place, std::int32_t from,
                       std::int32_t to, int steps) {
  auto* strip = new TShader(parent);
  strip->setObjectName(QString::fromLatin1(name));
  strip->setGeometry(place);
  strip->SetFromColor(from);
  strip->SetToColor(to);
  strip->SetSteps(steps);
  return strip;
}

}  // namespace orv::gui
