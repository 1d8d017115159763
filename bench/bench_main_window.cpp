// The main window's speed targets, on the real timers and the real clock:
//  - pacing: 2 000 words take, from the first shown to the last, the sum of
//    their waits (within 0.1 %);
//    (and so with the focus letter marked);
//  - a Space pressed during a long wait (speed factor 0.1) pauses at once;
//  - with the text around the word shown on a pause, in a 100 MB text, it
//    is drawn soon after the Space that pauses;
//  - the window is shown quickly with a 1 MB last text reopened.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <vector>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "corpus.h"
#include "engine/reading_session.h"
#include "fixture_check.h"
#include "gui_bench.h"
#include "large_library.h"
#include "platform/qt_step_timer.h"
#include "settings/option_keys.h"
#include "shell/main_form.h"

using namespace orv;
using namespace orv::gui;

namespace {

using SilentUser = SilentDialogs;

// A main window that notes when words are shown and when reading stopped.
class TimedForm : public TMainForm {
 public:
  explicit TimedForm(MainFormEnvironment env) : TMainForm(std::move(env)) {}
  void ViewChanged(unsigned what) override {
    TMainForm::ViewChanged(what);
    if (what & kViewHint) shown.push_back(SteadyNowNs());
    // Pause reports the timers off once the running flag is down.
    if ((what & kViewTimers) && !reading() && pausedAt == 0) pausedAt = SteadyNowNs();
    // The text around the word is drawn by the time the change is taken.
    if ((what & kViewContext) && session().context().shown && contextAt == 0) {
      contextAt = SteadyNowNs();
    }
  }
  std::vector<std::int64_t> shown;
  std::int64_t pausedAt = 0;
  std::int64_t contextAt = 0;
};

std::string writeText(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("text.txt"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path.toStdString();
}

void BM_Pacing2000Words(benchmark::State& state) {
  constexpr int kWords = 2000;
  constexpr int kWaitMs = 10;
  for (auto _ : state) {
    QTemporaryDir dir;
    SilentUser user;
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    TimedForm form(env);
    form.StartUp();
    // Every word ends at a space that waits kWaitMs at speed factor 1.0.
    for (TDelim& d : form.core().delimiters()) d.delay = kWaitMs;
    QByteArray text;
    for (int i = 0; i < kWords + 2; ++i) text += "word ";
    form.OpenTextFile(writeText(dir, text));
    form.core().ApplyOption(OptionKey::ShowStatistics, 0);
    // With the focus letter marked the pacing is the same.
    form.core().ApplyOption(OptionKey::FocusLetter, static_cast<std::int32_t>(state.range(0)));
    form.StartButtonClick();
    bench::RunUntil([&] { return !form.reading(); });
    // The first display step shows nothing yet (the main word runs one
    // behind); from the first word shown to the last, kWords - 1 waits pass.
    const auto& t = form.shown;
    const double measuredMs = static_cast<double>(t[kWords] - t[1]) / 1e6;
    const double expectedMs = (kWords - 1) * kWaitMs;
    state.SetIterationTime(measuredMs / 1000.0);
    state.counters["measured_ms"] = measuredMs;
    state.counters["waits_ms"] = expectedMs;
    state.counters["error_pct"] = (measuredMs - expectedMs) / expectedMs * 100.0;
  }
}
BENCHMARK(BM_Pacing2000Words)
    ->ArgName("focus")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SpaceDuringLongWait(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    SilentUser user;
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    TimedForm form(env);
    form.StartUp();
    form.OpenTextFile(writeText(dir, "first second third fourth fifth sixth "));
    form.core().ApplyOption(OptionKey::SpeedMultiplier, 25);  // factor 0.1: waits of a second
    form.StartButtonClick();
    bench::RunUntil([&] { return form.shown.size() >= 2; });
    std::int64_t pressedAt = 0;
    form.pausedAt = 0;
    QTimer::singleShot(300, &form, [&] {
      pressedAt = SteadyNowNs();
      QCoreApplication::postEvent(&form,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    });
    bench::RunUntil([&] { return pressedAt != 0 && form.pausedAt != 0; });
    const double latencyMs = static_cast<double>(form.pausedAt - pressedAt) / 1e6;
    state.SetIterationTime(latencyMs / 1000.0);
    state.counters["pause_latency_ms"] = latencyMs;
  }
}
BENCHMARK(BM_SpaceDuringLongWait)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// With "Show the text around the word when paused" on, in the middle of a
// 100 MB text: from the Space that pauses to the text around the word drawn.
void BM_ContextAfterPause(benchmark::State& state) {
  const std::string file = bench::RealTextCorpus(std::int64_t{100} << 20);
  for (auto _ : state) {
    QTemporaryDir dir;
    SilentUser user;
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    TimedForm form(env);
    form.StartUp();
    form.core().ApplyOption(OptionKey::ContextOnPause, 1);
    form.OpenTextFile(file);
    form.resize(1280, 800);
    form.show();
    form.SetPositionBar(form.session().fileSize() / 2);
    form.StartButtonClick();
    bench::RunUntil([&] { return form.shown.size() >= 4; });
    form.contextAt = 0;
    const std::int64_t pressedAt = SteadyNowNs();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &space);
    bench::RunUntil([&] { return form.contextAt != 0; });
    const double ms = static_cast<double>(form.contextAt - pressedAt) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    state.counters["pause_to_context_ms"] = ms;
  }
}
BENCHMARK(BM_ContextAfterPause)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start-up as the program does it: ov.ini read (with state.range(0) on, one
// of 10 000 books and 1 000 songs), the window shown, the last text of 1 MB
// reopened and painted.
void BM_WindowShownWith1MBText(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray text;
  while (text.size() < 1024 * 1024) text += "Reading one word at a time, the eyes stay still. ";
  const std::string path = writeText(dir, text);
  {
    SilentUser user;
    ReaderCore core(user, dir.path().toStdString());
    if (state.range(0)) {
      orv::bench::FillLargeLibrary(core);
    } else {
      core.InstallRules();
      core.InstallDefaultDelimitersIfNone();
    }
    core.ApplyOption(OptionKey::TimesRun, 1);
    core.OpenText(path);  // the writer stores the open text as LastFile
    orv::bench::MustHold(core.WriteSettingsFile(core.settingsPath()), "the settings file");
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SilentUser user;
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    TMainForm form(env);
    form.StartUp();
    form.show();
    // The text follows the show, from the event loop.
    bench::RunUntil([&] {
      return form.windowHandle() && form.windowHandle()->isExposed() && !form.startupTextPending();
    });
    form.repaint();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    if (form.session().fileSize() != text.size())
      state.SkipWithError("the last text was not opened");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WindowShownWith1MBText)
    ->ArgName("library")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
