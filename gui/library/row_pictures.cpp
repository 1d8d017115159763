/*
 * Paints the small icons of the library rows as shapes and hands them out as pixmaps from one
 * cache that lives as long as the program. RowPicturePixmap looks for the picture under its kind,
 * side and ratio, and on a miss sets up a painter scaled from a 16-unit grid and lets a draw
 * helper fill it. The helpers set their own pens and brushes and leave size and ratio to that
 * scaling. Nothing here is locked, so calls belong on the GUI thread.
 */
#include "library/row_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace orv::gui {

namespace {

// Everything is drawn on a 16 x 16 grid and scaled.
void drawFolder(QPainter& p, bool open) {
  // Corners at .5 keep a 1-unit outline on whole pixels: at 16 x 16 and ratio 1, a line at x = 1.5
  // covers just the column from 1 to 2.
  const QColor edge(150, 110, 20);
  p.setPen(QPen(edge, 1));
  p.setBrush(QColor(240, 200, 90));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  // The open flap is painted last so that it covers the lower part of the back.
  if (open) {
    p.setBrush(QColor(255, 226, 130));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
  } else {
    p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
  }
}

void drawClock(QPainter& p) {
  p.setPen(QPen(QColor(40, 70, 140), 1.2));
  p.setBrush(QColor(225, 235, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(QColor(40, 70, 140), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// A filled of 0 leaves the 9-unit bar empty, 1 paints 4.5 units of it, and other positive values
// paint it whole.
void drawBook(QPainter& p, const QColor& cover, int filled) {
  p.setPen(QPen(cover.darker(160), 1));
  p.setBrush(cover);
  p.drawRect(QRectF(3.5, 1.5, 10, 13));
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(QRectF(5.5, 3.5, 6, 3));
  // The reading state as a bar along the spine: empty, half, full.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawRect(QRectF(4, 9, 9, 3));
  p.setBrush(QColor(30, 140, 40));
  if (filled > 0) p.drawRect(QRectF(4, 9, filled == 1 ? 4.5 : 9, 3));
}

}  // namespace

QPixmap RowPicturePixmap(RowPicture kind, int side, qreal devicePixelRatio) {
  static QHash<QString, QPixmap> cache;
  const QString key = QString::number(static_cast<int>(kind)) + u'/' + QString::number(side) +
                      u'/' + QString::number(devicePixelRatio);
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;

  // Rounded up so a fractional ratio cuts nothing off: side 16 at ratio 1.1 needs 17.6 pixels and
  // gets 18.
  const int device = static_cast<int>(std::ceil(side * devicePixelRatio));
  QPixmap pixmap(device, device);
  pixmap.fill(Qt::transparent);
  // Set before the painter opens, so the painter counts in logical pixels and the scale below only
  // has to fit the grid to side: 24 gives a factor of 1.5.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / 16.0, side / 16.0);
  switch (kind) {
    case RowPicture::kHistory:
      drawClock(p);
      break;
    case RowPicture::kOpenCategory:
      drawFolder(p, true);
      break;
    case RowPicture::kClosedCategory:
      drawFolder(p, false);
      break;
    case RowPicture::kUnread:
      drawBook(p, QColor(90, 120, 190), 0);
      break;
    case RowPicture::kStarted:
      drawBook(p, QColor(200, 130, 50), 1);
      break;
    case RowPicture::kRead:
      drawBook(p, QColor(120, 160, 90), 2);
      break;
  }
  p.end();
  cache.insert(key, pixmap);
  return pixmap;
}

}  // namespace orv::gui
