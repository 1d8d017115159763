// The program's start-up sequence and its shutdown, in their order: each step
// reads what the ones before produced.
#include <cerrno>
#include <filesystem>
#include <limits>

#include <sys/stat.h>

#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/history_sync.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "tables/table_registry.h"

namespace orv {

void ReaderCore::StartUp(const StartUpPlan& plan, const ProgramStart& start) {
  // The window is told once, at the end, and lays itself out then.
  const ViewNotifier::Batch batch(views_);
  // The interface language the run starts with (the localizer has read it).
  localeAtStart_ = localizer_.LocaleID();
  // The table files; the history category came with the core.
  if (plan.tables) tables_->ScanTableFiles();
  InstallRules();
  // A new user's settings file resumes books where the reading stopped; a
  // file that exists keeps what it says.
  if (start.firstStart) (void)applyOption(OptionKey::UseHistory, "1");  // always taken
  // The language is the settings file's. A first start, or a file that
  // names none, takes the language of the user's locale when a table file
  // is made for it, and the last one listed otherwise.
  if (plan.tables && (plan.settingsFile || start.firstStart)) settings_.Language.clear();
  if (plan.settingsFile) ReadSettingsFile(*plan.settingsFile);
  if (plan.tables && settings_.Language.empty()) tables_->ChooseLocaleLanguage();
  if (plan.tables) tables_->LoadLanguage();
  // The category the user left the library at (made again when missing).
  libraryCommands_->SelectStartCategory();
  // A start that leaves its text for later leaves these entries for later
  // too (BuildStartupFileMenu): with thousands of records they cost the
  // window's appearance a millisecond.
  if (start.textLater) {
    fileMenuOwed_ = true;
  } else {
    history_->BuildFileMenu();
  }
  InstallDefaultDelimitersIfNone();
  // The first table file when Language is empty, the detection switch, the
  // current table and the language list's entry.
  if (plan.tables) tables_->FinishStartup();
  if (!plan.run) return;
  if (settings_.TimesRun == 0) window_->ShowDedication();
  // The count stops at the largest it can hold.
  if (settings_.TimesRun < std::numeric_limits<std::int32_t>::max()) ++settings_.TimesRun;
  std::string text = start.openFile ? *start.openFile : history_->StartupFile();
  if (start.textLater) {
    if (!text.empty()) startupText_ = std::move(text);
    return;
  }
  OpenText(text);
}

void ReaderCore::StartUpProgram(std::optional<std::string> openFile, bool textLater) {
  StartUpPlan plan;
  ProgramStart start;
  start.openFile = std::move(openFile);
  start.textLater = textLater;
  const std::string path = settingsPath();
  struct stat st {};
  // Anything by that name is read, so that one that cannot be read is said.
  if (::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    start.firstStart = true;
  } else {
    plan.settingsFile = path;
  }
  // The reading log lives beside the settings file (opened at its first write).
  UseReadingLog((std::filesystem::path(path).parent_path() / "statistics.sqlite3").string());
  StartUp(plan, start);
}

void ReaderCore::Close() {
  // No step runs after the close, whether AutoSave pauses the reading or not.
  driver_->Stop();
  window_->HideOptionsWindow();
  if (settings_.AutoSave) Pause();
  // The file browser may have moved the current folder; file names relative
  // to the program's folder must still find their files.
  std::error_code ec;
  std::filesystem::current_path(baseDir_, ec);
  if (settings_.SyncAuto) synchronize(true, false);
  // WriteSettingsFile tells the user of a failure itself; the exit goes on.
  (void)WriteSettingsFile();
  // The exit ends a session still open (a close without a pause) and the log.
  endLogSession(false);
  if (readingLogOpening_.valid()) readingLogOpening_.wait();
  readingLog_.reset();
}

void ReaderCore::BuildStartupFileMenu() {
  if (!fileMenuOwed_) return;
  fileMenuOwed_ = false;
  history_->BuildFileMenu();
}

bool ReaderCore::LocaleWantedAtExit() const {
  return settings_.SaveOptions || localizer_.LocaleID() != localeAtStart_;
}

void ReaderCore::Minimize() {
  if (settings_.PauseOnMinimize) Pause();
  window_->HideOptionsWindow();
}

}  // namespace orv
