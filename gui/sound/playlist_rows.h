#pragma once
// The arithmetic of a playlist row, apart from the painting: where the count
// square stands, where its digits go, and which presses hit it. A row is 16
// pixels high, or as high as the list's font needs.

#include <QColor>
#include <QFontMetrics>
#include <QRect>

namespace orv::gui {

inline constexpr int kPlaylistRowHeight = 16;
inline constexpr int kPlaylistTextX = 15;  // the title starts here
inline constexpr int kCountSquareRight = 14;

int PlaylistRowHeight(const QFontMetrics& metrics);
// The rounded square from (1, top + 1) to (14, bottom - 1), the right and
// bottom edges excluded.
QRect CountSquareRect(const QRect& row);
// A press at this x of a row cycles the song's play count.
inline bool OnCountSquare(int x) {
  return x <= kCountSquareRight;
}
// The digits' colour: dark on a light square, light on a dark one.
QColor CountTextColor(const QColor& square);

}  // namespace orv::gui
