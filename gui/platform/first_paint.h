#pragma once
// Runs an action once, from the event loop, after the first paint of a
// window: the work that need not hold up the window's appearance (the
// icon's pictures, the history's merge) waits for it.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace orv::gui {

class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget& window, std::function<void()> action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> action_;
};

}  // namespace orv::gui
