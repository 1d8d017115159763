/*
 * Turns termination signals into received() through a socket pair: the handler writes a byte to
 * one end, and a notifier on the other wakes the event loop, which emits. The pair belongs to the
 * whole process, so an object made while another holds it gets no notifier and stays idle.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::gui {

namespace {

int pipeEnds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(pipeEnds[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
    return;
  ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Empties the non-blocking end first, so signals that piled up give one received().
    while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
  });
  ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  // Default handling returns before the ends close, so a later signal does not write to a closed
  // descriptor.
  for (const int s : kSignals) std::signal(s, SIG_DFL);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace orv::gui
