#pragma once
// The row arithmetic of the library's two owner-drawn lists, apart from the
// painting: how high a row is for the interface font, where its picture and
// its text go, and which row the pointer is over while dragging. A row is
// never lower than the list's design height (15 for categories, 16 for
// books) and always as high as its text needs, so nothing is clipped at a
// larger font or a scale factor of 2.

#include <QRect>

namespace orv::gui {

inline constexpr int kCategoryRowBase = 15;
inline constexpr int kBookRowBase = 16;
inline constexpr int kRowPictureSize = 16;
inline constexpr int kRowTextLeft = 20;

// The height of a row for a font whose line is textHeight pixels high.
int LibraryRowHeight(int base, int textHeight);

struct LibraryRowRects {
  QRect picture;  // the 16 x 16 picture at the left, centred in the row (smaller when the row is)
  QRect text;     // from x = 20 to the right edge
};
LibraryRowRects LayoutLibraryRow(const QRect& row);

// The row under a pointer y pixels below the list's top: the first visible
// row plus y divided by the row height (so a point below the last row gives
// a row past the end).
int LibraryRowAt(int firstVisibleRow, int y, int rowHeight);

}  // namespace orv::gui
