// The main window's life: the start-up and the text it opens, the first
// show, the deactivation that may minimize the program, the exit and the
// other closes, and the loss of the window or the display (WindowLife).
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QTimer>
#include <QToolTip>

#include "common/reader_settings.h"
#include "localization/message_catalogue.h"
#include "localization/window_localizer.h"
#include "platform/bounded_read.h"
#include "platform/first_paint.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_step_timer.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "platform/window_loss.h"
#include "shell/info_panel.h"
#include "shell/main_form.h"
#include "shell/reading_area.h"
#include "shell/side_panels.h"
#include "shell/title_strip.h"
#include "shell/window_frame.h"
#include "sound/music.h"
#include "sound/qt_media_player.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHintColor = 16579068;

}  // namespace

TMainForm::TMainForm(MainFormEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(u"MainForm"_s);
  setWindowTitle(u"Orvandelle"_s);
  if (env_.baseDir.isEmpty()) env_.baseDir = QCoreApplication::applicationDirPath();
  if (!env_.clock) env_.clock = &SteadyNowNs;
  if (!env_.pointer) env_.pointer = [] { return QCursor::pos(); };
  if (!env_.dialogs) {
    qtDialogs_ = std::make_unique<QtDialogs>();
    qtDialogs_->setParent(this);
    env_.dialogs = qtDialogs_.get();
  }

  // Main-window creation: the text source and the lists come with the core,
  // every option at its default.
  core_ = std::make_unique<ReaderCore>(*env_.dialogs, PathBytes(env_.baseDir));
  if (env_.locations) core_->UseLocations(*env_.locations);
  core_->setWindow(this);
  StepTimer* timer = env_.stepTimer;
  if (!timer) {
    qtStepTimer_ = std::make_unique<QtStepTimer>([this] { core_->OnStepTimer(); });
    timer = qtStepTimer_.get();
  }
  core_->UseStepTimer(timer, env_.clock);
  if (!env_.player) {
    mediaPlayer_ = std::make_unique<QtMediaPlayer>();
    env_.player = mediaPlayer_.get();
  }
  core_->music().setPlayer(env_.player);

  setMinimumSize(kMinWidth, kMinHeight);
  setFocusPolicy(Qt::StrongFocus);
  buildControls();
  // The parts subscribed as they were made: each has drawn what changed
  // when the window lays them out.
  core_->views().Subscribe(this);
  resize(698, 440 + kTitleHeight);
  OptionsFormHost optionsHost;
  optionsHost.mainWindow = this;
  optionsHost.pauseClick = [this] { PauseButtonClick(); };
  optionsHost.beforeSave = [this] {
    if (!startedUp()) return false;
    if (!core_->settings.FullScreen) RememberWindowGeometry();
    return true;
  };
  optionsHost.clock = env_.clock;
  optionsHost.restTimer = env_.restTimer;
  optionsHost.showHelp = [this] { HelpButtonClick(); };
  windows_ = std::make_unique<SecondaryWindows>(*core_, std::move(optionsHost));
  optionsForm_ = windows_->options(false);

  // The window sees every key before its controls do.
  qApp->installEventFilter(this);
  frame_ = new WindowFrame(
      this, titleStrip_, readingArea_, [this] { return !core_->settings.FullScreen; },
      [this](const std::string& path) { OpenChosenFile(path); });
  frame_->systemMoveStarted = [this] { OwnMoveOrResizeStarted(); };
  // Another client may destroy the window outright, which no close event
  // tells.
  auto* loss = new NativeWindowLoss(this);
  connect(loss, &NativeWindowLoss::lost, this, &TMainForm::WindowDestroyed);
  // Another application took over: checked a moment later, because the
  // program's own window changes (full screen, a dialog) pass through an
  // inactive state too.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &TMainForm::ApplicationStateChange);

  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, StoredToColor(kHintColor));
  QToolTip::setPalette(tips);

  ApplySettingsToWindow();
  // The labels as a translation leaves them while no text is open.
  ReaderLabels& labels = core_->session().labels();
  labels.FileLabel = core_->messages.Text(Msg::NoFileLoaded);
  labels.StatusLabel = core_->messages.Text(Msg::Ready);
  labels.TimeLabel = "0" + core_->messages.Text(Msg::SecondsLeft);
  drawAll(~0u);

  // The language: the stored choice or the user's locale, its file taken
  // while the localizer is being made, then applied to this window.
  localizer_ = std::make_unique<TLocalizer>(core_->localizer());
  localizer_->AfterTranslation = [this](QObject* sender) { Localizer1AfterTranslation(sender); };
  localizer_->AddWindow(this);
  windows_->setLocalizer(localizer_.get());
  sidePanels_->setLocalizer(localizer_.get());
  core_->localizer().loading = true;
  localizer_->LoadSettings();
  core_->localizer().loading = false;
  localizer_->TranslateAll();
}

TMainForm::~TMainForm() {
  // A window whose start-up never read the settings has none to keep, and
  // with saving off only a language the user chose is kept: otherwise the
  // localizer's end leaves the file alone too.
  if (!startedUp() || !core_->LocaleWantedAtExit()) core_->localizer().IniPath.clear();
  // The options window's destruction writes the settings when it is asked to.
  optionsForm_ = nullptr;
  windows_.reset();
  core_->UseStepTimer(nullptr);
  core_->music().setPlayer(nullptr);
  // The side panels and the parts are subscribed to the core: they go
  // before it does.
  sidePanels_.reset();
  delete readingArea_;
  readingArea_ = nullptr;
  delete infoPanel_;
  infoPanel_ = nullptr;
  delete titleStrip_;
  titleStrip_ = nullptr;
  core_->views().Unsubscribe(this);
  core_->setWindow(nullptr);
}

