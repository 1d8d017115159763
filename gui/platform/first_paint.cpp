#include "platform/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace orv::gui {

AfterFirstPaint::AfterFirstPaint(QWidget& window, std::function<void()> action)
    : window_(&window), action_(std::move(action)) {
  // A window whose controls cover it whole never paints itself: the first
  // paint of anything in it is the window's. The whole of that paint runs in
  // one go, so the action queued at its start runs after it.
  qApp->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint || !action_ || !watched->isWidgetType()) return false;
  if (!window_ || static_cast<QWidget*>(watched)->window() != window_) return false;
  qApp->removeEventFilter(this);
  QTimer::singleShot(0, this, std::exchange(action_, nullptr));
  return false;
}

}  // namespace orv::gui
