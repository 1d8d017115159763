#include "shell/main_layout.h"

#include <algorithm>

namespace orv::gui {

namespace {

// The title strip.
constexpr int kMinTitleHeight = 23;
constexpr int kEdge = 2;              // from the window's edges to the first button
constexpr int kRoomyCaptionPad = 20;  // a menu caption's button: Qt's size hint and 4
constexpr int kTightCaptionPad = 12;
constexpr int kRoomyGroupGap = 6;  // after each arrow of the left group
constexpr int kTightGroupGap = 2;
constexpr int kMinArrowWidth = 14;
constexpr int kArrowPad = 6;
constexpr int kMinSmallButtonWidth = 22;
constexpr int kSmallButtonPad = 10;
constexpr int kMinClockWidth = 66;
constexpr int kClockPad = 8;
constexpr int kClockGap = 4;  // between the clock and "?"
constexpr int kStartPauseWidth = 80;
constexpr int kStartPausePad = 12;
constexpr int kStartPauseGap = 2;

// The information panel.
constexpr int kMinStripHeight = 22;
constexpr int kStripTextPad = 4;
constexpr int kMinLockWidth = 20;
constexpr int kLockPad = 10;
constexpr int kMinRowHeight = 15;
constexpr int kCaptionGap = 7;  // between a caption and its value
constexpr int kRowIndent = 8;
constexpr int kPositionBarHeight = 17;

}  // namespace

TitleStripRects LayoutTitleStrip(int width, bool clockShown, const TitleStripMeasures& m) {
  TitleStripRects r;
  const int h = std::max(kMinTitleHeight, m.buttonHeight);
  r.height = h;

  // Runs from the right edge leftwards, so the order of the list is exit, maximize, minimize,
  // help. A caption 8 wide asks for 18 and gets the minimum of 22.
  int right = width - kEdge;
  for (auto [rect, text] : {std::pair{&r.exit, m.exit}, std::pair{&r.maximize, m.maximize},
                            std::pair{&r.minimize, m.minimize}, std::pair{&r.help, m.help}}) {
    const int w = std::max(kMinSmallButtonWidth, text + kSmallButtonPad);
    right -= w;
    *rect = QRect(right, 0, w, h);
  }
  const int clockWidth = std::max(kMinClockWidth, m.clock + kClockPad);
  // Set even when the clock is hidden, so the rectangle is always filled in; only rightStart
  // decides whether its room is taken from the middle.
  r.clock = QRect(r.help.left() - kClockGap - clockWidth, 0, clockWidth, h);
  const int rightStart = clockShown ? r.clock.left() : r.help.left();

  const int arrowWidth = std::max(kMinArrowWidth, m.arrow + kArrowPad);
  // Places the left group; returns the first column after it.
  auto leftGroup = [&](int pad, int gap) {
    int x = kEdge;
    for (auto [caption, arrow, text] : {std::tuple{&r.file, &r.fileDown, m.file},
                                        std::tuple{&r.library, &r.libraryDown, m.library},
                                        std::tuple{&r.options, &r.optionsDown, m.options}}) {
      *caption = QRect(x, 0, text + pad, h);
      x += text + pad;
      *arrow = QRect(x, 0, arrowWidth, h);
      x += arrowWidth + gap;
    }
    // The last arrow has no neighbour in the group, so the gap added after it is taken off again.
    return x - gap;
  };

  const int half = width / 2;
  const int startNeed = m.start + kStartPausePad;
  const int pauseNeed = m.pause + kStartPausePad;
  int leftEnd = leftGroup(kRoomyCaptionPad, kRoomyGroupGap);
  const int startX = half - kStartPauseWidth - 1;
  const int pauseX = half + 1;
  // The preferred places. At width 550, half is 275: Start covers columns 194 to 273 and Pause 276
  // to 355, so the left group must end by 194 and the right group begin no earlier than 356.
  if (startNeed <= kStartPauseWidth && pauseNeed <= kStartPauseWidth && startX >= leftEnd &&
      pauseX + kStartPauseWidth <= rightStart) {
    r.start = QRect(startX, 0, kStartPauseWidth, h);
    r.pause = QRect(pauseX, 0, kStartPauseWidth, h);
    return r;
  }

  const int need = startNeed + kStartPauseGap + pauseNeed;
  // The second call overwrites the six rectangles of the first, so leftEnd must be replaced along
  // with them.
  if (rightStart - leftEnd < need) leftEnd = leftGroup(kTightCaptionPad, kTightGroupGap);
  const int room = rightStart - leftEnd;
  // Up to 80 each as the room allows, never narrower than the caption.
  const int share = std::min(kStartPauseWidth, (room - kStartPauseGap) / 2);
  int startWidth = std::max(startNeed, share);
  int pauseWidth = std::max(pauseNeed, share);
  // With a room of 120 and needs of 70 and 40, share is 59, the widths start as 70 and 59, and
  // over is 11. Start has nothing to give, so Pause drops to 48 and 70 + 2 + 48 fills the room.
  int over = startWidth + kStartPauseGap + pauseWidth - room;
  if (over > 0) {
    const int fromStart = std::min(over, startWidth - startNeed);
    startWidth -= fromStart;
    over -= fromStart;
    pauseWidth -= std::min(over, pauseWidth - pauseNeed);
  }
  // The gap between them as near the middle as the groups let it be; when
  // even the captions do not fit, they start after the left group.
  const int pairWidth = startWidth + kStartPauseGap + pauseWidth;
  const int left = std::max(leftEnd, std::min(half - 1 - startWidth, rightStart - pairWidth));
  r.start = QRect(left, 0, startWidth, h);
  r.pause = QRect(left + startWidth + kStartPauseGap, 0, pauseWidth, h);
  return r;
}

InfoPanelRects LayoutInfoPanel(int width, const InfoPanelMeasures& m) {
  InfoPanelRects r;
  const int strip = std::max(kMinStripHeight, m.textHeight + kStripTextPad);
  r.strip = QRect(0, 0, width, strip);
  r.lock = QRect(2, 1, std::max(kMinLockWidth, m.lockWidth + kLockPad), strip - 2);
  const int fileLeft = r.lock.right() + 1 + 6;
  const int split = width * 2 / 5;
  r.file = QRect(fileLeft, 0, split - fileLeft, strip);
  r.hint = QRect(split + 4, 0, width - split - 8, strip);

  const int row = std::max(kMinRowHeight, m.textHeight + 1);
  const int top = strip + 1;
  const int captionWidth = m.widestCaption + kCaptionGap;
  // The columns halve the width, unless one column's value needs more and
  // the other's leaves it the room; when neither fits, each gets a share of
  // what it needs.
  const int both = width / 2 * 2;
  const int half = width / 2;
  const auto need = [&](int value) { return value > 0 ? captionWidth + value + 12 : 0; };
  const int leftNeed = need(m.widestValue[0]);
  const int rightNeed = need(m.widestValue[1]);
  int line = half;
  if (leftNeed > half || rightNeed > half) {
    if (leftNeed + rightNeed <= both) {
      line = std::clamp(half, leftNeed, both - rightNeed);
    } else {
      line = static_cast<int>(static_cast<long long>(both) * leftNeed / (leftNeed + rightNeed));
    }
  }
  // Never narrower than its captions and a little of a value.
  const int narrowest = captionWidth + 24;
  if (both >= 2 * narrowest) line = std::clamp(line, narrowest, both - narrowest);
  const int columns[2] = {line, both - line};
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 3; ++i) {
      const int left = kRowIndent + (c == 0 ? 0 : line);
      const int y = top + i * row;
      r.captions[c][i] = QRect(left, y, captionWidth, row);
      r.values[c][i] = QRect(left + captionWidth, y, columns[c] - captionWidth - 12, row);
    }
  }
  r.positionBar = QRect(0, top + 3 * row + 1, width, kPositionBarHeight);
  r.openHeight = r.positionBar.bottom() + 1;
  r.collapsedHeight = strip + 2;
  return r;
}

}  // namespace orv::gui
