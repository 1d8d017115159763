#pragma once
// TitleStrip: the strip along the top of the main window (the control named
// Shader4): the File, Library and Options buttons with their drop-down arrows
// on the left, Start and Pause in the middle, the clock and the window's own
// help, minimize, maximize and exit buttons on the right. It only holds and
// places its controls; the main window connects them to its commands.

#include "shell/main_layout.h"
#include "widgets/shader.h"

class QLabel;
class QToolButton;

namespace orv::gui {

class TitleStrip : public TShader {
  Q_OBJECT

 public:
  explicit TitleStrip(QWidget* parent);

  // What the current fonts make of the captions.
  TitleStripMeasures measures() const;
  // Takes the whole width at the top of its parent, as high as its buttons
  // need, and places them; the clock's room is kept only while it is shown.
  void arrange(int width);
  void setTextColor(const QColor& color);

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
};

}  // namespace orv::gui
