#include "shell/main_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "app/key_commands.h"
#include "browser/browse_panel.h"
#include "common/file_locations.h"
#include "common/reader_settings.h"
#include "common/text_sample.h"
#include "engine/reading_arithmetic.h"
#include "library/library_panel.h"
#include "localization/message_catalogue.h"
#include "localization/window_localizer.h"
#include "options/options_form.h"
#include "platform/bounded_read.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_step_timer.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "platform/window_loss.h"
#include "settings/option_table.h"
#include "settings/reading_history.h"
#include "shell/info_panel.h"
#include "shell/qt_key_map.h"
#include "shell/reading_aids_view.h"
#include "shell/text_entry_keys.h"
#include "shell/title_strip.h"
#include "shell/window_frame.h"
#include "sound/music.h"
#include "sound/qt_media_player.h"
#include "statistics/statistics_form.h"
#include "tables/table_registry.h"
#include "widgets/flat_controls.h"
#include "widgets/shader.h"
#include "widgets/wader.h"
#include "windows/help_form.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// A speed step from SpeedMultiplier, which a settings file may set to any
// number: the sum stops at the ends of its type (the speed bar then holds it).
int speedStep(std::int32_t speed, int delta) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{speed} + delta,
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

constexpr int kShaderTo = 3286051;
constexpr int kHintColor = 16579068;

const char* const kOpenDialogTitle = "Open Text";
const char* const kOpenDialogFilter =
    "Text files|*.txt|HTML files|*.html;*.htm|Books|*.epub;*.fb2;*.fb2.zip|All files|*.*";

QRect screenRect(const QWidget* w) {
  const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1920, 1080);
}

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
  core_->views().Subscribe(this);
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
  sidePanelsReady_ = true;
  resize(698, 440 + kTitleHeight);
  OptionsFormHost optionsHost;
  optionsHost.mainWindow = this;
  optionsHost.pauseClick = [this] { PauseButtonClick(); };
  optionsHost.beforeSave = [this] {
    if (!startedUp_) return false;
    if (!core_->settings.FullScreen) RememberWindowGeometry();
    return true;
  };
  optionsHost.clock = env_.clock;
  optionsHost.restTimer = env_.restTimer;
  optionsHost.showHelp = [this] { HelpButtonClick(); };
  optionsForm_ = std::make_unique<TOptionsForm>(*core_, std::move(optionsHost));

  // The window sees every key before its controls do.
  qApp->installEventFilter(this);
  frame_ = new WindowFrame(
      this, Shader4, TextWader, [this] { return !core_->settings.FullScreen; },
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

  ClockLabel->setText(QTime::currentTime().toString(u"HH:mm:ss"_s));
  ApplySettingsToWindow();
  // The labels as a translation leaves them while no text is open.
  ReaderLabels& labels = core_->session().labels();
  labels.FileLabel = core_->messages.Text(Msg::NoFileLoaded);
  labels.StatusLabel = core_->messages.Text(Msg::Ready);
  labels.TimeLabel = "0" + core_->messages.Text(Msg::SecondsLeft);
  ViewChanged(~0u);

  // The language: the stored choice or the user's locale, its file taken
  // while the localizer is being made, then applied to this window.
  localizer_ = std::make_unique<TLocalizer>(core_->localizer());
  localizer_->AfterTranslation = [this](QObject* sender) { Localizer1AfterTranslation(sender); };
  localizer_->AddWindow(this);
  optionsForm_->SetLocalizer(localizer_.get());
  core_->localizer().loading = true;
  localizer_->LoadSettings();
  core_->localizer().loading = false;
  localizer_->TranslateAll();
}

void TMainForm::Localizer1AfterTranslation(QObject* /*sender*/) {
  // A translation draws once, when it is over.
  translating_ = true;
  core_->AfterTranslation(shownOnce_);
  translating_ = false;
  // Hints and captions may have new texts: shown as the options say, and the
  // strips' buttons sized for them.
  ApplyShowHint();
  if (statisticsForm_ && statisticsForm_->isVisible()) statisticsForm_->Refresh();
  if (!startedUp_) return;
  // Inside a batch (a Load settings ... with its language) the layout comes
  // once, with the batch's changes.
  if (core_->views().batching()) {
    layoutOwed_ = true;
    core_->views().Changed(kViewHints);
  } else {
    LayoutWindow();
  }
}

TMainForm::~TMainForm() {
  // A window whose start-up never read the settings has none to keep, and
  // with saving off only a language the user chose is kept: otherwise the
  // localizer's end leaves the file alone too.
  if (!startedUp_ || !core_->LocaleWantedAtExit()) core_->localizer().IniPath.clear();
  // The options window's destruction writes the settings when it is asked to.
  optionsForm_.reset();
  statisticsForm_.reset();
  core_->UseStepTimer(nullptr);
  core_->music().setPlayer(nullptr);
  // The side panels are subscribed to the core: they go before it does.
  delete libraryPanel_;
  libraryPanel_ = nullptr;
  delete browsePanel_;
  browsePanel_ = nullptr;
  core_->views().Unsubscribe(this);
  core_->setWindow(nullptr);
}

bool TMainForm::reading() const {
  return core_->session().running();
}

