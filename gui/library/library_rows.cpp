#include "library/library_rows.h"

#include <algorithm>

namespace orv::gui {

int LibraryRowHeight(int base, int textHeight) {
  return std::max(base, textHeight + 2);
}

LibraryRowRects LayoutLibraryRow(const QRect& row) {
  LibraryRowRects r;
  const int side = std::min(kRowPictureSize, row.height());
  r.picture = QRect(row.left() + 2, row.top() + (row.height() - side) / 2, side, side);
  r.text = QRect(row.left() + kRowTextLeft, row.top(), std::max(0, row.width() - kRowTextLeft),
                 row.height());
  return r;
}

int LibraryRowAt(int firstVisibleRow, int y, int rowHeight) {
  if (rowHeight <= 0) return firstVisibleRow;
  // Integer division toward minus infinity: a point just above the list is
  // the row before the first visible one.
  const int steps = y >= 0 ? y / rowHeight : -((-y + rowHeight - 1) / rowHeight);
  return firstVisibleRow + steps;
}

}  // namespace orv::gui
