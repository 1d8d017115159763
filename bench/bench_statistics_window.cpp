// The statistics window's speed target: opened and drawn in under 100 ms
// over a reading log of 100 000 sessions (ten years of daily reading), on
// the period of a year, the first time (the window made, the log opened)
// and again. The time runs from F7 reaching the main window to the window
// exposed and painted. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <memory>

#include "common/user_interface.h"
#include "gui_bench.h"
#include "large_reading_log.h"
#include "shell/main_form.h"
#include "statistics/statistics_form.h"

using namespace orv;
using namespace orv::gui;

namespace {

constexpr int kSessions = 100'000;

struct ShownForm {
  explicit ShownForm(const QTemporaryDir& dir) {
    env.dialogs = &user;
    env.baseDir = dir.path();
    form = std::make_unique<TMainForm>(env);
    form->StartUp();
    form->show();
    bench::RunUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); });
  }
  SilentDialogs user;
  MainFormEnvironment env;
  std::unique_ptr<TMainForm> form;
};

double pressF7(TMainForm& form) {
  const auto start = std::chrono::steady_clock::now();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &key);
  // The key's command runs from the event loop; the window is made then.
  bench::RunUntil([&] {
    const TStatisticsForm* w = form.statisticsForm(false);
    return w && w->windowHandle() && w->windowHandle()->isExposed();
  });
  form.statisticsForm(false)->repaint();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The log, and a settings file that opens the window on a year.
void prepare(const QTemporaryDir& dir) {
  bench::FillReadingLog(dir.filePath(QStringLiteral("statistics.sqlite3")).toStdString(),
                        kSessions);
}

void yearPeriod(TMainForm& form) {
  form.statisticsForm()->PeriodCombo->setCurrentIndex(2);
  form.statisticsForm()->hide();
  QCoreApplication::processEvents();
}

void BM_F7FirstTime(benchmark::State& state) {
  QTemporaryDir dir;
  prepare(dir);
  for (auto _ : state) {
    ShownForm shown(dir);
    state.SetIterationTime(pressF7(*shown.form));
    if (shown.form->statisticsForm()->shownBooks().empty()) state.SkipWithError("no books read");
  }
}
BENCHMARK(BM_F7FirstTime)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_F7YearAgain(benchmark::State& state) {
  QTemporaryDir dir;
  prepare(dir);
  ShownForm shown(dir);
  yearPeriod(*shown.form);
  for (auto _ : state) {
    state.SetIterationTime(pressF7(*shown.form));
    if (shown.form->statisticsForm()->shownDays().size() != 365) state.SkipWithError("no year");
    shown.form->statisticsForm()->hide();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_F7YearAgain)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
