#pragma once
// The geometry of the main window's chrome as plain functions: from the
// window's width and the widths the current font gives the captions, where
// every button and label of the title strip and the information panel goes.
// Nothing here paints or asks a widget, so the rectangles can be checked
// exactly for any font.
//
// Callers may rely on: from 550 pixels wide up, with the captions the program
// ships, no two rectangles of a strip overlap and each is at least as wide as
// its caption.

#include <QRect>
#include <array>

namespace orv::gui {

// Text widths, in pixels of the current font, of the title strip's captions
// (the three menu captions are drawn bold), and the height a tool button of
// that font asks for.
struct TitleStripMeasures {
  int file = 0;
  int library = 0;
  int options = 0;
  int arrow = 0;  // the drop-down arrow beside each menu caption
  int start = 0;
  int pause = 0;
  int help = 0;
  int minimize = 0;
  int maximize = 0;
  int exit = 0;
  int clock = 0;  // "00:00:00"
  int buttonHeight = 0;
};

struct TitleStripRects {
  int height = 0;
  QRect file, fileDown, library, libraryDown, options, optionsDown;
  QRect start, pause;
  QRect clock;  // where the clock stands when it is shown
  QRect help, minimize, maximize, exit;
};

// The left group (File, Library, Options with their arrows) from the left
// edge, the right group (clock when shown, ?, _, o, x) from the right edge.
// Start and Pause straddle the middle, 80 wide, Start ending one pixel left
// of it and Pause beginning one pixel right; when that would touch a group
// they keep as near the middle as the room between the groups allows, as
// narrow as their captions need, and the left group closes up first.
TitleStripRects LayoutTitleStrip(int width, bool clockShown, const TitleStripMeasures& m);

// The information panel's font: its line height and the widest of the six
// captions ("Status:", "Progress:", ...) in it.
struct InfoPanelMeasures {
  int textHeight = 0;
  int widestCaption = 0;
  int lockWidth = 0;  // the lock button's caption
  // The widest value each column shows now (left, right); 0: not known,
  // the columns halve the width.
  std::array<int, 2> widestValue{};
};

struct InfoPanelRects {
  int openHeight = 0;       // the whole panel
  int collapsedHeight = 0;  // only the strip along its top
  QRect strip, lock, file, hint;
  // [column][row]: Status, Progress, Total on the left; Speed, Time, Coding
  // on the right.
  std::array<std::array<QRect, 3>, 2> captions, values;
  QRect positionBar;
};

InfoPanelRects LayoutInfoPanel(int width, const InfoPanelMeasures& m);

}  // namespace orv::gui
