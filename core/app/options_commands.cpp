// The commands of the options window that reach across subsystems: loading
// and saving whole settings files, detecting the open text's table, and the
// slow-down timer's second.
#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "engine/rest_timers.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "sound/music.h"
#include "tables/table_registry.h"

namespace orv {

namespace {
const char* const kSettingsFilter = "INI files|*.ini|All files|*.*";
}

std::optional<std::string> ReaderCore::LoadSettings() {
  const auto chosen = dialogs_.ChooseFile("Load options from file", kSettingsFilter);
  if (!chosen) return std::nullopt;
  BuildStartupFileMenu();
  // Every window redraws once, at the end.
  const ViewNotifier::Batch batch(views_);
  // What the settings file fills starts empty; the table files found at
  // start-up and the language list stay.
  settings_.ExclusionTags.clear();
  delimiters_.clear();
  music_->EmptyForLoad();
  playlist_.Clear();
  history_->Clear();
  history_->ResetFileMenu();
  // The categories and their books are the file's too: kept, each book
  // would be listed twice.
  libraryCommands_->EmptyForLoad();
  (void)applyOption(OptionKey::SoundPosition, "0");  // a number: always taken
  // The synchronization list is the loaded file's.
  views_.Changed(kViewDelimiters | kViewPlaylist | kViewLibrary | kViewOptionControls);
  ReadSettingsFile(*chosen);
  // A file without delimiters reads with the default ones, as at start-up.
  InstallDefaultDelimitersIfNone();
  tables_->SelectLanguageEntry();
  tables_->LoadLanguage();
  libraryCommands_->SelectLoadedCategory();
  history_->BuildFileMenu();
  return chosen;
}

std::optional<std::string> ReaderCore::SaveSettings() {
  const auto chosen = dialogs_.ChooseSaveFile("Save options to file", kSettingsFilter);
  if (!chosen) return std::nullopt;
  settings_.LastFile = lastFile();
  // WriteSettingsFile tells the user of a failure itself.
  (void)WriteSettingsFile(*chosen);
  return chosen;
}

void ReaderCore::DetectCurrentTable() {
  const std::string& path = session_->fileName();
  if (!path.empty()) DetectFileTable(path);
}

void ReaderCore::SlowDownTimerTick() {
  std::int32_t counter = session_->slowDownCounter();
  SlowDownTick(counter, slowDownRising_, settings_.SlowDownPeriod);
  session_->setSlowDownCounter(counter);
}

}  // namespace orv
