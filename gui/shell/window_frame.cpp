/*
 * Filters the application's events to give a window without a frame its edge cursors, its moving
 * and resizing, and the file drop on the reading area. eventFilter handles drags over the drop
 * area first, then mouse events of the one window it serves. EdgesAt turns the pointer's place
 * into edges, which choose the cursor on a move and the kind of drag on a left press. cursorEdges_
 * remembers which override cursor is set, so that each one set is also restored.
 */
#include "shell/window_frame.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "platform/text_adapter.h"

namespace orv::gui {

namespace {

// The first local file among the dropped URLs.
std::optional<std::string> droppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (auto path = LocalFilePath(url)) return path;
  }
  return std::nullopt;
}

// Expects at least one edge, since no edge would fall through to the vertical cursor. The corners
// are compared first because the test for left or right would match them too. In a window so
// narrow that left and right hold at once, the horizontal cursor wins.
Qt::CursorShape cursorFor(Qt::Edges e) {
  if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge))
    return Qt::SizeFDiagCursor;
  if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge))
    return Qt::SizeBDiagCursor;
  if (e & (Qt::LeftEdge | Qt::RightEdge)) return Qt::SizeHorCursor;
  return Qt::SizeVerCursor;
}

}  // namespace

WindowFrame::WindowFrame(QWidget* window, QWidget* strip, QWidget* dropArea,
                         std::function<bool()> canMove,
                         std::function<void(const std::string& path)> openFile)
    : QObject(window),
      window_(window),
      strip_(strip),
      dropArea_(dropArea),
      canMove_(std::move(canMove)),
      openFile_(std::move(openFile)) {
  dropArea_->setAcceptDrops(true);
  dropArea_->installEventFilter(this);
  // Mouse events go to the child under the pointer, so the edges can be watched across all
  // children only from the application.
  qApp->installEventFilter(this);
}

WindowFrame::~WindowFrame() {
  // The override cursor belongs to the whole application and would outlast the window. This call
  // touches no widget, so it can run while the window is being destroyed.
  showEdgeCursor({});
}

// With kGrip 5 and a size of 800 by 600, x from 0 to 4 is the left edge and x from 795 the right
// one; the point (2, 597) gives left and bottom, a corner.
Qt::Edges WindowFrame::EdgesAt(const QPoint& at, const QSize& size) {
  Qt::Edges e;
  if (at.x() < kGrip) e |= Qt::LeftEdge;
  if (at.x() >= size.width() - kGrip) e |= Qt::RightEdge;
  if (at.y() < kGrip) e |= Qt::TopEdge;
  if (at.y() >= size.height() - kGrip) e |= Qt::BottomEdge;
  return e;
}

// Override cursors form a stack. At most one of ours is on it, exactly while cursorEdges_ is not
// empty, so going from the left edge to a corner takes one off and puts one on.
void WindowFrame::showEdgeCursor(Qt::Edges edges) {
  if (edges == cursorEdges_) return;
  if (cursorEdges_) QGuiApplication::restoreOverrideCursor();
  cursorEdges_ = edges;
  if (edges) QGuiApplication::setOverrideCursor(cursorFor(edges));
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dropArea_) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (droppedFile(drag->mimeData())) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();
      }
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::optional<std::string> path = droppedFile(drop->mimeData());
      if (!path) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // Opening may say why it cannot: from the event loop, once the drop is over.
      QMetaObject::invokeMethod(
          this, [this, file = *path] { openFile_(file); }, Qt::QueuedConnection);
      return true;
    }
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::Leave)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Dialogs and pop-up menus are windows of their own and are left alone.
  if (!widget || widget->window() != window_) return false;
  if (type == QEvent::Leave) {
    // A child's Leave may only mean that the pointer went on to its neighbour; the window's own
    // Leave means it is outside.
    if (widget == window_) showEdgeCursor({});
    return false;
  }
  if (!canMove_()) {
    showEdgeCursor({});
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  // The event's own position is relative to whichever widget got it, so the global one is mapped
  // to the window.
  const Qt::Edges edges =
      EdgesAt(window_->mapFromGlobal(mouse->globalPosition().toPoint()), window_->size());
  if (type == QEvent::MouseMove) {
    // While a button is held the cursor stays as it was, for instance during a text selection that
    // runs to the edge.
    if (mouse->buttons() == Qt::NoButton) showEdgeCursor(edges);
    return false;
  }
  // There is no window handle until the native window has been created.
  if (mouse->button() != Qt::LeftButton || !window_->windowHandle()) return false;
  bool started = false;
  // Edges come before the strip, so a press in its top five pixels resizes the window instead of
  // moving it.
  if (edges) {
    started = window_->windowHandle()->startSystemResize(edges);
  } else if (widget == strip_ ||
             (widget->parentWidget() == strip_ && !widget->inherits("QAbstractButton"))) {
    // The strip itself and the clock on it, not its buttons.
    started = window_->windowHandle()->startSystemMove();
  }
  if (started && systemMoveStarted) systemMoveStarted();
  // The press is swallowed only if the window manager took over; otherwise the widget gets it as
  // usual.
  return started;
}

}  // namespace orv::gui
