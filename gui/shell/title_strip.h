#pragma once
// TitleStrip: the strip along the top of the main window (the control named
// Shader4): the File, Library and Options buttons with their drop-down arrows
// on the left, Start and Pause in the middle, the clock and the window's own
// help, minimize, maximize and exit buttons on the right. It draws what the
// core's changes name (the clock shown or not, the colours, the full-screen
// and side-panel buttons down or not) and places its controls; the main
// window connects the buttons to its commands and ticks the clock.

#include "common/view_change.h"
#include "shell/main_layout.h"
#include "widgets/shader.h"

class QLabel;
class QToolButton;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class TitleStrip : public TShader, public ViewSubscriber {
  Q_OBJECT

 public:
  // Subscribes to the changes it draws; the core outlives the strip.
  TitleStrip(ReaderCore& core, QWidget* parent);
  ~TitleStrip() override;

  // What the current fonts make of the captions.
  TitleStripMeasures measures() const;
  // Takes the whole width at the top of its parent, as high as its buttons
  // need, and places them; the clock's room is kept only while it is shown.
  void arrange(int width);
  void setTextColor(const QColor& color);
  // The clock shows the time of day now.
  void ShowTime();

  // ShowClock (the clock and the room for it), the colours, FullScreen
  // (MaximizeButton down) and the side panels (File and Library down).
  void ViewChanged(unsigned what) override;
  static constexpr unsigned kDrawn = kViewClock | kViewColors | kViewFullScreen | kViewBrowser;

  QLabel* ClockLabel = nullptr;
  QToolButton* FileButton = nullptr;
  QToolButton* FileDownButton = nullptr;
  QToolButton* LibraryButton = nullptr;
  QToolButton* LibraryDownButton = nullptr;
  QToolButton* OptionsButton = nullptr;
  QToolButton* OptionsDownButton = nullptr;
  QToolButton* StartButton = nullptr;
  QToolButton* PauseButton = nullptr;
  QToolButton* HelpButton = nullptr;
  QToolButton* MinimizeButton = nullptr;
  QToolButton* MaximizeButton = nullptr;
  QToolButton* ExitButton = nullptr;

 private:
  ReaderCore& core_;
};

}  // namespace orv::gui
