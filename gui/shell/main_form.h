#pragma once
// TMainForm: the main window. It owns the reader core for the whole run and
// calls its operations (start-up, opening a text, the reading commands,
// closing); it gives the core's reading schedule a precise timer, so the
// window answers during every wait, and holds the reading while a modal
// dialog is open; and it maps keys (through the core's key commands), the
// mouse and the chrome's buttons onto the program's commands. Its parts draw themselves, each
// subscribed to the changes it shows: the title strip, the reading area and the information panel.
// The window lays them out, keeps its keys and its menus, and takes the changes that are its own in
// ViewChanged (the layout, full screen, the menus' ticks, the hints, the timers). Its life
// (WindowLife) and its commands are in main_form_life.cpp and main_form_commands.cpp; the side
// panels and the windows it opens are classes of their own.
//
// Callers may rely on: StartUp() runs the start-up sequence once, before the
// window is shown, and lays the window out once (the start-up's text follows
// from the event loop); every control carries its
// objectName (the localizer and the tests find controls by name); every
// option the window changes goes through the core's apply path.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/key_commands.h"
#include "app/reader_core.h"
#include "common/file_locations.h"
#include "common/text_sample.h"
#include "engine/reading_driver.h"
#include "shell/secondary_windows.h"
#include "sound/media_player.h"

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;
class QToolButton;

namespace orv::gui {

class AfterFirstPaint;
class BoundedSampleRead;
class BrowsePanel;
class InformationPanel;
class LibraryPanel;
class ReadingArea;
class SidePanels;
class TLocalizer;
class QtDialogs;
class QtMediaPlayer;
class QtStepTimer;
class SecondaryWindows;
class TOptionsForm;
class TStatisticsForm;
class TitleStrip;
class WindowFrame;

// What a test (or a benchmark) replaces; every empty entry means the real thing.
struct MainFormEnvironment {
  UserDialogs* dialogs = nullptr;   // message boxes and file dialogs of Qt
  QString baseDir;                  // the executable's folder
  ReadingDriver::Clock clock;       // the steady clock
  StepTimer* stepTimer = nullptr;   // a precise single-shot QTimer
  std::function<QPoint()> pointer;  // the mouse pointer's screen position
  // Where the settings and table files are; none: all in baseDir.
  std::optional<FileLocations> locations;
  StepTimer* restTimer = nullptr;  // the rest reminder's and the slow-down's
  MediaPlayer* player = nullptr;   // the music's player over Qt Multimedia
  // The application's state (Qt's).
  std::function<Qt::ApplicationState()> applicationState;
  // Reads the start of the start-up's text, on a thread of its own (see
  // ReadTextSample); a test gives one that stalls as a folder that does not
  // answer would.
  std::function<std::optional<TextSample>(const std::string&, TextSampleSize,
                                          const std::function<void()>&)>
      readTextSample;
  // How long a read of the start-up's text may make no progress before the
  // text is given up.
  int textAnswerMs = 5000;
};

// The window's life, in order: made (the constructor), its start-up running,
// started up, shown, then closing (the exit's close, which has paused
// already) and closed; or lost, when the window or the display went away
// from outside (from any stage after the start-up), which ends the program.
enum class WindowLife { Made, StartingUp, StartedUp, Shown, Closing, Closed, Lost };

class TMainForm : public QWidget, public WindowPort, public ViewSubscriber {
  Q_OBJECT

