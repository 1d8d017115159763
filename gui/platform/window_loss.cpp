#include "platform/window_loss.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace orv::gui {

NativeWindowLoss::NativeWindowLoss(QWidget* window) : QObject(window), window_(window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

NativeWindowLoss::~NativeWindowLoss() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool NativeWindowLoss::nativeEventFilter(const QByteArray& eventType, void* message,
                                         qintptr* /*result*/) {
  if (lost_ || !window_ || eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
  // A window that was never made natively has nothing to lose; winId()
  // would make one.
  if (!window_->testAttribute(Qt::WA_WState_Created)) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (destroyed->window != static_cast<xcb_window_t>(window_->internalWinId())) return false;
  lost_ = true;
  emit lost();
  return false;  // Qt sees it as well
}

}  // namespace orv::gui