void TMainForm::buildControls() {
  // Title strip.
  titleStrip_ = new TitleStrip(this);
  Shader4 = titleStrip_;
  ClockLabel = titleStrip_->ClockLabel;
  FileButton = titleStrip_->FileButton;
  FileDownButton = titleStrip_->FileDownButton;
  LibraryButton = titleStrip_->LibraryButton;
  LibraryDownButton = titleStrip_->LibraryDownButton;
  OptionsButton = titleStrip_->OptionsButton;
  OptionsDownButton = titleStrip_->OptionsDownButton;
  StartButton = titleStrip_->StartButton;
  PauseButton = titleStrip_->PauseButton;
  HelpButton = titleStrip_->HelpButton;
  MinimizeButton = titleStrip_->MinimizeButton;
  MaximizeButton = titleStrip_->MaximizeButton;
  ExitButton = titleStrip_->ExitButton;
  setHint(StartButton, u"[ENTER]"_s);
  setHint(PauseButton, u"[SPACE]"_s);
  setHint(ExitButton, u"Exit"_s);
  setHint(MinimizeButton, u"Minimize [ESCAPE]"_s);
  setHint(OptionsButton, u"Show properties (key [F12])"_s);

  connect(StartButton, &QToolButton::clicked, this, &TMainForm::StartButtonClick);
  connect(PauseButton, &QToolButton::clicked, this, &TMainForm::PauseButtonClick);
  connect(ExitButton, &QToolButton::clicked, this, &TMainForm::ExitButtonClick);
  connect(MinimizeButton, &QToolButton::clicked, this, &TMainForm::MinimizeButtonClick);
  connect(MaximizeButton, &QToolButton::clicked, this, &TMainForm::MaximizeButtonClick);
  connect(OptionsButton, &QToolButton::clicked, this, &TMainForm::OptionsButtonClick);
  connect(OptionsDownButton, &QToolButton::clicked, this, &TMainForm::OptionsDownButtonClick);
  connect(FileDownButton, &QToolButton::clicked, this, &TMainForm::FileDownButtonClick);
  connect(HelpButton, &QToolButton::clicked, this, &TMainForm::HelpButtonClick);

  // Reading area.
  TextWader = new TWader(this);
  TextWader->setObjectName(u"TextWader"_s);
  TextWader->SetSteps(200);
  WordBefore = PlainLabel(TextWader, "WordBefore");
  mainWordLabel_ = new TWordLabel(TextWader);
  MainWord = mainWordLabel_;
  MainWord->setObjectName(u"MainWord"_s);
  MainWord->setTextFormat(Qt::PlainText);
  MainWord->setFocusPolicy(Qt::NoFocus);
  WordAfter = PlainLabel(TextWader, "WordAfter");
  for (QLabel* l : {WordBefore, MainWord, WordAfter}) {
    l->setAlignment(Qt::AlignCenter);
    l->setMouseTracking(true);
  }
  MainWord->setAutoFillBackground(true);
  ContextView = new TContextView(TextWader);
  ContextView->setObjectName(u"ContextView"_s);
  ContextView->hide();
  ContextView->wordClicked = [this](int i) {
    const ReadingContext& c = core_->session().context();
    if (i >= 0 && static_cast<std::size_t>(i) < c.words.size()) {
      core_->session().MoveToWord(c.words[static_cast<std::size_t>(i)].start);
    }
  };

  // The side panels, the library over the reading area and the file browser
  // beside it, are each made the first time they are shown (libraryPanel(),
  // browsePanel()).
  connect(FileButton, &QToolButton::clicked, this, &TMainForm::FileButtonClick);
  connect(LibraryButton, &QToolButton::clicked, this, &TMainForm::LibraryButtonClick);
  connect(LibraryDownButton, &QToolButton::clicked, this, &TMainForm::LibraryDownButtonClick);

  // Information panel.
  infoPanel_ = new InformationPanel(this);
  InfoPanel = infoPanel_;
  Shader3 = infoPanel_->Shader3;
  PreventAutoHideButton = infoPanel_->PreventAutoHideButton;
  FileLabel = infoPanel_->FileLabel;
  HintLabel = infoPanel_->HintLabel;
  Label1 = infoPanel_->Label1;
  Label2 = infoPanel_->Label2;
  Label3 = infoPanel_->Label3;
  Label4 = infoPanel_->Label4;
  Label5 = infoPanel_->Label5;
  Label6 = infoPanel_->Label6;
  StatusLabel = infoPanel_->StatusLabel;
  ProgressLabel = infoPanel_->ProgressLabel;
  SpeedLabel = infoPanel_->SpeedLabel;
  TotalLabel = infoPanel_->TotalLabel;
  TimeLabel = infoPanel_->TimeLabel;
  CodingLabel = infoPanel_->CodingLabel;
  PositionScroll = infoPanel_->PositionScroll;
  setHint(PreventAutoHideButton, u"Prevent panel autohide"_s);
  connect(PreventAutoHideButton, &QToolButton::clicked, this,
          &TMainForm::PreventAutoHideButtonClick);
  connect(PositionScroll, &QScrollBar::valueChanged, this,
          [this](int value) { core_->session().SetPositionBar(value); });

  // Menus.
  OptionsMenu = new QMenu(this);
  OptionsMenu->setObjectName(u"OptionsMenu"_s);
  ShowClockMenuItem = OptionsMenu->addAction(u"Show clock"_s);
  ShowClockMenuItem->setObjectName(u"ShowClockMenuItem"_s);
  HideMouseMenuItem = OptionsMenu->addAction(u"Hide mouse"_s);
  HideMouseMenuItem->setObjectName(u"HideMouseMenuItem"_s);
  ThreeWordsMenuItem = OptionsMenu->addAction(u"3-words mode"_s);
  ThreeWordsMenuItem->setObjectName(u"ThreeWordsMenuItem"_s);
  for (QAction* a : {ShowClockMenuItem, HideMouseMenuItem, ThreeWordsMenuItem}) {
    a->setCheckable(true);
  }
  connect(ShowClockMenuItem, &QAction::triggered, this, &TMainForm::ShowClockMenuItemClick);
  connect(HideMouseMenuItem, &QAction::triggered, this, &TMainForm::HideMouseMenuItemClick);
  connect(ThreeWordsMenuItem, &QAction::triggered, this, &TMainForm::ThreeWordsMenuItemClick);
  OptionsMenu->addSeparator();
  StatisticsMenuItem = OptionsMenu->addAction(u"Reading statistics"_s);
  StatisticsMenuItem->setObjectName(u"StatisticsMenuItem"_s);
  StatisticsMenuItem->setShortcut(QKeySequence(Qt::Key_F7));
  StatisticsMenuItem->setShortcutContext(Qt::WidgetShortcut);
  StatisticsMenuItem->setShortcutVisibleInContextMenu(true);
  connect(StatisticsMenuItem, &QAction::triggered, this, &TMainForm::StatisticsMenuItemClick);

  FileMenu = new QMenu(this);
  FileMenu->setObjectName(u"FileMenu"_s);
  OpenFileMenuItem = FileMenu->addAction(u"Open file"_s);
  OpenFileMenuItem->setObjectName(u"OpenFileMenuItem"_s);
  OpenFileMenuItem->setStatusTip(u"Open file"_s);
  OpenFileMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenFileMenuItem->setShortcutVisibleInContextMenu(true);
  connect(OpenFileMenuItem, &QAction::triggered, this, &TMainForm::OpenFileMenuItemClick);
  connect(FileMenu, &QMenu::aboutToShow, this, [this] {
    if (fileMenuStale_) RebuildFileMenu();
    ChaptersMenuItem->setEnabled(!core_->chapters().empty());
  });
  ChaptersMenu = new QMenu(this);
  ChaptersMenu->setObjectName(u"ChaptersMenu"_s);
  ChaptersMenuItem = ChaptersMenu->menuAction();
  ChaptersMenuItem->setObjectName(u"ChaptersMenuItem"_s);
  ChaptersMenuItem->setText(u"Chapters"_s);
  ChaptersMenuItem->setStatusTip(u"The chapters of the book: go to one"_s);
  ChaptersMenuItem->setEnabled(false);
  FileMenu->addAction(ChaptersMenuItem);
  connect(ChaptersMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildChaptersMenu);

  // Timers.
  UpdateTimer = new QTimer(this);
  UpdateTimer->setObjectName(u"UpdateTimer"_s);
  UpdateTimer->setInterval(1000);
  connect(UpdateTimer, &QTimer::timeout, this, &TMainForm::UpdateTimerTimer);
  UpdateTimer->start();
  StatisticTimer = new QTimer(this);
  StatisticTimer->setObjectName(u"StatisticTimer"_s);
  StatisticTimer->setInterval(1000);
  connect(StatisticTimer, &QTimer::timeout, this, &TMainForm::StatisticTimerTimer);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(u"Timer1"_s);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  Timer1->start();
  PlayTimer = new QTimer(this);
  PlayTimer->setObjectName(u"PlayTimer"_s);
  PlayTimer->setInterval(10);
  connect(PlayTimer, &QTimer::timeout, this, &TMainForm::PlayTimerTimer);

  // The application-wide event filter (installed by the constructor) sees the
  // pointer over these; moves without a button need tracking.
  for (QWidget* w : std::initializer_list<QWidget*>{Shader4, Shader3, InfoPanel, TextWader}) {
    w->setMouseTracking(true);
  }
}