 public:
  explicit TMainForm(MainFormEnvironment environment = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  ReaderCore& core() { return *core_; }
  // Localizer1: the interface language of every window.
  TLocalizer& localizer() { return *localizer_; }
  // The help window, shown by the help button and F1, and the dedication of
  // a first run; both are made after the main window, the help window by
  // the maker when it is first asked for.
  void SetHelpWindow(QWidget* help) { windows_->SetHelpWindow(help); }
  void SetHelpWindowMaker(std::function<QWidget*()> make) {
    windows_->SetHelpWindowMaker(std::move(make));
  }
  void SetDedicationWindow(std::function<void()> show) {
    windows_->SetDedicationWindow(std::move(show));
  }
  // After every translation: the messages and the labels that show them.
  void Localizer1AfterTranslation(QObject* sender);
  ReadingSession& session() { return core_->session(); }
  bool reading() const;
  WindowLife life() const { return life_; }
  bool startedUp() const { return life_ >= WindowLife::StartedUp; }
  bool panelCollapsed() const;
  // The window's parts, each drawing what it shows.
  TitleStrip* titleStrip() const { return titleStrip_; }
  ReadingArea* readingArea() const { return readingArea_; }
  InformationPanel* infoPanel() const { return infoPanel_; }

  // The start-up sequence, once, before the window is shown; openFile (the
  // command line's) is opened in place of the last text. That text is read
  // on a thread of its own and opened from the event loop once its start
  // has been read (after the window is shown, in the program), within
  // textAnswerMs or not at all.
  void StartUp(std::optional<std::string> openFile = std::nullopt);
  // The start-up's text is still being read.
  bool startupTextPending() const;

  // --- Commands (the buttons' click handlers and the chrome's) ---
  void StartButtonClick();
  void PauseButtonClick();
  void ExitButtonClick();
  void MinimizeButtonClick();
  void MaximizeButtonClick();
  void OptionsButtonClick() { windows_->ShowOptions(); }
  void HelpButtonClick() { windows_->ShowHelp(); }
  void OpenFileMenuItemClick();
  void OptionsDownButtonClick();
  void FileDownButtonClick();
  void PreventAutoHideButtonClick();
  void ShowClockMenuItemClick();
  void HideMouseMenuItemClick();
  void ThreeWordsMenuItemClick();
  // F7 and the options menu: the reading statistics window, made when first opened.
  void StatisticsMenuItemClick() { windows_->ShowStatistics(); }
  TStatisticsForm* statisticsForm(bool make = true) { return windows_->statistics(make); }
  void SpeedLabelClick();
  void CodingLabelClick();
  void MainWordClick();
  // The side panels: the file browser (F2) and the library (F3), each shown
  // or hidden whatever its button's own state; the library menu; F4.
  void FileButtonClick();
  void LibraryButtonClick();
  void LibraryDownButtonClick();
  void AddSelectedFilesToLibrary();
  // The library panel, made the first time it is shown or asked for.
  LibraryPanel* libraryPanel();
  // The file browser, made the first time it is shown or asked for.
  BrowsePanel* browsePanel();
  int browseWidth() const;

  // Opens a text as every way of choosing one does. A directory counts as no
  // file; a file past the 32-bit positions is refused with a message.
  bool OpenTextFile(const std::string& path);
  // A file chosen in the open dialog or dropped on the reading area: the
  // reading pauses first.
  void OpenChosenFile(const std::string& path);
  // A file a second start handed over (empty: none): opened as a chosen
  // one, and the window comes to the front.
  void OpenHandedFile(const std::string& path);
  // The window was destroyed from outside: the program ends as its exit
  // does (posted, since the news comes from inside the event delivery).
  void WindowDestroyed();
  // The display went away (Qt ends the process at once then): the exit's
  // settings are written, the window itself is not touched.
  void DisplayLost();
  bool windowLost() const { return life_ == WindowLife::Lost; }

  // The application's state changed. Another program taking over counts a
  // moment later (CheckDeactivation), since the window's own changes (full
  // screen, a dialog) pass through an inactive state too.
  void ApplicationStateChange(Qt::ApplicationState state);
  // The window manager moves or resizes the window at the window's asking
  // (the title strip or an edge dragged): until the window is active again,
  // losing the focus is no deactivation.
  void OwnMoveOrResizeStarted();
  // Whether the program is deactivated now: inactive, shown, and neither
  // moving, nor in one of its own dialogs, menus or windows.
  bool DeactivationCounts() const;
  void CheckDeactivation();

  // Key dispatch of the main window, the commands run at once; true when
  // the key was consumed. Keys typed into the window run their commands from
  // the event loop instead (see eventFilter).
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // One wheel notch; false when a word-size step stopped at its limit.
  bool WheelNotch(bool towardUser, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  // Font size of MainWord one point up or down within 3..90; false at a limit.
  bool WordSizeStep(bool up);
  // The speed scroll position (SpeedMultiplier), held within the speed range.
  void SetSpeedPosition(int position);
  void SetPositionBar(std::int64_t position);

  // --- Timers ---
  void UpdateTimerTimer();
  void StatisticTimerTimer();
  void Timer1Timer();
  // The music's 10-ms poll; it runs while the music is started.
  void PlayTimerTimer();

  // --- Layout and the information panel ---
  void LayoutWindow();
  // How many times the window was laid out (a settings load does it once).
  int layoutCount() const { return layoutCount_; }
  void CollapsePanel();
  void OpenPanel();

  // --- Settings with a visible effect on the window itself (its parts draw
  // their own): the window's changes call these. ---
  void ApplySettingsToWindow();
  void ApplyFullScreen();
  // The menu switches ticked as the options are.
  void ApplyMenuChecks();
  void ApplyShowHint();
  // The help window, once made, takes the options window's colour and, in
  // full screen, stays on top.
  void ApplyHelpWindow() { windows_->ApplyHelpWindow(); }
  // The window's own background (the parts take their colours themselves).
  void ApplyFontAndColors();
  void ApplySidePanels();

  // --- Integration points for the settings file and the history ---
  // Writes ov.ini through the core with the window's geometry (it writes
  // nothing while SaveOptions is off).
  void WriteSettingsFile();
  // The file menu follows the history's model of it: "Open file", the
  // separators and an entry per record, the current one ticked. A change of
  // the history only marks the menu; it is built when it is about to show
  // (or asked for), since a long history means thousands of entries.
  void RebuildFileMenu();
  // A click on the history entry at this index of the file menu.
  void OpenHistoryEntry(std::size_t menuIndex);
  QMenu* fileMenu() {
    if (fileMenuStale_) RebuildFileMenu();
    return FileMenu;
  }
  QMenu* optionsMenu() const { return OptionsMenu; }
  // The Chapters menu of the file menu: a book's chapters, the one being
  // read ticked; built when it is about to show.
  QMenu* chaptersMenu() const { return ChaptersMenu; }
  void RebuildChaptersMenu();

  // The options window; withPages: its pages made (they are made when it is
  // first shown).
  TOptionsForm* optionsForm(bool withPages = true) { return windows_->options(withPages); }

  // WindowPort
  void HideOptionsWindow() override;
  void HideLibraryPanel() override;
  void StartReadingExtras() override { optionsForm_->StartReadingExtras(); }
  void SetSlowDownTimer(bool on) override { optionsForm_->SetSlowDownTimer(on); }
  void ShowDedication() override { windows_->ShowDedication(); }
  // ViewSubscriber: the one place where what changed reaches the window.
  void ViewChanged(unsigned what) override;

 signals:
  // The window is gone (WindowDestroyed): nothing may be handed to it now.
  void lost();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  void FormShow();
  void FormClose();
  void ExitButtonMouseMove();
  void Shader3MouseMove();
  void ApplicationEvents1Hint(const QString& hint);
  void ApplicationEvents1Deactivate();
  void RememberWindowGeometry();
  void StepWords(int n);
  void StepSentences(int n);
  // The core's timers (the updates, the statistics, the music's poll).
  void makeTimers();
  // The mouse over the title strip and the reading area.
  void PointerEvent(QObject* watched, QEvent* event);
  QRect screenRect() const;
  // Every part and the window draw what changed.
  void drawAll(unsigned what);
  // The commands of a key (none while the category list, the category edit
  // or a text entry has it), true when the window keeps the key.
  bool KeyCommandsFor(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                      std::vector<KeyCommand>& commands);
  void RunKeyCommands(const std::vector<KeyCommand>& commands);
  bool RedirectStrayKey(QWidget* receiver, const QKeyEvent& key);

  MainFormEnvironment env_;
  std::unique_ptr<QtDialogs> qtDialogs_;
  std::unique_ptr<ReaderCore> core_;
  std::unique_ptr<QtStepTimer> qtStepTimer_;
  std::unique_ptr<TLocalizer> localizer_;  // goes before the core it uses
  std::unique_ptr<QtMediaPlayer> mediaPlayer_;
  // The window's parts: children of the window, deleted before the core
  // they are subscribed to.
  TitleStrip* titleStrip_ = nullptr;
  ReadingArea* readingArea_ = nullptr;
  InformationPanel* infoPanel_ = nullptr;
  std::unique_ptr<SidePanels> sidePanels_;  // none while the controls are being made
  WindowFrame* frame_ = nullptr;
  WindowLife life_ = WindowLife::Made;
  bool ownMoveOrResize_ = false;

  int timer1Ticks_ = 0;
  bool layoutRunning_ = false;
  bool fileMenuStale_ = false;
  bool layoutOwed_ = false;  // a translation inside a batch: laid out at its end
  unsigned deferred_ = 0;    // view changes of the start-up, taken at its end
  int layoutCount_ = 0;
  bool switchingMode_ = false;  // full screen on or off: the window is re-made
  int wheelRemainder_ = 0;
  // Made after the controls and gone before the core it edits.
  std::unique_ptr<SecondaryWindows> windows_;
  TOptionsForm* optionsForm_ = nullptr;  // windows_'s options window
  std::unique_ptr<BoundedSampleRead> startupRead_;
  void readStartupText();
  // The start-up text's sample, come before the window's first paint: the
  // text is opened after that paint (or kHeldTextMs later at the most, for
  // a window shown where nothing is drawn), so the window appears first.
  static constexpr int kHeldTextMs = 200;
  std::unique_ptr<AfterFirstPaint> firstPaint_;
  bool painted_ = false;
  std::optional<std::optional<TextSample>> heldSample_;
  void openStartupText(std::optional<TextSample> sample);
  void openHeldStartupText();

 public:
  // The window's own controls, named as the program names them (also their
  // objectName); the parts own theirs (titleStrip(), readingArea(),
  // infoPanel()).
  QMenu* OptionsMenu = nullptr;
  QAction* ShowClockMenuItem = nullptr;
  QAction* HideMouseMenuItem = nullptr;
  QAction* ThreeWordsMenuItem = nullptr;
  QAction* StatisticsMenuItem = nullptr;
  QMenu* FileMenu = nullptr;
  QAction* OpenFileMenuItem = nullptr;
  QMenu* ChaptersMenu = nullptr;
  QAction* ChaptersMenuItem = nullptr;  // the menu's own item in the file menu
  QTimer* UpdateTimer = nullptr;
  QTimer* StatisticTimer = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* PlayTimer = nullptr;

  // The chrome's heights in the desktop's usual interface font; a larger
  // font makes the strips and the panel's rows taller.
  static constexpr int kTitleHeight = 23;
  static constexpr int kPanelOpenHeight = 86;
  static constexpr int kPanelCollapsedHeight = 24;
  static constexpr int kStripHeight = 22;
  static constexpr int kMinWidth = 550;
  static constexpr int kMinHeight = 350;
  // The word-size step (the wheel with the right button, the keypad's + and
  // -) goes no lower than this; upwards it stops at kMaxReadingFontSize.
  static constexpr int kMinSteppedFontSize = 3;
};

}  // namespace orv::gui
