#pragma once
// InformationPanel: the panel along the bottom of the main window (the control
// named InfoPanel). Its top strip (Shader3) holds the lock button, the name
// of the open file and the hint line; below it stand three rows of captions
// and values in two columns (status, progress, total; speed, time, coding)
// and the position bar. It draws what the core's changes name (the reading's
// labels, the position bar, the table's name, the lock, the colours), places
// its controls, and may collapse to its strip (the window decides when, and
// lays itself out for the new height). The position bar and the lock button
// go to the core themselves; the clicks and the wheel that are the window's
// commands are reported as signals.

#include <QWidget>

#include "common/view_change.h"
#include "shell/main_layout.h"

class QLabel;
class QScrollBar;
class QToolButton;
class QWheelEvent;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class TShader;

class InformationPanel : public QWidget, public ViewSubscriber {
  Q_OBJECT

 public:
  // Subscribes to the changes it draws; the core outlives the panel.
  InformationPanel(ReaderCore& core, QWidget* parent);
  ~InformationPanel() override;

  InfoPanelMeasures measures() const;
  // Where everything goes at this width in the current fonts.
  InfoPanelRects layoutFor(int width) const { return LayoutInfoPanel(width, measures()); }
  // The panel's height at this width: open, or only its strip.
  int heightFor(int width) const;
  // Places the controls for the panel's own width.
  void arrange();
  // The panel's background, the rows' text and the strip's text.
  void setColors(const QColor& panel, const QColor& rows, const QColor& strip);

  // Collapsed: only the strip is shown, the position bar is hidden.
  bool collapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  // While held (a translation that draws once at its end), a new status is
  // not drawn at once.
  void holdStatusRepaint(bool hold) { holdRepaint_ = hold; }

  // The reading's labels, the position bar, the table's name, the lock and
  // the colours.
  void ViewChanged(unsigned what) override;
  static constexpr unsigned kDrawn = kViewStatus | kViewHint | kViewFile | kViewInfo |
                                     kViewPositionBar | kViewTables | kViewPanelLock | kViewColors;

  TShader* Shader3 = nullptr;
  QToolButton* PreventAutoHideButton = nullptr;
  QLabel* FileLabel = nullptr;
  QLabel* HintLabel = nullptr;
  QLabel* Label1 = nullptr;  // "Status:"
  QLabel* Label2 = nullptr;  // "Progress:"
  QLabel* Label3 = nullptr;  // "Total:"
  QLabel* Label4 = nullptr;  // "Time:"
  QLabel* Label5 = nullptr;  // "Speed:"
  QLabel* Label6 = nullptr;  // "Coding:"
  QLabel* StatusLabel = nullptr;
  QLabel* ProgressLabel = nullptr;
  QLabel* SpeedLabel = nullptr;
  QLabel* TotalLabel = nullptr;
  QLabel* TimeLabel = nullptr;
  QLabel* CodingLabel = nullptr;
  QScrollBar* PositionScroll = nullptr;

 signals:
  // The pointer moved over the strip.
  void pointerOverStrip();
  // A click on the panel, its file name or one of the left rows.
  void clicked();
  // A click on the speed's caption or value, on the coding's.
  void speedClicked();
  void codingClicked();
  // The wheel turned over the position bar (which does not scroll itself).
  void wheelTurned(QWheelEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ReaderCore& core_;
  bool collapsed_ = false;
  bool holdRepaint_ = false;
  // [column][row] as the layout numbers them.
  QLabel* captions_[2][3] = {};
  QLabel* values_[2][3] = {};
};

}  // namespace orv::gui