void TMainForm::setHint(QWidget* control, const QString& hint) {
  control->setStatusTip(hint);
  control->setToolTip(core_ && !core_->settings.ShowHint ? QString() : hint);
}

// --- Start-up and shutdown ---

void TMainForm::StartUp(std::optional<std::string> openFile) {
  if (startedUp_) return;
  // The whole sequence is the core's; its changes reach the window in one
  // batch at its end, where the window takes its settings and lays itself
  // out once. The full-screen switch waits for that.
  startingUp_ = true;
  deferred_ = 0;
  core_->StartUpProgram(std::move(openFile), /*textLater=*/true);
  startingUp_ = false;
  startedUp_ = true;
  // The start-up fills what the options window lists (the rules, the delimiters).
  optionsForm_->RefreshAll();
  // The window takes its place and size whatever the file said.
  ViewChanged(deferred_ | kViewFullScreen);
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
      [this](std::optional<TextSample> sample) {
        core_->OpenStartupText(sample ? &*sample : nullptr);
      },
      [this] { core_->StartupTextUnanswered(); });
}

bool TMainForm::startupTextPending() const {
  return startupRead_ && startupRead_->pending();
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TMainForm::FormShow() {
  Timer1->start();
  shownOnce_ = true;
  optionsForm_->SelectSpeedUnit();
  titleStrip_->arrange(width());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Any other close (the window manager's: Alt+F4, a taskbar's Close) is
  // the program's exit too.
  if (!exiting_) PauseButtonClick();
  FormClose();
  QWidget::closeEvent(event);
}

void TMainForm::FormClose() {
  if (statisticsForm_) statisticsForm_->hide();
  if (!core_->settings.FullScreen) RememberWindowGeometry();
  core_->Close();
}

void TMainForm::ExitButtonClick() {
  PauseButtonClick();
  exiting_ = true;
  close();
  exiting_ = false;
}

void TMainForm::WindowDestroyed() {
  if (windowLost_) return;
  windowLost_ = true;
  emit lost();
  QTimer::singleShot(0, this, [this] { ExitButtonClick(); });
}

void TMainForm::DisplayLost() {
  if (windowLost_ || !startedUp_) return;
  windowLost_ = true;
  core_->Pause();
  if (!core_->settings.FullScreen) RememberWindowGeometry();
  core_->Close();
}

void TMainForm::MinimizeButtonClick() {
  core_->Minimize();
  showMinimized();
}

void TMainForm::ApplicationStateChange(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    // The window manager gives the focus back when a move or resize ends.
    ownMoveOrResize_ = false;
    return;
  }
  if (state != Qt::ApplicationInactive || !shownOnce_) return;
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

void TMainForm::MaximizeButtonClick() {
  core_->ApplyOption(OptionKey::FullScreen, core_->settings.FullScreen ? 0 : 1);
}

void TMainForm::OptionsButtonClick() {
  optionsForm_->ShowWindow();
}

TOptionsForm* TMainForm::optionsForm(bool withPages) {
  if (withPages && optionsForm_) optionsForm_->BuildPages();
  return optionsForm_.get();
}

void TMainForm::HideOptionsWindow() {
  if (optionsForm_) optionsForm_->hide();
}

void TMainForm::StartReadingExtras() {
  optionsForm_->StartReadingExtras();
}

void TMainForm::ApplyHelpWindow() {
  auto* help = qobject_cast<THelpForm*>(help_);
  if (!help) return;
  help->SetWindowColor(core_->settings.OptionsWindowColor);
  // In full screen the help window, as the options window, stays above the
  // main window.
  const bool top = core_->settings.FullScreen;
  if (help->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != top) {
    const bool visible = help->isVisible();
    help->setWindowFlag(Qt::WindowStaysOnTopHint, top);
    if (visible) help->show();
  }
}

void TMainForm::SetSlowDownTimer(bool on) {
  optionsForm_->SetSlowDownTimer(on);
}

TStatisticsForm* TMainForm::statisticsForm(bool make) {
  if (!statisticsForm_ && make) {
    statisticsForm_ = std::make_unique<TStatisticsForm>(*core_);
    // Translated when made, as the other windows; a language switch reaches it.
    localizer_->AddWindow(statisticsForm_.get());
    localizer_->TranslatePart(statisticsForm_.get(), statisticsForm_.get());
  }
  return statisticsForm_.get();
}

void TMainForm::StatisticsMenuItemClick() {
  HideOptionsWindow();
  TStatisticsForm* form = statisticsForm();
  if (form->isVisible()) {
    form->Refresh();
  } else {
    form->show();
  }
  form->raise();
  form->activateWindow();
}

void TMainForm::HelpButtonClick() {
  HideOptionsWindow();
  if (!help_ && makeHelp_) help_ = std::exchange(makeHelp_, nullptr)();
  if (!help_) return;
  ApplyHelpWindow();
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void TMainForm::MainWordClick() {
  HideOptionsWindow();
}

// --- Reading ---

void TMainForm::StartButtonClick() {
  core_->session().setScreenWidth(screenRect(this).width());
  core_->StartReading();
}

void TMainForm::PauseButtonClick() {
  core_->Pause();
}

void TMainForm::SetPositionBar(std::int64_t position) {
  ReadingSession& session = core_->session();
  // The bar follows the reading only once a second, so it may still stand
  // where a step wants to go while the reading has moved on (Home in the
  // first second of a run). A bar reports only real moves; step it aside
  // first so the seek happens all the same.
  const std::int64_t target = std::clamp<std::int64_t>(position, 0, session.positionBarMax());
  if (target == session.positionBar() && target != session.position()) {
    session.SetPositionBar(target > 0 ? target - 1 : target + 1);
  }
  session.SetPositionBar(target);
}

void TMainForm::SetSpeedPosition(int position) {
  // The speed bar's path: the option and the bar the history records follow.
  core_->SetSpeedScroll(std::clamp(position, kMinSpeedMultiplier, kMaxSpeedMultiplier));
}

void TMainForm::UpdateTimerTimer() {
  core_->UpdateTimerTick();
}

void TMainForm::StatisticTimerTimer() {
  core_->StatisticTimerTick();
}

void TMainForm::PlayTimerTimer() {
  core_->music().PlayTimerTick();
}

bool TMainForm::OpenTextFile(const std::string& path) {
  return core_->OpenText(path);
}

void TMainForm::OpenChosenFile(const std::string& path) {
  core_->OpenChosenFile(path);
}

void TMainForm::OpenHandedFile(const std::string& path) {
  if (windowLost_) return;
  if (!path.empty()) OpenChosenFile(path);
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TMainForm::OpenFileMenuItemClick() {
  WriteSettingsFile();
  HideOptionsWindow();
  ReaderLabels& labels = core_->session().labels();
  const std::string status = labels.StatusLabel;
  if (!reading()) {
    labels.StatusLabel = core_->messages.Text(Msg::LoadingFile);
    ViewChanged(kViewStatus);
    InfoPanel->repaint();
  }
  const auto chosen = core_->dialogs().ChooseFile(kOpenDialogTitle, kOpenDialogFilter);
  if (chosen) {
    OpenChosenFile(*chosen);
  } else if (!reading()) {
    labels.StatusLabel = status;
    ViewChanged(kViewStatus);
  }
}

void TMainForm::ViewChanged(unsigned what) {
  // The start-up's changes are taken together once it is over.
  if (startingUp_) {
    deferred_ |= what;
    return;
  }
  const ReaderLabels& l = core_->session().labels();
  if (what & (kViewWords | kViewCharset)) {
    // "<< End of file >>" is a message in the interface's own text, not a
    // word of the text: it is never drawn through the table.
    const std::string& endOfFile = core_->messages.Text(Msg::EndOfFile);
    MainWord->setText(l.MainWord == endOfFile
                          ? UiText(l.MainWord)
                          : LabelText(l.MainWord, l.MainWordCharset, core_->tables()));
    WordBefore->setText(DrawnText(l.WordBefore, core_->tables()));
    WordAfter->setText(l.WordAfter == endOfFile ? UiText(l.WordAfter)
                                                : DrawnText(l.WordAfter, core_->tables()));
    applyReadingAids();
  }
  if (what & kViewAids) {
    applyReadingAids();
    core_->session().UpdateContext();
  }
  if (what & kViewContext) showContext();
  if (what & kViewStatus) {
    StatusLabel->setText(UiText(l.StatusLabel));
    // Table detection runs without returning to the event loop: its status
    // text is only seen when drawn at once.
    if (StatusLabel->isVisible() && !translating_) StatusLabel->repaint();
  }
  if (what & kViewHint) HintLabel->setText(UiText(l.HintLabel));
  if (what & kViewFile) {
    FileLabel->setText(PathText(l.FileLabel));
    setHint(FileLabel, PathText(l.FileLabelHint));
  }
  if (what & kViewInfo) {
    SpeedLabel->setText(UiText(l.SpeedLabel));
    ProgressLabel->setText(UiText(l.ProgressLabel));
    TotalLabel->setText(UiText(l.TotalLabel));
    TimeLabel->setText(UiText(l.TimeLabel));
  }
  if (what & kViewPositionBar) {
    const QSignalBlocker block(PositionScroll);
    const auto clampInt = [](std::int64_t v) {
      return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
    };
    PositionScroll->setMaximum(clampInt(core_->session().positionBarMax()));
    PositionScroll->setValue(clampInt(core_->session().positionBar()));
  }
  if (what & kViewPlayer) {
    // While the music is stopped the poll has nothing to look at.
    if (core_->music().MusicStarted() != PlayTimer->isActive()) {
      core_->music().MusicStarted() ? PlayTimer->start() : PlayTimer->stop();
    }
  }
  if (what & kViewTimers) {
    // Not while a modal dialog holds the reading.
    if (!core_->statisticTimerRuns()) {
      StatisticTimer->stop();
    } else if (!StatisticTimer->isActive()) {
      StatisticTimer->start();
    }
  }
  // The visible effects of options, whoever set them: the settings reader,
  // a menu switch, later the options window. The layout follows once.
  bool layout = false;
  if ((what & (kViewFont | kViewColors)) && !stepping_) {
    ApplyFontAndColors();
    layout = true;
  }
  if (what & (kViewColors | kViewFullScreen)) ApplyHelpWindow();
  if (what & kViewClock) ApplyShowClock();
  if (what & kViewCursor) ApplyHideCursor();
  if (what & kViewThreeWords) ApplyPrevNext();
  if (what & kViewHints) ApplyShowHint();
  if (what & kViewPanelLock) ApplyAutoHidePanel();
  if (what & kViewBrowser) {
    ApplySidePanels();
    layout = true;
  }
  if ((what & kViewFullScreen) && startedUp_) {
    ApplyFullScreen();
    layout = true;
  }
  if (layout || layoutOwed_) {
    layoutOwed_ = false;
    LayoutWindow();
  }
  if (what & kViewTables) {
    CodingLabel->setText(UiText(core_->CurrentTableName()));
    // The words on screen are drawn through the new table from now on.
    MainWord->setText(LabelText(l.MainWord, l.MainWordCharset, core_->tables()));
  }
  if (what & kViewHistoryMenu) {
    fileMenuStale_ = true;
    if (FileMenu->isVisible()) RebuildFileMenu();
  }
}

void TMainForm::RebuildFileMenu() {
  fileMenuStale_ = false;
  for (QAction* a : FileMenu->actions()) {
    if (a == OpenFileMenuItem || a == ChaptersMenuItem) continue;
    FileMenu->removeAction(a);
    a->deleteLater();  // an entry may be the one whose click got us here
  }
  FileMenu->removeAction(OpenFileMenuItem);
  FileMenu->removeAction(ChaptersMenuItem);
  const auto& items = core_->history().FileMenu();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FileMenuItem& item = items[i];
    if (item.kind == FileMenuItem::kOpenFile) {
      FileMenu->addAction(OpenFileMenuItem);
    } else if (item.kind == FileMenuItem::kSeparator) {
      FileMenu->addSeparator();
    } else {
      QAction* entry = FileMenu->addAction(UiText(item.caption));
      entry->setObjectName(u"HistoryEntry"_s);
      entry->setCheckable(true);
      entry->setChecked(item.checked);
      connect(entry, &QAction::triggered, this, [this, i] { OpenHistoryEntry(i); });
    }
  }
  if (!FileMenu->actions().contains(OpenFileMenuItem)) {
    FileMenu->insertAction(FileMenu->actions().value(0), OpenFileMenuItem);
  }
  // The chapters come right after "Open file".
  const qsizetype open = FileMenu->actions().indexOf(OpenFileMenuItem);
  FileMenu->insertAction(FileMenu->actions().value(open + 1), ChaptersMenuItem);
}

void TMainForm::RebuildChaptersMenu() {
  for (QAction* a : ChaptersMenu->actions()) {
    ChaptersMenu->removeAction(a);
    a->deleteLater();
  }
  const auto& chapters = core_->chapters();
  const int current = core_->CurrentChapter();
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    // Nested chapters are indented; the title is text from the book.
    const QString title = QString(chapters[i].depth * 4, QLatin1Char(' ')) +
                          QString::fromStdString(chapters[i].title).replace(u'&', u"&&"_s);
    QAction* entry = ChaptersMenu->addAction(title);
    entry->setObjectName(u"ChapterEntry"_s);
    entry->setCheckable(true);
    entry->setChecked(static_cast<int>(i) == current);
    connect(entry, &QAction::triggered, this,
            [this, i] { core_->GoToChapter(static_cast<int>(i)); });
  }
}

// --- Keys and the mouse ---

bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  std::vector<KeyCommand> commands;
  const bool consumed = KeyCommandsFor(key, modifiers, QString(), commands);
  RunKeyCommands(commands);
  return consumed;
}

