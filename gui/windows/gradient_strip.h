#pragma once
// The gradient strips of the help and dedication windows: a TShader placed
// on its window, from one colour to another in so many bands, top to bottom.

#include <QRect>
#include <cstdint>

class QWidget;

namespace orv::gui {

class TShader;

TShader* GradientStrip(QWidget* parent, const char* name, const QRect& place, std::int32_t from,
                       std::int32_t to, int steps);

}  // namespace orv::gui
