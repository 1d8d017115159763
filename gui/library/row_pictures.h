#pragma once
// The six pictures of the library's rows, the program's own art: the
// history (a clock), an open and a closed category (folders), and an unread,
// a started and a read book. Drawn as shapes at the device pixel ratio they
// are shown at, so they stay crisp at 16 x 16 and on a high-density screen.

#include <QPixmap>

namespace orv::gui {

enum class RowPicture { kHistory, kOpenCategory, kClosedCategory, kUnread, kStarted, kRead };

// The picture side pixels square (logical), for a screen of the given ratio.
// Pictures are cached by kind, side and ratio.
QPixmap RowPicturePixmap(RowPicture kind, int side, qreal devicePixelRatio);

}  // namespace orv::gui
