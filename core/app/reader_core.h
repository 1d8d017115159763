#pragma once
// ReaderCore: everything the main window owns for the whole run, without the
// window: the options, the delimiters and rules, the message texts and the
// reading session, with the hooks that tie the session to the other parts.
// The GUI's main window holds one and lends it its window through WindowHooks;
// the command-line tool and the tests hold one without a window.

#include <memory>
#include <string>

#include "engine/delimiters.h"
#include "engine/reading_session.h"
#include "localization/message_catalogue.h"
#include "settings/reader_settings.h"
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

class ReaderCore : public ReadingHost, public TableHost {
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

  // Puts the four rules in place and, when no delimiter was supplied, the
  // default delimiters with the exclusion tag "SCRIPT" (start-up order).
  void InstallRules();
  void InstallDefaultDelimitersIfNone();
  // The rule switches of the settings record follow the rule list.
  void MirrorRulesToSettings();

  // The table operations that other parts call by name.
  void LoadLanguage() { tables_->LoadLanguage(); }
  void SelectLanguageEntry() { tables_->SelectLanguageEntry(); }
  void SelectTableByName(const std::string& name) { tables_->SelectTableByName(name); }
  void SelectNextTable() { tables_->SelectNextTable(); }
  void DetectFileTable(const std::string& path) { tables_->DetectFileTable(path); }
  void GenerateFrequencyInfo() { tables_->GenerateFrequencyInfo(); }

  // ReadingHost
  void HideOptionsWindow() override { window_->HideOptionsWindow(); }
  void HideLibraryPanel() override { window_->HideLibraryPanel(); }
  void StartReadingExtras() override { window_->StartReadingExtras(); }
  void SetSlowDownTimer(bool on) override { window_->SetSlowDownTimer(on); }
  void ViewChanged(unsigned what) override { window_->ViewChanged(what); }
  std::string CurrentTableName() override;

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
};

}  // namespace orv
