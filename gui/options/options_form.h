#pragma once
// TOptionsForm: the options window. A modeless top-level window of a fixed
// size with nine pages chosen from a list; every control edits the reader's
// state in place through the core's apply path (there is no OK or Cancel), and
// every control is set again from the state when the core reports a change,
// so a settings load and a click look the same. The shell here only switches
// pages, shows and hides the window and runs the two long timers; each page is
// a small class of its own (options_pages.h) that builds and binds its
// controls, the plain option rows through the option table (option_bindings.h).
//
// Callers may rely on: every control carries its objectName; the window is
// made once and lives until the main window goes, keeping its state between
// showings; its pages (and so their controls) exist from the first showing
// on, or from BuildPages; its destruction writes the settings when "Save
// program' settings on exit" is ticked.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "common/view_change.h"
#include "engine/reading_driver.h"
#include "engine/rest_timers.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QStatusBar;

namespace orv {
class ReaderCore;
}  // namespace orv

namespace orv::gui {

class CodingPage;
class InterfacePage;
class OptionsPage;
class PageMarker;
class QtStepTimer;
class RulesPage;
class SpeedPage;
class SynchPage;
class TLocalizer;

// What the window needs of the program around it; empty entries mean the
// real thing.
struct OptionsFormHost {
  QWidget* mainWindow = nullptr;     // centred on it, kept above it
  std::function<void()> pauseClick;  // the main window's Pause button
  std::function<void()> showHelp;    // the logo's click: the help window
  // Before the save at exit: the main window notes its geometry; false when
  // there is nothing to save (the start-up never read the settings), so a
  // window made and dropped never writes defaults over the user's file.
  std::function<bool()> beforeSave;
  ReadingDriver::Clock clock;      // monotonic nanoseconds
  StepTimer* restTimer = nullptr;  // the long timers' single-shot timer
  std::function<std::optional<QFont>(const QFont&)> chooseFont;
  std::function<std::optional<QColor>(const QColor&)> chooseColor;
};

class TOptionsForm : public QWidget, public ViewSubscriber {
  Q_OBJECT

 public:
  TOptionsForm(ReaderCore& core, OptionsFormHost host);
  ~TOptionsForm() override;

  // The page indices of the list.
  enum Page { kSpeed, kInterface, kAppearance, kDelims, kRules, kCoding, kSound, kSynch, kService };
  static constexpr int kPageCount = 9;
  static constexpr int kClientWidth = 486;
  static constexpr int kClientHeight = 300;

  ReaderCore& core() { return core_; }
  // The font and colour dialogs (a test answers them).
  OptionsFormHost& host() { return host_; }
  // The interface language's list and Load/Save settings reach the
  // localizer, made after this window.
  void SetLocalizer(TLocalizer* localizer);
  TLocalizer* localizer() const { return localizer_; }

  // Shows the window (centred on the main window the first time), raised.
  void ShowWindow();
  // F8: the window on its Sound page.
  void ShowPage(int page);
  int currentPage() const { return page_; }
  // A page's group; null before the pages are made.
  QGroupBox* group(int page) const;
  // Makes the pages, translated and set from the state, once; ShowWindow
  // does it first.
  void BuildPages();
  bool pagesBuilt() const { return pages_[0] != nullptr; }

  // The page switch: only the selected group is visible, the rule
  // descriptions are set again, and the marker moves.
  void SwitchPage(int page);
  void OptionsListClick();
  void LogoImageClick();
  // Sets every page from the state (after the start-up).
  void RefreshAll();

  // The start of reading arms the reminder (when RemindRest is on); a pause
  // and a start switch the slow-down.
  void StartReadingExtras();
  void SetSlowDownTimer(bool on);
  RestTimers& restTimers() { return *restTimers_; }
  void RemindRestTimerTimer();

  // The main window's commands that reach the pages.
  void SelectSpeedUnit();
  void DetectCodingButtonClick();
  // "Load settings ...": the page shown stays (the synchronization list is
  // the loaded file's).
  void SettingsLoaded(int page);

  // ViewSubscriber: the window's own colour, hints and stay-on-top state.
  void ViewChanged(unsigned what) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildShell();
  void buildStatusBar();
  // The window keeps its size while everything fits in it, and grows to what
  // a larger interface font or a longer translation needs.
  void fitToContents();
  QMetaObject::Connection localeConnection_;

  ReaderCore& core_;
  OptionsFormHost host_;
  std::unique_ptr<QtStepTimer> qtRestTimer_;
  std::unique_ptr<RestTimers> restTimers_;
  int page_ = 0;
  int lastHovered_ = 0;
  bool shownOnce_ = false;
  bool activateWhenExposed_ = false;  // shown, its activation waiting for the screen

  QListWidget* OptionsList = nullptr;
  PageMarker* Shape1 = nullptr;
  QLabel* LogoImage = nullptr;
  QStatusBar* StatusBar = nullptr;
  SpeedPage* speedPage_ = nullptr;
  InterfacePage* interfacePage_ = nullptr;
  RulesPage* rulesPage_ = nullptr;
  CodingPage* codingPage_ = nullptr;
  SynchPage* synchPage_ = nullptr;
  std::array<OptionsPage*, kPageCount> pages_{};
  TLocalizer* localizer_ = nullptr;
};

}  // namespace orv::gui
