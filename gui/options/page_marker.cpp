#include "options/page_marker.h"

#include <QPainter>

namespace orv::gui {

PageMarker::PageMarker(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Shape1"));
  resize(10, 13);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageMarker::setBrushColor(const QColor& color) {
  brush_ = color;
  update();
}

void PageMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), brush_);
  // An inverting pen: the outline is the complement of the colour beneath.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(Qt::white);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace orv::gui