bool TMainForm::KeyCommandsFor(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                               std::vector<KeyCommand>& commands) {
  // The category list and its in-place edit have the keys to themselves,
  // and a text entry the keys that edit.
  if (libraryPanel_ && libraryPanel_->keyboardGuard()) return false;
  if (TextEntryTakesKey(focusWidget(), key, modifiers, text)) return false;
  // Escape stops a folder walk before it would minimize the window.
  if (key == Qt::Key_Escape && libraryPanel_ && libraryPanel_->CancelWalk()) return true;
  KeyCommands keyCommands = CommandsForKey(KeyFromQt(key), ModifiersFromQt(modifiers));
  commands = std::move(keyCommands.commands);
  return keyCommands.consumed;
}

void TMainForm::RunKeyCommands(const std::vector<KeyCommand>& commands) {
  const ReaderSettings& s = core_->settings;
  for (const KeyCommand command : commands) {
    switch (command) {
      case KeyCommand::RewindToStart:
        SetPositionBar(0);
        break;
      case KeyCommand::ToggleSpeedUnit:
        SpeedLabelClick();
        break;
      case KeyCommand::SpeedUp:
        SetSpeedPosition(speedStep(s.SpeedMultiplier, 10));
        break;
      case KeyCommand::SpeedDown:
        SetSpeedPosition(speedStep(s.SpeedMultiplier, -10));
        break;
      case KeyCommand::WordSizeUp:
        WordSizeStep(true);
        break;
      case KeyCommand::WordSizeDown:
        WordSizeStep(false);
        break;
      case KeyCommand::ToggleBrowser:
        FileButton->setChecked(!FileButton->isChecked());
        FileButtonClick();
        break;
      case KeyCommand::ToggleLibrary:
        LibraryButton->setChecked(!LibraryButton->isChecked());
        LibraryButtonClick();
        break;
      case KeyCommand::AddSelectedFiles:
        AddSelectedFilesToLibrary();
        break;
      case KeyCommand::TogglePanelLock:
        PreventAutoHideButton->click();
        break;
      case KeyCommand::Exit:
        ExitButtonClick();
        break;
      case KeyCommand::ToggleFullScreen:
        MaximizeButtonClick();
        break;
      case KeyCommand::StartOrPause:
        reading() ? PauseButtonClick() : StartButtonClick();
        break;
      case KeyCommand::Start:
        StartButtonClick();
        break;
      case KeyCommand::Pause:
        PauseButtonClick();
        break;
      case KeyCommand::OpenFile:
        OpenFileMenuItemClick();
        break;
      case KeyCommand::Minimize:
        MinimizeButtonClick();
        break;
      case KeyCommand::StepForward:
        SetPositionBar(SteppedPosition(core_->session().positionBar(), s.StepSize, true));
        break;
      case KeyCommand::StepBack:
        SetPositionBar(SteppedPosition(core_->session().positionBar(), s.StepSize, false));
        break;
      case KeyCommand::NextTable:
        CodingLabelClick();
        break;
      case KeyCommand::Help:
        HelpButtonClick();
        break;
      case KeyCommand::Statistics:
        StatisticsMenuItemClick();
        break;
      case KeyCommand::DetectTable:
        optionsForm_->DetectCodingButtonClick();
        break;
      case KeyCommand::SoundPage:
        optionsForm_->ShowPage(TOptionsForm::kSound);
        break;
      case KeyCommand::Options:
        OptionsButtonClick();
        break;
      case KeyCommand::PlayMusic:
        core_->music().PlayMusic();
        break;
      case KeyCommand::PauseMusic:
        core_->music().PauseMusic();
        break;
      case KeyCommand::StopMusic:
        core_->music().StopMusic();
        break;
      case KeyCommand::NextSong:
        core_->music().NextSong();
        break;
      case KeyCommand::WordBack:
        StepWords(-1);
        break;
      case KeyCommand::WordForward:
        StepWords(1);
        break;
      case KeyCommand::SentenceBack:
        StepSentences(-1);
        break;
      case KeyCommand::SentenceForward:
        StepSentences(1);
        break;
      case KeyCommand::PreviousSong:
        core_->music().PreviousSong();
        break;
      case KeyCommand::PreviousChapter:
        core_->PreviousChapter();
        break;
      case KeyCommand::NextChapter:
        core_->NextChapter();
        break;
    }
  }
}

