#pragma once
// What the window benchmarks share: waiting on the event loop for a
// condition; their main (gui_bench_main.cpp) makes the QApplication, on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QCoreApplication>
#include <functional>

namespace orv::bench {

inline void RunUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace orv::bench
