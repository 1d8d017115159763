// The options window's speed target: F12 shows it within 150 ms the first
// time and within 50 ms each time after, with a 10 000-book library loaded.
// The time runs from the key press reaching the main window to the options
// window exposed and painted. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (on an X server it includes the window
// manager's mapping).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>

#include "app/reader_core.h"
#include "common/user_interface.h"
#include "fixture_check.h"
#include "gui_bench.h"
#include "large_library.h"
#include "options/options_form.h"
#include "settings/option_keys.h"
#include "shell/main_form.h"

using namespace orv;
using namespace orv::gui;

namespace {

// A settings file of the large library beside the program.
void writeLibrary(const QTemporaryDir& dir) {
  SilentDialogs user;
  ReaderCore core(user, dir.path().toStdString());
  orv::bench::FillLargeLibrary(core);
  core.ApplyOption(OptionKey::TimesRun, 1);
  orv::bench::MustHold(core.WriteSettingsFile(core.settingsPath()), "the settings file");
}

// F12 to the options window on screen.
double pressF12(TMainForm& form) {
  // As the window is before its first showing: the pages come with the F12.
  TOptionsForm& options = *form.optionsForm(false);
  const auto start = std::chrono::steady_clock::now();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &key);
  bench::RunUntil([&] { return options.windowHandle() && options.windowHandle()->isExposed(); });
  options.repaint();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The main window started up in dir and shown.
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

void BM_F12FirstTime(benchmark::State& state) {
  QTemporaryDir dir;
  writeLibrary(dir);
  for (auto _ : state) {
    ShownForm shown(dir);
    state.SetIterationTime(pressF12(*shown.form));
    if (shown.form->core().library().count() < 20) state.SkipWithError("the library was not read");
    shown.form->optionsForm()->hide();
  }
}
BENCHMARK(BM_F12FirstTime)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_F12AfterTheFirstTime(benchmark::State& state) {
  QTemporaryDir dir;
  writeLibrary(dir);
  ShownForm shown(dir);
  pressF12(*shown.form);
  for (auto _ : state) {
    shown.form->optionsForm()->hide();
    QCoreApplication::processEvents();
    state.SetIterationTime(pressF12(*shown.form));
  }
}
BENCHMARK(BM_F12AfterTheFirstTime)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