bool TMainForm::RedirectStrayKey(QWidget* receiver, const QKeyEvent& key) {
  // A key for a window of the program that is not on screen: after a show
  // and a hide in quick succession (a middle-button tap on the word shows
  // the options window and hides it again) the window system may still take
  // the hidden window for the active one. Nobody can see that window: the
  // key is the main window's, delivered as if its focus had it.
  QWidget* stray = receiver->window();
  if (stray->isVisible() || !isVisible()) return false;
  if (receiver != (stray->focusWidget() ? stray->focusWidget() : stray)) return false;
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                 static_cast<quint16>(key.count()));
  QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, &copy);
  return true;
}

bool TMainForm::WheelNotch(bool towardUser, Qt::KeyboardModifiers modifiers,
                           Qt::MouseButtons buttons) {
  const ReaderSettings& s = core_->settings;
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool right = buttons & Qt::RightButton;
  bool handled = true;
  if (ctrl) SetSpeedPosition(speedStep(s.SpeedMultiplier, towardUser ? 10 : -10));
  if (right) handled = WordSizeStep(!towardUser);
  if (!ctrl && !right) {
    SetPositionBar(SteppedPosition(core_->session().positionBar(), s.StepSize, towardUser));
  }
  return handled;
}

void TMainForm::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  bool handled = true;
  while (wheelRemainder_ >= 120 || wheelRemainder_ <= -120) {
    const bool towardUser = wheelRemainder_ < 0;
    wheelRemainder_ += towardUser ? 120 : -120;
    if (!WheelNotch(towardUser, event->modifiers(), event->buttons())) handled = false;
  }
  event->setAccepted(handled);
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The interface font changed: the captions measure differently.
  if (event->type() == QEvent::FontChange) LayoutWindow();
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) OptionsButtonClick();
  QWidget::mousePressEvent(event);
}

