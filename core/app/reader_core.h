#pragma once
// ReaderCore: everything the main window owns for the whole run, without the
// window: the options, the delimiters and rules, the message texts and the
// reading session, with the hooks that tie the session to the other parts.
// The GUI's main window holds one and lends it its window through WindowHooks;
// the command-line tool and the tests hold one without a window.

#include <functional>
#include <memory>
#include <string>

#include "common/date_time.h"
#include "engine/delimiters.h"
#include "engine/reading_session.h"
#include "library/library.h"
#include "localization/message_catalogue.h"
#include "settings/option_keys.h"
#include "common/reader_settings.h"
#include "settings/reading_history.h"
#include "settings/settings_file.h"
#include "sound/song.h"
#include "tables/table_registry.h"

namespace orv {

class UserDialogs;

// What only a window can do. Every hook does nothing by default.
class WindowHooks {
 public:
  virtual ~WindowHooks() = default;
  virtual void HideOptionsWindow() {}
  virtual void HideLibraryPanel() {}
  virtual void StartReadingExtras() {}
  virtual void SetSlowDownTimer(bool /*on*/) {}
  virtual void ViewChanged(unsigned /*what*/) {}
};

class ReaderCore : public ReadingHost,
                   public TableHost,
                   public OptionEffects,
                   public HistoryHost {
 public:
  // baseDir is the folder of ov.ini, the table files and the language files
  // (the executable's folder in the program).
  ReaderCore(UserDialogs& dialogs, std::string baseDir);
  ~ReaderCore() override;
  ReaderCore(const ReaderCore&) = delete;
  ReaderCore& operator=(const ReaderCore&) = delete;

  void setWindow(WindowHooks* window) { window_ = window ? window : &noWindow_; }

  const std::string& baseDir() const { return baseDir_; }
  UserDialogs& dialogs() { return dialogs_; }
  ReadingSession& session() { return *session_; }
  // The table files, the current language's tables and the current table,
  // which the session draws every byte through.
  TableRegistry& tables() { return *tables_; }

  ReaderSettings settings;
  DelimiterList delimiters;
  RuleList rules;
  MessageCatalogue messages;
  // The library; its category 0, the history, exists from construction on.
  TLibrary library;
  Playlist playlist;
  // The options window's controls that are not options in themselves.
  OptionControls optionControls;
  // The clock of LastOpened stamps; tests set a fixed one.
  std::function<DateTime()> clock = NowLocal;

  ReadingHistory& history() { return *history_; }
  TBook* CurrentBook() const { return history_->CurrentBook(); }

  // The one path that applies an option: the options window calls it when a
  // control changes (a check box with "0" or "1", an edit with its text), the
  // settings reader for every key. A rejected number is reported here with the
  // conversion message and leaves the option as it was.
  Result ApplyOption(OptionKey key, std::string_view value);
  Result ApplyOption(OptionKey key, std::int32_t value);

  // ov.ini beside the executable. "Load settings ..." and "Save settings ..."
  // pass their own path.
  std::string settingsPath() const;
  // Reads a settings file into the current state. A missing file shows
  // "Cannot open config file"; a rejected value stops the reading at its line
  // with the conversion message. What was read before a fault stays.
  SettingsReadResult ReadSettingsFile(const std::string& path);
  // Writes the whole state when SaveOptions is on, replacing the file
  // atomically. The first failure is reported; later ones are not, until a
  // write succeeds again.
  Result WriteSettingsFile(const std::string& path);
  // The settings file as the writer would produce it now.
  std::string FormatSettings();
  SettingsModel settingsModel();

  // Puts the four rules in place and, when no delimiter was supplied, the
  // default delimiters with the exclusion tag "SCRIPT" (start-up order).
  void InstallRules();
  void InstallDefaultDelimitersIfNone();
  // The rule switches of the settings record follow the rule list.
  void MirrorRulesToSettings();

  // The table operations that other parts call by name (SelectTableByName and
  // DetectFileTable are the history's, below).
  void LoadLanguage() { tables_->LoadLanguage(); }
  void SelectLanguageEntry() { tables_->SelectLanguageEntry(); }
  void SelectNextTable() { tables_->SelectNextTable(); }
  void GenerateFrequencyInfo() { tables_->GenerateFrequencyInfo(); }

  // ReadingHost
  void HideOptionsWindow() override { window_->HideOptionsWindow(); }
  void HideLibraryPanel() override { window_->HideLibraryPanel(); }
  void StartReadingExtras() override { window_->StartReadingExtras(); }
  void SetSlowDownTimer(bool on) override { window_->SetSlowDownTimer(on); }
  void ViewChanged(unsigned what) override { window_->ViewChanged(what); }
  void ApplyHistory(const std::string& fileName) override { history_->ApplyHistory(fileName); }
  void UpdateCurrentBook() override { history_->UpdateCurrentBook(); }
  void PauseCurrentBook() override { history_->PauseCurrentBook(); }
  void CurrentBookReadToEnd() override { history_->CurrentBookReadToEnd(); }
  void ClearCurrentBookReadTime() override { history_->ClearCurrentBookReadTime(); }
  std::string CurrentTableName() override;
  void WriteSettingsFile() override { WriteSettingsFile(settingsPath()); }

  // OptionEffects
  void OptionViewChanged(unsigned what) override { window_->ViewChanged(what); }
  void ResetSlowDownCounter() override { session_->setSlowDownCounter(0); }

  // HistoryHost
  void SelectTableByName(const std::string& name) override;
  void DetectFileTable(const std::string& path) override;
  void SetSpeedScroll(std::int32_t position) override;
  std::int32_t SpeedScrollPosition() override { return optionControls.SpeedScroll; }
  void HistoryViewChanged(unsigned what) override { window_->ViewChanged(what); }
  DateTime Now() override { return clock(); }

  // TableHost
  void CurrentTableChanged(const unsigned char* map) override { session_->setTranslation(map); }
  std::string StatusText() override { return session_->labels().StatusLabel; }
  void SetStatusText(const std::string& text) override;
  void TablesViewChanged(unsigned what) override { window_->ViewChanged(what); }

 private:
  UserDialogs& dialogs_;
  std::string baseDir_;
  WindowHooks noWindow_;
  WindowHooks* window_ = &noWindow_;
  std::unique_ptr<ReadingSession> session_;
  std::unique_ptr<TableRegistry> tables_;
  std::unique_ptr<ReadingHistory> history_;
  bool writeFailureReported_ = false;
};

}  // namespace orv
