#pragma once
// TOptionsForm: the options window. A modeless top-level window of a fixed
// size with nine pages chosen from a list; every control edits the reader's
// state in place through the core's apply path (there is no OK or Cancel), and
// every control is set again from the state when the core reports a change,
// so a settings load and a click look the same. The shell here only switches
// pages, shows and hides the window and runs the two long timers; the pages
// build and bind their own controls (options_pages.cpp, delimiter_page.cpp,
// coding_page.cpp), the plain option rows through the option table
// (option_bindings.h).
//
// Callers may rely on: every control carries its objectName; the window is
// made once and lives until the main window goes, keeping its state between
// showings; its destruction writes the settings when "Save program' settings
// on exit" is ticked.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/reader_core.h"
#include "engine/reading_driver.h"
#include "engine/rest_timers.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;
class QStatusBar;
class QComboBox;
class QToolButton;
class QPushButton;

namespace orv::gui {

class OptionBindings;
class PageMarker;
class QtStepTimer;

// What the window needs of the program around it; empty entries mean the
// real thing.
struct OptionsFormHost {
  QWidget* mainWindow = nullptr;     // centred on it, kept above it
  std::function<void()> pauseClick;  // the main window's Pause button
  std::function<void()> beforeSave;  // the main window notes its geometry
  ReadingDriver::Clock clock;        // monotonic nanoseconds
  StepTimer* restTimer = nullptr;    // the long timers' single-shot timer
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

  // Shows the window (centred on the main window the first time), raised.
  void ShowWindow();
  // F8: the window on its Sound page.
  void ShowPage(int page);
  int currentPage() const { return page_; }
  QGroupBox* group(int page) const { return groups_[static_cast<std::size_t>(page)]; }

  // The page switch: only the selected group is visible, the rule
  // descriptions are set again, and the marker moves.
  void SwitchPage(int page);

  // The start of reading arms the reminder (when RemindRest is on); a pause
  // and a start switch the slow-down.
  void StartReadingExtras();
  void SetSlowDownTimer(bool on);
  RestTimers& restTimers() { return *restTimers_; }
  // The font and colour dialogs a test answers.
  OptionsFormHost& host() { return host_; }

  // The speed-unit list selects SpeedUnit (the main window shows).
  void SelectSpeedUnit();

  // ViewSubscriber
  void ViewChanged(unsigned what) override;

  // --- Handlers, named as the window's controls bind them ---
  void OptionsListClick();
  void LogoImageClick();
  void ResetMultiplierButtonClick();
  void FontButtonClick();
  void ColorButtonClick();
  void Gradient1ButtonClick();
  void Gradient2ButtonClick();
  void OptionsWindowColorButtonClick();
  void DelimListClick();
  void NewDelimButtonClick();
  void SaveDelimButtonClick();
  void DelDelimButtonClick();
  void RulesListClick();
  void RuleEnabledCheckClick();
  void LanguageComboChange();
  void CodingListClick();
  void DetectionExactnessSpinUpClick();
  void DetectionExactnessSpinDownClick();
  void DetectCodingButtonClick();
  void GenerateInfoButtonClick();
  void AddFileButtonClick();
  void DelFileButtonClick();
  void SynchronizeButtonClick() {}
  void LoadOptionsButtonClick();
  void SaveOptionsButtonClick();
  void RemindRestTimerTimer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildShell();
  void buildSpeedPage(QGroupBox* g);
  void buildInterfacePage(QGroupBox* g);
  void buildAppearancePage(QGroupBox* g);
  void buildDelimPage(QGroupBox* g);
  void buildRulesPage(QGroupBox* g);
  void buildCodingPage(QGroupBox* g);
  void buildSoundPage(QGroupBox* g);
  void buildSynchPage(QGroupBox* g);
  void buildServicePage(QGroupBox* g);

  void refreshSpeed();
  void refreshEnables();
  void refreshFontAndColors();
  void refreshDelimiters();
  void refreshRules();
  void refreshTables();
  void refreshHints();
  void refreshStayOnTop();
  void fillLocaleCombo();
  void DelimSymbolEditKeyPress(const QString& typed);
  void DelimCodeEditKeyUp();
  void FileListMouseMove(const QPoint& at);
  void showConversionError(const Result& r);
  void setHint(QWidget* control, const QString& hint);
  std::optional<QColor> chooseColor(std::int32_t stored);
  int selectedDelimiter() const;

  ReaderCore& core_;
  OptionsFormHost host_;
  std::unique_ptr<QtStepTimer> qtRestTimer_;
  std::unique_ptr<RestTimers> restTimers_;
  std::unique_ptr<OptionBindings> bindings_;
  std::array<QGroupBox*, kPageCount> groups_{};
  int page_ = 0;
  int lastHovered_ = 0;
  bool shownOnce_ = false;

 public:
  // The controls, named as the program names them (also their objectName).
  QListWidget* OptionsList = nullptr;
  PageMarker* Shape1 = nullptr;
  QLabel* LogoImage = nullptr;
  QStatusBar* StatusBar = nullptr;
  // Speed
  QScrollBar* SpeedScroll = nullptr;
  QLineEdit* SpeedEdit = nullptr;
  QToolButton* ResetMultiplierButton = nullptr;
  QCheckBox* SlowDownCheck = nullptr;
  QLineEdit* SlowDownAmountEdit = nullptr;
  QLineEdit* SlowDownPeriodEdit = nullptr;
  // Interface
  QComboBox* LocaleCombo = nullptr;
  QComboBox* SpeedUnitCombo = nullptr;
  QCheckBox* StayOnTopCheck = nullptr;
  // Appearance
  QPushButton* FontButton = nullptr;
  QPushButton* ColorButton = nullptr;
  QPushButton* Gradient1Button = nullptr;
  QPushButton* Gradient2Button = nullptr;
  QPushButton* OptionsWindowColorButton = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Sample1Label = nullptr;
  QLabel* Sample2Label = nullptr;
  // Delimiters
  QListWidget* DelimList = nullptr;
  QLineEdit* DelimNameEdit = nullptr;
  QLineEdit* DelimSymbolEdit = nullptr;
  QLineEdit* DelimCodeEdit = nullptr;
  QLineEdit* DelimDelayEdit = nullptr;
  QPushButton* NewDelimButton = nullptr;
  QPushButton* SaveDelimButton = nullptr;
  QPushButton* DelDelimButton = nullptr;
  // Rules
  QListWidget* RulesList = nullptr;
  QLabel* RuleNameLabel = nullptr;
  QCheckBox* RuleEnabledCheck = nullptr;
  QLabel* RuleDescriptionLabel = nullptr;
  // Char Tables
  QComboBox* LanguageCombo = nullptr;
  QListWidget* CodingList = nullptr;
  QCheckBox* TableAutodetectCheck = nullptr;
  QCheckBox* DontCorrectCheck = nullptr;
  QLabel* ExactnessLabel = nullptr;
  QLineEdit* DetectionExactnessEdit = nullptr;
  QWidget* DetectionExactnessSpin = nullptr;
  QPushButton* DetectCodingButton = nullptr;
  QPushButton* GenerateInfoButton = nullptr;
  // Synch
  QListWidget* FileList = nullptr;
  // Service
  QCheckBox* RemindRestCheck = nullptr;
  QLineEdit* RemindRestEdit = nullptr;
  QCheckBox* SaveOptionsCheck = nullptr;
  QPushButton* LoadOptionsButton = nullptr;
  QPushButton* SaveOptionsButton = nullptr;
};

}  // namespace orv::gui
