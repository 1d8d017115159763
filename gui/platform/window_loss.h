#pragma once
// Tells when another client destroyed a window's native X11 window (as
// "xdotool windowclose" does, instead of asking the window to close). Qt
// still counts such a window shown, so without this the program would run on
// with no window at all. Only the window's own DestroyNotify counts; on other
// platforms nothing is ever told.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

namespace orv::gui {

class NativeWindowLoss : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit NativeWindowLoss(QWidget* window);
  ~NativeWindowLoss() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  bool isLost() const { return lost_; }

 signals:
  // Once, from inside the native event's delivery: act on it later.
  void lost();

 private:
  QPointer<QWidget> window_;
  bool lost_ = false;
};

}  // namespace orv::gui
