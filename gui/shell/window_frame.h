#pragma once
// What a window manager's frame would do for the main window, which draws its
// own title strip and so asks for no frame: dragging the title strip moves
// the window and dragging its edges resizes it (both handed to the window
// manager, so they behave as its own moves), while full screen is off. Also
// the reading area's drop target: a file dropped from a file manager is
// opened, the first local one of several; a URL that is no local file is not
// taken.

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace orv::gui {

class WindowFrame : public QObject {
  Q_OBJECT

 public:
  // window: the main window; strip: its title strip; dropArea: the reading
  // area. canMove says whether the window may move now (not in full screen).
  WindowFrame(QWidget* window, QWidget* strip, QWidget* dropArea, std::function<bool()> canMove,
              std::function<void(const std::string& path)> openFile);
  ~WindowFrame() override;

  // The edges of the window a point (in the window's coordinates) lies on.
  static Qt::Edges EdgesAt(const QPoint& at, const QSize& size);
  static constexpr int kGrip = 5;
  // Told when the window manager took over a move or a resize.
  std::function<void()> systemMoveStarted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showEdgeCursor(Qt::Edges edges);

  QWidget* window_;
  QWidget* strip_;
  QWidget* dropArea_;
  std::function<bool()> canMove_;
  std::function<void(const std::string&)> openFile_;
  Qt::Edges cursorEdges_;
};

}  // namespace orv::gui