// --- Start-up and shutdown ---

void TMainForm::StartUp(std::optional<std::string> openFile) {
  if (life_ != WindowLife::Made) return;
  // The whole sequence is the core's; its changes reach the window in one
  // batch at its end, where the window takes its settings and lays itself
  // out once. The full-screen switch waits for that.
  life_ = WindowLife::StartingUp;
  deferred_ = 0;
  core_->StartUpProgram(std::move(openFile), /*textLater=*/true);
  // A window shown before its start-up (only a test does that) is shown.
  life_ = isVisible() ? WindowLife::Shown : WindowLife::StartedUp;
  // The start-up fills what the options window lists (the rules, the delimiters).
  optionsForm_->RefreshAll();
  // The window takes its place and size whatever the file said.
  ViewChanged(deferred_ | kViewFullScreen);
  // Once the window has painted: the file menu's history entries, then the
  // last text when its start was read before.
  firstPaint_ = std::make_unique<AfterFirstPaint>(*this, [this] {
    painted_ = true;
    core_->BuildStartupFileMenu();
    openHeldStartupText();
  });
  readStartupText();
}

void TMainForm::readStartupText() {
  const std::optional<std::string>& text = core_->startupText();
  if (!text) return;
  // The detection's sample is read once, off this thread; the text is
  // opened here when it has come. One that does not answer in time is not
  // opened (and stays the last text for the next start).
  const BoundedSampleRead::Reader read = env_.readTextSample
                                             ? BoundedSampleRead::Reader(env_.readTextSample)
                                             : BoundedSampleRead::Reader(ReadTextSample);
  startupRead_ = std::make_unique<BoundedSampleRead>(
      read, *text, core_->OpeningSample(), env_.textAnswerMs,
      [this](std::optional<TextSample> sample) { openStartupText(std::move(sample)); },
      [this] { core_->StartupTextUnanswered(); });
}

void TMainForm::openStartupText(std::optional<TextSample> sample) {
  if (!painted_ && isVisible() && !isMinimized()) {
    heldSample_ = std::move(sample);
    QTimer::singleShot(kHeldTextMs, this, [this] { openHeldStartupText(); });
    return;
  }
  core_->OpenStartupText(sample ? &*sample : nullptr);
}

void TMainForm::openHeldStartupText() {
  if (!heldSample_) return;
  std::optional<TextSample> sample = std::move(*heldSample_);
  heldSample_.reset();
  core_->OpenStartupText(sample ? &*sample : nullptr);
}

bool TMainForm::startupTextPending() const {
  return (startupRead_ && startupRead_->pending()) || heldSample_.has_value();
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TMainForm::FormShow() {
  Timer1->start();
  // A window closed and shown again lives again.
  if (life_ == WindowLife::StartedUp || life_ == WindowLife::Closed) life_ = WindowLife::Shown;
  optionsForm_->SelectSpeedUnit();
  titleStrip_->arrange(width());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Any other close (the window manager's: Alt+F4, a taskbar's Close) is
  // the program's exit too.
  if (life_ != WindowLife::Closing && life_ != WindowLife::Lost) PauseButtonClick();
  FormClose();
  if (life_ == WindowLife::StartedUp || life_ == WindowLife::Shown) life_ = WindowLife::Closed;
  QWidget::closeEvent(event);
}

void TMainForm::FormClose() {
  windows_->Close();
  if (!core_->settings.FullScreen) RememberWindowGeometry();
  core_->Close();
}

void TMainForm::ExitButtonClick() {
  PauseButtonClick();
  const WindowLife before = life_;
  if (before != WindowLife::Lost) life_ = WindowLife::Closing;
  const bool closed = close();
  // A window closed before its start-up is still to start; one whose close
  // did not happen is as it was.
  if (life_ == WindowLife::Closing) {
    life_ = closed && before >= WindowLife::StartedUp ? WindowLife::Closed : before;
  }
}

void TMainForm::WindowDestroyed() {
  if (life_ == WindowLife::Lost) return;
  life_ = WindowLife::Lost;
  emit lost();
  QTimer::singleShot(0, this, [this] { ExitButtonClick(); });
}

void TMainForm::DisplayLost() {
  if (life_ == WindowLife::Lost || !startedUp()) return;
  life_ = WindowLife::Lost;
  core_->Pause();
  if (!core_->settings.FullScreen) RememberWindowGeometry();
  core_->Close();
}

void TMainForm::ApplicationStateChange(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    // The window manager gives the focus back when a move or resize ends.
    ownMoveOrResize_ = false;
    return;
  }
  if (state != Qt::ApplicationInactive || life_ < WindowLife::Shown) return;
  QTimer::singleShot(250, this, &TMainForm::CheckDeactivation);
}

void TMainForm::OwnMoveOrResizeStarted() {
  ownMoveOrResize_ = true;
}

bool TMainForm::DeactivationCounts() const {
  const Qt::ApplicationState state =
      env_.applicationState ? env_.applicationState() : QGuiApplication::applicationState();
  if (state != Qt::ApplicationInactive || switchingMode_ || !isVisible() || isMinimized())
    return false;
  // The window manager holds the pointer and the keyboard while it moves or
  // resizes the window for us: the window is not left for another program.
  if (ownMoveOrResize_) return false;
  // One of the program's own dialogs or menus is up (one of its windows
  // with the focus keeps the application active).
  return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void TMainForm::CheckDeactivation() {
  if (DeactivationCounts()) ApplicationEvents1Deactivate();
}

void TMainForm::ApplicationEvents1Deactivate() {
  if (core_->settings.MinimizeOnDeactivate) MinimizeButtonClick();
}

}  // namespace orv::gui
