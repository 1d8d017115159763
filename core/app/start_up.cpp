// The program's start-up sequence and its shutdown, in their order: each step
// reads what the ones before produced.
#include <filesystem>

#include "app/reader_core.h"

namespace orv {

void ReaderCore::StartUp(const StartUpPlan& plan) {
  // The window is told once, at the end, and lays itself out then.
  const ViewNotifier::Batch batch(views_);
  // The table files; the history category came with the core.
  if (plan.tables) tables_->ScanTableFiles();
  InstallRules();
  if (plan.settingsFile) ReadSettingsFile(*plan.settingsFile);
  if (plan.tables) tables_->LoadLanguage();
  history_->BuildFileMenu();
  InstallDefaultDelimitersIfNone();
  // The first table file when Language is empty, the detection switch, the
  // current table and the language list's entry.
  if (plan.tables) tables_->FinishStartup();
  if (!plan.run) return;
  if (settings_.TimesRun == 0) window_->ShowDedication();
  ++settings_.TimesRun;
  OpenText(history_->StartupFile());
}

void ReaderCore::Close() {
  window_->HideOptionsWindow();
  if (settings_.AutoSave) Pause();
  // The file browser may have moved the current folder; file names relative
  // to the program's folder must still find their files.
  std::error_code ec;
  std::filesystem::current_path(baseDir_, ec);
  WriteSettingsFile();
}

void ReaderCore::Minimize() {
  if (settings_.PauseOnMinimize) Pause();
  window_->HideOptionsWindow();
}

}  // namespace orv
