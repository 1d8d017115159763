// The library panel's speed targets, on the real event loop:
//  - with the 10 000-book library written to ov.ini and read at start-up, F3
//    shows the panel and a category of all 10 000 books, painted, within 50 ms;
//  - scrolling that list a page repaints only the rows in view;
//  - "Add directory" over a tree of 20 000 files keeps the window answering:
//    the longest time the event loop waits between two of its turns while the
//    walk runs stays below 50 ms.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/user_interface.h"
#include "fixture_check.h"
#include "gui_bench.h"
#include "large_library.h"
#include "library/library_panel.h"
#include "settings/option_keys.h"
#include "shell/main_form.h"

using namespace orv;
using namespace orv::gui;

namespace {

// ov.ini with the large library and a category "Everything" of all its books.
void writeLargeSettings(const QTemporaryDir& dir) {
  SilentDialogs user;
  ReaderCore core(user, dir.path().toStdString());
  orv::bench::FillLargeLibrary(core);
  TCategory* all = core.library().appendCategory("Everything");
  for (std::size_t c = 1; c + 1 < core.library().count(); ++c) {
    for (TBook* b : core.library().at(c)->books()) all->append(b);
  }
  core.ApplyOption(OptionKey::TimesRun, 1);
  core.ApplyOption(OptionKey::LoadLast, 0);
  orv::bench::MustHold(core.ApplyOption(OptionKey::LastCategory, "Everything"), "LastCategory");
  orv::bench::MustHold(core.WriteSettingsFile(core.settingsPath()), "the settings file");
}

struct ShownForm {
  explicit ShownForm(const QTemporaryDir& dir) {
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    form = std::make_unique<TMainForm>(env);
    form->StartUp();
    form->show();
    bench::RunUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); });
    form->repaint();
  }
  SilentDialogs user;
  std::unique_ptr<TMainForm> form;
};

void BM_F3Shows10000Books(benchmark::State& state) {
  QTemporaryDir dir;
  writeLargeSettings(dir);
  ShownForm shown(dir);
  TMainForm& form = *shown.form;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    form.LibraryButtonClick();  // F3: the panel and the current category's books
    form.repaint();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    // The panel is made by the first F3: its list is there from then on.
    const QListView* books = form.findChild<QListView*>(QStringLiteral("BookList"));
    if (!form.libraryPanel()->isVisible() || !books || books->model()->rowCount() != 10000) {
      state.SkipWithError("the panel does not show the 10 000 books");
    }
    form.LibraryButtonClick();  // hidden again for the next round
    form.repaint();
  }
}
BENCHMARK(BM_F3Shows10000Books)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Selecting the category of 10 000 books while the panel shows another.
void BM_SelectCategoryOf10000Books(benchmark::State& state) {
  QTemporaryDir dir;
  writeLargeSettings(dir);
  ShownForm shown(dir);
  TMainForm& form = *shown.form;
  form.LibraryButtonClick();
  LibraryCommands& commands = form.core().libraryCommands();
  const int everything = static_cast<int>(form.core().library().count()) - 1;
  for (auto _ : state) {
    commands.SelectCategory(1);
    form.repaint();
    const auto start = std::chrono::steady_clock::now();
    commands.SelectCategory(everything);
    form.repaint();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
}
BENCHMARK(BM_SelectCategoryOf10000Books)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One page down in the 10 000 rows, repainted: the cost of the rows in view.
void BM_ScrollAPageOf10000Books(benchmark::State& state) {
  QTemporaryDir dir;
  writeLargeSettings(dir);
  ShownForm shown(dir);
  TMainForm& form = *shown.form;
  form.LibraryButtonClick();
  form.repaint();
  QListView* books = form.findChild<QListView*>(QStringLiteral("BookList"));
  QScrollBar* bar = books->verticalScrollBar();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0
                                                                  : bar->value() + bar->pageStep());
    books->viewport()->repaint();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
  state.counters["rows_in_view"] =
      books->viewport()->height() / std::max(1, books->sizeHintForRow(0));
}
BENCHMARK(BM_ScrollAPageOf10000Books)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Add directory" over 20 000 files in 200 folders: the walk's total time and
// the longest wait the event loop saw between two of its turns meanwhile.
void BM_AddTreeOf20000Files(benchmark::State& state) {
  QTemporaryDir dir;
  QDir root(dir.path());
  for (int d = 0; d < 200; ++d) {
    const QString sub = QStringLiteral("tree/folder %1").arg(d);
    root.mkpath(sub);
    for (int i = 0; i < 100; ++i) {
      QFile f(root.filePath(sub + QStringLiteral("/book %1.txt").arg(i)));
      f.open(QIODevice::WriteOnly);
      f.write("a few words of a book");
    }
  }
  QFile(dir.filePath(QStringLiteral("ov.ini"))).open(QIODevice::WriteOnly);
  for (auto _ : state) {
    struct FolderUser : SilentDialogs {
      std::string folder;
      std::optional<std::string> ChooseFolderFrom(const std::string&, const std::string&) override {
        return folder;
      }
    } user;
    user.folder = root.filePath(QStringLiteral("tree")).toStdString();
    MainFormEnvironment env;
    env.dialogs = &user;
    env.baseDir = dir.path();
    TMainForm form(env);
    form.StartUp();
    form.show();
    bench::RunUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); });
    form.LibraryButtonClick();
    LibraryPanel* panel = form.libraryPanel();

    // A timer of the event loop's every turn notes the gaps between them.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    const auto start = std::chrono::steady_clock::now();
    panel->AddDirectoryMenuItemClick();
    clock.start();
    turn.start();
    bench::RunUntil([&] { return !panel->walking(); });
    turn.stop();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    state.counters["longest_turn_ms"] = static_cast<double>(longest) / 1e6;
    const std::size_t added =
        form.core().library().count() > 1 ? form.core().library().at(1)->count() : 0;
    state.counters["books"] = static_cast<double>(added);
    if (added != 20000) state.SkipWithError("not every file was added");
  }
}
BENCHMARK(BM_AddTreeOf20000Files)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