bool TMainForm::WordSizeStep(bool up) {
  const ReaderSettings& s = core_->settings;
  if (up && s.FontSize >= kMaxReadingFontSize) return false;
  if (!up && s.FontSize <= kMinSteppedFontSize) return false;
  // The step resizes the word in place; the rest of the font's effect (the
  // layout) waits for the next layout.
  stepping_ = true;
  core_->ApplyOption(OptionKey::FontSize, s.FontSize + (up ? 1 : -1));
  stepping_ = false;
  QFont f = MainWord->font();
  f.setPointSize(s.FontSize);
  MainWord->setFont(f);
  // The word stays centred in the reading area, on the solid middle band
  // that grows with it; centring on the whole window would drop it below the
  // band by half the chrome's height until the next layout.
  const int h = s.FontSize + 40;
  MainWord->setGeometry(MainWord->x(), (TextWader->height() - h) / 2, MainWord->width(), h);
  TextWader->SetMiddle(h);
  return true;
}

void TMainForm::SpeedLabelClick() {
  core_->ApplyOption(OptionKey::SpeedUnit, 1 - core_->settings.SpeedUnit);
}

void TMainForm::CodingLabelClick() {
  core_->SelectNextTable();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (w->window() != this) return RedirectStrayKey(w, *key);
      // Once per key: at the widget that receives it first (the window's
      // focus), not again while it travels up to the parents.
      if (w != (focusWidget() ? focusWidget() : this)) return false;
      std::vector<KeyCommand> commands;
      const bool consumed = KeyCommandsFor(key->key(), key->modifiers(), key->text(), commands);
      // The commands run from the event loop once the key has been
      // delivered: a command may open a modal dialog, and a dialog's loop
      // run from inside this filter could delete the control the key is
      // still on its way to (an editor that closes when it loses the focus).
      if (!commands.empty()) {
        QMetaObject::invokeMethod(
            this, [this, commands] { RunKeyCommands(commands); }, Qt::QueuedConnection);
      }
      return consumed;
    }
    case QEvent::MouseMove:
      if (watched == Shader3 || watched == FileLabel || watched == HintLabel) {
        Shader3MouseMove();
      } else if (watched == Shader4 || watched == ClockLabel || watched == WordBefore ||
                 watched == MainWord || watched == WordAfter ||
                 (qobject_cast<QToolButton*>(watched) &&
                  static_cast<QWidget*>(watched)->parentWidget() == Shader4)) {
        ExitButtonMouseMove();
      }
      return false;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::MiddleButton &&
          (watched == MainWord || watched == WordBefore || watched == WordAfter)) {
        OptionsButtonClick();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (watched == MainWord || watched == WordBefore || watched == WordAfter ||
          watched == ClockLabel || watched == InfoPanel || watched == FileLabel ||
          watched == StatusLabel || watched == ProgressLabel || watched == TotalLabel ||
          watched == TimeLabel || watched == Label1 || watched == Label2 || watched == Label3 ||
          watched == Label4) {
        MainWordClick();
      }
      // Start may ask for a file: from the event loop, not from this filter.
      if (watched == MainWord) {
        QMetaObject::invokeMethod(
            this, [this] { reading() ? PauseButtonClick() : StartButtonClick(); },
            Qt::QueuedConnection);
      }
      if (watched == Label5 || watched == SpeedLabel) SpeedLabelClick();
      if (watched == Label6 || watched == CodingLabel) CodingLabelClick();
      return false;
    case QEvent::Wheel:
      if (watched == PositionScroll) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TMainForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      ApplicationEvents1Hint(static_cast<QStatusTipEvent*>(event)->tip());
      event->accept();
      return true;
    // A modal dialog of the program (the open dialog, a message box, the
    // font and colour dialogs) blocks the window: the reading stands still
    // behind it, its seconds uncounted, and goes on when the dialog closes
    // unless the dialog's command paused it or opened another text.
    case QEvent::WindowBlocked:
      core_->HoldReading();
      StatisticTimer->stop();
      break;
    case QEvent::WindowUnblocked:
      core_->ReleaseReading();
      if (core_->statisticTimerRuns()) StatisticTimer->start();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TMainForm::ApplicationEvents1Hint(const QString& hint) {
  HintLabel->setText(hint);
}

void TMainForm::ExitButtonMouseMove() {
  if (!core_->settings.FullScreen) RememberWindowGeometry();
}

void TMainForm::RememberWindowGeometry() {
  const QRect g = geometry();
  core_->SetWindowGeometry(g.x(), g.y(), g.width(), g.height());
}

void TMainForm::Shader3MouseMove() {
  if (!PreventAutoHideButton->isChecked()) OpenPanel();
}

void TMainForm::PreventAutoHideButtonClick() {
  // The options window's "Lock info panel" check box takes this path once it
  // exists; its handler sets the option and the button.
  core_->ApplyOption(OptionKey::AutoHidePanel, PreventAutoHideButton->isChecked() ? 0 : 1);
}

void TMainForm::OptionsDownButtonClick() {
  // Below the options button itself, as the file menu drops below FileButton.
  const QPoint at = OptionsButton->mapToGlobal(QPoint(0, OptionsButton->height()));
  OptionsMenu->popup(at);
}

void TMainForm::FileButtonClick() {
  core_->ApplyOption(OptionKey::BrowseHidden, core_->settings.BrowseHidden ? 0 : 1);
}

void TMainForm::LibraryButtonClick() {
  core_->ApplyOption(OptionKey::LibraryHidden, core_->settings.LibraryHidden ? 0 : 1);
}

void TMainForm::HideLibraryPanel() {
  if (!core_->settings.LibraryHidden) core_->ApplyOption(OptionKey::LibraryHidden, 1);
}

void TMainForm::LibraryDownButtonClick() {
  const QPoint at = LibraryButton->mapToGlobal(QPoint(0, LibraryButton->height()));
  libraryPanel()->libraryMenu()->popup(at);
}

void TMainForm::AddSelectedFilesToLibrary() {
  // A browser never shown has nothing selected.
  if (browsePanel_) libraryPanel()->AddSelectedFiles(browsePanel_->selectedPaths());
}

LibraryPanel* TMainForm::libraryPanel() {
  if (libraryPanel_) return libraryPanel_;
  // Its lists, menus and pictures cost more than the rest of the window; a
  // start with the library hidden never pays for them. It fills itself from
  // the core when made, and is told of the library's changes from then on.
  libraryPanel_ = new LibraryPanel(*core_, this);
  libraryPanel_->hide();
  if (localizer_) localizer_->TranslatePart(this, libraryPanel_);
  const bool hints = core_->settings.ShowHint;
  for (QWidget* w : libraryPanel_->findChildren<QWidget*>()) {
    w->setToolTip(hints ? w->statusTip() : QString());
  }
  libraryPanel_->setGeometry(TextWader->geometry());
  return libraryPanel_;
}

BrowsePanel* TMainForm::browsePanel() {
  if (browsePanel_) return browsePanel_;
  // Its folder model and its listing cost more than the rest of the window;
  // a start with the browser hidden never pays for them.
  browsePanel_ = new BrowsePanel(*core_, this);
  browsePanel_->hide();
  browsePanel_->openFile = [this](const std::string& path) { OpenTextFile(path); };
  browsePanel_->addToLibrary = [this](const std::vector<std::string>& paths) {
    libraryPanel()->AddSelectedFiles(paths);
  };
  browsePanel_->importBooks = [this](const std::string& dir) { libraryPanel()->ImportBooks(dir); };
  browsePanel_->widthChanged = [this](int width) {
    browseWidth_ = width;
    setUpdatesEnabled(false);
    LayoutWindow();
    setUpdatesEnabled(true);
  };
  // What it would have been told so far: the folder and the filter of the
  // settings, the language's texts for its controls, the hints as shown.
  browsePanel_->ViewChanged(kViewBrowser);
  if (localizer_) localizer_->TranslatePart(this, browsePanel_);
  const bool hints = core_->settings.ShowHint;
  for (QWidget* w : browsePanel_->findChildren<QWidget*>()) {
    w->setToolTip(hints ? w->statusTip() : QString());
  }
  const int side = std::min(browseWidth_, width());
  browsePanel_->setSteadyHeight(height() - infoPanel_->layoutFor(width()).openHeight -
                                titleStrip_->height());
  browsePanel_->setGeometry(0, titleStrip_->height(), side,
                            height() - panelHeight() - titleStrip_->height());
  return browsePanel_;
}

void TMainForm::ApplySidePanels() {
  if (!sidePanelsReady_) return;  // the window's controls are being made
  const ReaderSettings& s = core_->settings;
  if (!s.BrowseHidden)
    browsePanel()->show();
  else if (browsePanel_)
    browsePanel_->hide();
  FileButton->setChecked(!s.BrowseHidden);
  if (!s.LibraryHidden) {
    libraryPanel()->show();
    libraryPanel_->raise();
  } else if (libraryPanel_) {
    libraryPanel_->hide();
  }
  LibraryButton->setChecked(!s.LibraryHidden);
}

void TMainForm::FileDownButtonClick() {
  const QPoint at = FileButton->mapToGlobal(QPoint(0, FileButton->height()));
  FileMenu->popup(at);
}

// The menu switches go through the options' one apply path, which reports
// the visible effect back (ViewChanged).
void TMainForm::ShowClockMenuItemClick() {
  core_->ApplyOption(OptionKey::ShowClock, core_->settings.ShowClock ? 0 : 1);
}

void TMainForm::HideMouseMenuItemClick() {
  core_->ApplyOption(OptionKey::HideCursor, core_->settings.HideCursor ? 0 : 1);
}

void TMainForm::ThreeWordsMenuItemClick() {
  core_->ApplyOption(OptionKey::PrevNext, core_->settings.PrevNext ? 0 : 1);
}

// --- Timers of the chrome ---

void TMainForm::Timer1Timer() {
  ClockLabel->setText(QTime::currentTime().toString(u"HH:mm:ss"_s));
  ++timer1Ticks_;
  if (timer1Ticks_ % 5 == 0 && !collapsed_) CollapsePanel();
}

// --- Layout ---

int TMainForm::panelHeight() const {
  const InfoPanelRects r = infoPanel_->layoutFor(width());
  return collapsed_ ? r.collapsedHeight : r.openHeight;
}

void TMainForm::placeWordLabels() {
  // The neighbours stand in the middle of the gradient's outer zones, where
  // their light colour shows against the darker bands.
  const int w = TextWader->width();
  const int sideHeight = WordBefore->fontMetrics().height() + 6;
  const int top = MainWord->y();
  const int bottom = top + MainWord->height();
  const int beforeY = std::min(top / 2 - sideHeight / 2, top - sideHeight);
  const int afterY = std::max((bottom + TextWader->height()) / 2 - sideHeight / 2, bottom);
  WordBefore->setGeometry(0, beforeY, w, sideHeight);
  WordAfter->setGeometry(0, afterY, w, sideHeight);
}

void TMainForm::applyReadingAids() {
  const ReaderSettings& s = core_->settings;
  // Only a word of the text has a focus letter: a file name or the end of the
  // text stays centred.
  mainWordLabel_->setFocusLetter(s.FocusLetter && core_->session().currentWordStart() >= 0,
                                 StoredToColor(s.FocusColor));
}

void TMainForm::showContext() {
  const ReadingContext& c = core_->session().context();
  if (!c.shown) {
    ContextView->hide();
    return;
  }
  QStringList words;
  for (const TextWord& w : c.words) words << DrawnText(w.text, core_->tables());
  const ReaderSettings& s = core_->settings;
  ContextView->setLook(UiText(s.FontName), std::clamp(s.FontSize * 2 / 3, 8, 20),
                       StoredToColor(s.FontColor), StoredToColor(s.SecondGradientColor),
                       StoredToColor(s.FocusColor));
  ContextView->setWords(words, static_cast<int>(c.current));
  ContextView->setGeometry(TextWader->rect());
  ContextView->show();
  ContextView->raise();
  ContextView->repaint();
}

void TMainForm::StepWords(int n) {
  core_->session().StepWords(n);
}

void TMainForm::StepSentences(int n) {
  core_->session().StepSentences(n);
}

void TMainForm::LayoutWindow() {
  if (layoutRunning_) return;
  layoutRunning_ = true;
  ++layoutCount_;
  const ReaderSettings& s = core_->settings;
  const QRect g = geometry();
  const QRect screenArea = screenRect(this);
  const int W = width();
  const int H = height();
  if (!s.FullScreen && shownOnce_) {
    core_->SetWindowGeometry(g.x(), g.y(), W != screenArea.width() ? W : s.MainWidth,
                             H != screenArea.height() - 1 ? H : s.MainHeight);
  }

  // The title strip, the information panel and the reading area between.
  titleStrip_->arrange(W);
  const int th = titleStrip_->height();
  const int ph = panelHeight();
  InfoPanel->setGeometry(0, H - ph, W, ph);
  infoPanel_->arrange();

  // The browser on the left when shown; the reading area, and the library
  // panel over it, take the rest.
  const int side = s.BrowseHidden ? 0 : std::min(browseWidth_, W);
  if (browsePanel_) {
    browsePanel_->setSteadyHeight(H - infoPanel_->layoutFor(W).openHeight - th);
    browsePanel_->setGeometry(0, th, side, H - ph - th);
  }
  TextWader->setGeometry(side, th, W - side, H - ph - th);
  if (libraryPanel_) libraryPanel_->setGeometry(TextWader->geometry());
  const int mh = s.FontSize + 40;
  MainWord->setGeometry(0, (TextWader->height() - mh) / 2, TextWader->width(), mh);
  TextWader->SetMiddle(mh);
  placeWordLabels();
  ContextView->setGeometry(TextWader->rect());
  layoutRunning_ = false;
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutWindow();
}

void TMainForm::CollapsePanel() {
  setUpdatesEnabled(false);
  const QPoint pointer = mapFromGlobal(env_.pointer());
  // The pointer is above the panel's area: the panel may give way.
  const int openHeight = infoPanel_->layoutFor(width()).openHeight;
  if (core_->settings.AutoHidePanel && pointer.y() < height() - openHeight) {
    collapsed_ = true;
    PositionScroll->hide();
    TextWader->SetMiddle(core_->settings.FontSize + 40);
  }
  LayoutWindow();
  setUpdatesEnabled(true);
}

void TMainForm::OpenPanel() {
  if (!collapsed_) return;
  setUpdatesEnabled(false);
  collapsed_ = false;
  LayoutWindow();
  Timer1->start();
  PositionScroll->show();
  setUpdatesEnabled(true);
}

// --- Settings with a visible effect ---

void TMainForm::ApplySettingsToWindow() {
  ApplyFontAndColors();
  ApplyShowClock();
  ApplyHideCursor();
  ApplyPrevNext();
  ApplyShowHint();
  ApplyAutoHidePanel();
  ApplyFullScreen();
  LayoutWindow();
}

void TMainForm::ApplyFullScreen() {
  const ReaderSettings& s = core_->settings;
  const bool visible = isVisible();
  // Into full screen from the window: its place is what comes back.
  if (s.FullScreen && shownOnce_ && !windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    RememberWindowGeometry();
  }
  // The title strip is the window's title bar, with the program's own
  // minimize, maximize and exit buttons: the window manager draws no frame of
  // its own, but may still close, minimize and move the window (a window
  // without a frame asks it to forbid nothing); the strip moves it and the
  // edges resize it (shell/window_frame.h).
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (s.FullScreen) flags |= Qt::WindowStaysOnTopHint;
  MaximizeButton->setChecked(s.FullScreen);
  switchingMode_ = true;
  if (windowFlags() != flags) setWindowFlags(flags);
  if (s.FullScreen) {
    const QRect area = screenRect(this);
    setGeometry(area.x(), area.y(), area.width(), area.height() - 1);
  } else {
    // A window taller than the desktop less 50 pixels is cut to that.
    const int height = std::min(s.MainHeight, screenRect(this).height() - 50);
    setGeometry(s.MainLeft, s.MainTop, std::max(s.MainWidth, kMinWidth),
                std::max(height, kMinHeight));
  }
  if (visible && !isVisible()) show();
  if (visible) activateWindow();
  QTimer::singleShot(500, this, [this] { switchingMode_ = false; });
}

void TMainForm::ApplyShowClock() {
  ClockLabel->setVisible(core_->settings.ShowClock);
  ShowClockMenuItem->setChecked(core_->settings.ShowClock);
  // Start and Pause may use the clock's room while it is hidden.
  titleStrip_->arrange(width());
}

void TMainForm::ApplyHideCursor() {
  if (core_->settings.HideCursor) {
    TextWader->setCursor(Qt::BlankCursor);
  } else {
    TextWader->unsetCursor();
  }
  HideMouseMenuItem->setChecked(core_->settings.HideCursor);
}

void TMainForm::ApplyPrevNext() {
  WordBefore->setVisible(core_->settings.PrevNext);
  WordAfter->setVisible(core_->settings.PrevNext);
  ThreeWordsMenuItem->setChecked(core_->settings.PrevNext);
}

void TMainForm::ApplyShowHint() {
  const bool on = core_->settings.ShowHint;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(on ? w->statusTip() : QString());
}

void TMainForm::ApplyAutoHidePanel() {
  PreventAutoHideButton->setChecked(!core_->settings.AutoHidePanel);
}

void TMainForm::ApplyFontAndColors() {
  const ReaderSettings& s = core_->settings;
  const QColor first = StoredToColor(s.FirstGradientColor);
  const QColor second = StoredToColor(s.SecondGradientColor);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, second);
  setPalette(windowPalette);
  setAutoFillBackground(true);

  TextWader->SetFromColor(s.FirstGradientColor);
  TextWader->SetToColor(s.SecondGradientColor);
  // The linear gradients run the other way: from the second colour to the first.
  for (TShader* strip : {Shader4, Shader3}) {
    strip->SetFromColor(s.SecondGradientColor);
    strip->SetToColor(s.FirstGradientColor);
  }
  TextWader->SetMiddle(s.FontSize + 40);

  QFont wordFont(QString::fromUtf8(s.FontName.c_str()), std::max(s.FontSize, 1), QFont::Bold);
  MainWord->setFont(wordFont);
  QPalette word = MainWord->palette();
  word.setColor(QPalette::Window, second);
  word.setColor(QPalette::WindowText, StoredToColor(s.FontColor));
  MainWord->setPalette(word);
  QFont sideFont = wordFont;
  sideFont.setPointSize(std::max(s.FontSize * 3 / 4, 1));
  for (QLabel* l : {WordBefore, WordAfter}) {
    l->setFont(sideFont);
    SetTextColor(l, second);
  }

  const QColor stripText = StoredToColor(kShaderTo);
  infoPanel_->setColors(first, second, stripText);
  titleStrip_->setTextColor(stripText);
}

// --- Settings file and history ---

void TMainForm::WriteSettingsFile() {
  if (!core_->settings.FullScreen) RememberWindowGeometry();
  (void)core_->WriteSettingsFile();  // the core tells of a failure itself
}

void TMainForm::OpenHistoryEntry(std::size_t menuIndex) {
  core_->OpenHistoryEntry(menuIndex);
}

}  // namespace orv::gui
