#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C in the terminal) as a
// Qt signal on the event loop, so the program ends as by its Exit button and
// nothing stored is lost. The handler only writes a byte to a pipe; everything
// else happens on the user-interface thread.

#include <QObject>

class QSocketNotifier;

namespace orv::gui {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void received();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orv::gui
