#pragma once
// InformationPanel: the panel along the bottom of the main window (the control
// named InfoPanel). Its top strip (Shader3) holds the lock button, the name
// of the open file and the hint line; below it stand three rows of captions
// and values in two columns (status, progress, total; speed, time, coding)
// and the position bar. It holds and places its controls; the main window
// fills them in and connects them.

#include <QWidget>

#include "shell/main_layout.h"

class QLabel;
class QScrollBar;
class QToolButton;

namespace orv::gui {

class TShader;

class InformationPanel : public QWidget {
  Q_OBJECT

 public:
  explicit InformationPanel(QWidget* parent);

  InfoPanelMeasures measures() const;
  // Where everything goes at this width in the current fonts.
  InfoPanelRects layoutFor(int width) const { return LayoutInfoPanel(width, measures()); }
  // Places the controls for the panel's own width.
  void arrange();
  // The panel's background, the rows' text and the strip's text.
  void setColors(const QColor& panel, const QColor& rows, const QColor& strip);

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

 private:
  // [column][row] as the layout numbers them.
  QLabel* captions_[2][3] = {};
  QLabel* values_[2][3] = {};
};

}  // namespace orv::gui
