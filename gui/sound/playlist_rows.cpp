/*
 * Computes a playlist row's height, its count square and the digits' colour; a row at 32, 16 high,
 * gives a square from 33, 14 high.
 */
#include "sound/playlist_rows.h"

#include <algorithm>

namespace orv::gui {

int PlaylistRowHeight(const QFontMetrics& metrics) {
  return std::max(kPlaylistRowHeight, metrics.height() + 2);
}

QRect CountSquareRect(const QRect& row) {
  const int top = row.top() + 1;
  const int bottom = row.top() + row.height() - 1;
  return QRect(1, top, kCountSquareRight - 1, bottom - top);
}

QColor CountTextColor(const QColor& square) {
  return square.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace orv::gui
