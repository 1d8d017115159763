#include "shell/main_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "app/key_commands.h"
#include "common/reader_settings.h"
#include "engine/reading_arithmetic.h"
#include "library/library_panel.h"
#include "options/options_form.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "settings/reading_history.h"
#include "shell/info_panel.h"
#include "shell/qt_key_map.h"
#include "shell/reading_area.h"
#include "shell/secondary_windows.h"
#include "shell/side_panels.h"
#include "shell/text_entry_keys.h"
#include "shell/title_strip.h"
#include "sound/music.h"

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

}  // namespace

void TMainForm::Localizer1AfterTranslation(QObject* /*sender*/) {
  // A translation draws once, when it is over.
  infoPanel_->holdStatusRepaint(true);
  core_->AfterTranslation(life_ >= WindowLife::Shown);
  infoPanel_->holdStatusRepaint(false);
  // Hints and captions may have new texts: shown as the options say, and the
  // strips' buttons sized for them.
  ApplyShowHint();
  windows_->AfterTranslation();
  if (!startedUp()) return;
  // Inside a batch (a Load settings ... with its language) the layout comes
  // once, with the batch's changes.
  if (core_->views().batching()) {
    layoutOwed_ = true;
    core_->views().Changed(kViewHints);
  } else {
    LayoutWindow();
  }
}

void TMainForm::buildControls() {
  // The parts, each subscribed to what it draws before the window is.
  titleStrip_ = new TitleStrip(*core_, this);
  const TitleStrip& t = *titleStrip_;
  connect(t.StartButton, &QToolButton::clicked, this, &TMainForm::StartButtonClick);
  connect(t.PauseButton, &QToolButton::clicked, this, &TMainForm::PauseButtonClick);
  connect(t.ExitButton, &QToolButton::clicked, this, &TMainForm::ExitButtonClick);
  connect(t.MinimizeButton, &QToolButton::clicked, this, &TMainForm::MinimizeButtonClick);
  connect(t.MaximizeButton, &QToolButton::clicked, this, &TMainForm::MaximizeButtonClick);
  connect(t.OptionsButton, &QToolButton::clicked, this, &TMainForm::OptionsButtonClick);
  connect(t.OptionsDownButton, &QToolButton::clicked, this, &TMainForm::OptionsDownButtonClick);
  connect(t.FileDownButton, &QToolButton::clicked, this, &TMainForm::FileDownButtonClick);
  connect(t.HelpButton, &QToolButton::clicked, this, &TMainForm::HelpButtonClick);
  connect(t.FileButton, &QToolButton::clicked, this, &TMainForm::FileButtonClick);
  connect(t.LibraryButton, &QToolButton::clicked, this, &TMainForm::LibraryButtonClick);
  connect(t.LibraryDownButton, &QToolButton::clicked, this, &TMainForm::LibraryDownButtonClick);

  readingArea_ = new ReadingArea(*core_, this);

  infoPanel_ = new InformationPanel(*core_, this);
  connect(infoPanel_, &InformationPanel::pointerOverStrip, this, &TMainForm::Shader3MouseMove);
  connect(infoPanel_, &InformationPanel::clicked, this, &TMainForm::MainWordClick);
  connect(infoPanel_, &InformationPanel::speedClicked, this, &TMainForm::SpeedLabelClick);
  connect(infoPanel_, &InformationPanel::codingClicked, this, &TMainForm::CodingLabelClick);
  connect(infoPanel_, &InformationPanel::wheelTurned, this,
          [this](QWheelEvent* event) { wheelEvent(event); });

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

  makeTimers();
  // The chrome's timer: the clock and the panel's autohide.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(u"Timer1"_s);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  Timer1->start();

  // The application-wide event filter (installed by the constructor) sees the
  // pointer over these; moves without a button need tracking.
  for (QWidget* w : std::initializer_list<QWidget*>{titleStrip_, infoPanel_->Shader3, infoPanel_,
                                                    readingArea_}) {
    w->setMouseTracking(true);
  }

  // The side panels are made when first shown.
  sidePanels_ = std::make_unique<SidePanels>(*core_, this);
  sidePanels_->openFile = [this](const std::string& path) { OpenTextFile(path); };
  sidePanels_->relayout = [this] { LayoutWindow(); };
}

void TMainForm::drawAll(unsigned what) {
  titleStrip_->ViewChanged(what & TitleStrip::kDrawn);
  readingArea_->ViewChanged(what & ReadingArea::kDrawn);
  infoPanel_->ViewChanged(what & InformationPanel::kDrawn);
  ViewChanged(what);
}

void TMainForm::ViewChanged(unsigned what) {
  // The start-up's changes are taken together once it is over.
  if (life_ == WindowLife::StartingUp) {
    deferred_ |= what;
    return;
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
  if ((what & (kViewFont | kViewColors)) && !readingArea_->stepping()) {
    ApplyFontAndColors();
    layout = true;
  }
  if (what & (kViewColors | kViewFullScreen)) ApplyHelpWindow();
  if (what & (kViewClock | kViewCursor | kViewThreeWords)) ApplyMenuChecks();
  if (what & kViewHints) ApplyShowHint();
  if (what & kViewBrowser) {
    ApplySidePanels();
    layout = true;
  }
  if ((what & kViewFullScreen) && startedUp()) {
    ApplyFullScreen();
    layout = true;
  }
  if (layout || layoutOwed_) {
    layoutOwed_ = false;
    LayoutWindow();
  }
  if (what & kViewHistoryMenu) {
    fileMenuStale_ = true;
    if (FileMenu->isVisible()) RebuildFileMenu();
  }
}

void TMainForm::RebuildFileMenu() {
  core_->BuildStartupFileMenu();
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
  LibraryPanel* library = sidePanels_->madeLibrary();
  if (library && library->keyboardGuard()) return false;
  if (TextEntryTakesKey(focusWidget(), key, modifiers, text)) return false;
  // Escape stops a folder walk before it would minimize the window.
  if (key == Qt::Key_Escape && library && library->CancelWalk()) return true;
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
        titleStrip_->FileButton->toggle();
        FileButtonClick();
        break;
      case KeyCommand::ToggleLibrary:
        titleStrip_->LibraryButton->toggle();
        LibraryButtonClick();
        break;
      case KeyCommand::AddSelectedFiles:
        AddSelectedFilesToLibrary();
        break;
      case KeyCommand::TogglePanelLock:
        infoPanel_->PreventAutoHideButton->click();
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      PointerEvent(watched, event);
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
  infoPanel_->HintLabel->setText(hint);
}

void TMainForm::Shader3MouseMove() {
  if (!infoPanel_->PreventAutoHideButton->isChecked()) OpenPanel();
}

void TMainForm::OptionsDownButtonClick() {
  // Below the options button itself, as the file menu drops below FileButton.
  const QToolButton* button = titleStrip_->OptionsButton;
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
  OptionsMenu->popup(at);
}

void TMainForm::LibraryDownButtonClick() {
  const QToolButton* button = titleStrip_->LibraryButton;
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
  libraryPanel()->libraryMenu()->popup(at);
}

void TMainForm::FileDownButtonClick() {
  const QToolButton* button = titleStrip_->FileButton;
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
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
  titleStrip_->ShowTime();
  ++timer1Ticks_;
  if (timer1Ticks_ % 5 == 0 && !infoPanel_->collapsed()) CollapsePanel();
}

// --- Layout ---

bool TMainForm::panelCollapsed() const {
  return infoPanel_->collapsed();
}

QRect TMainForm::screenRect() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1920, 1080);
}

void TMainForm::LayoutWindow() {
  if (layoutRunning_) return;
  layoutRunning_ = true;
  ++layoutCount_;
  const ReaderSettings& s = core_->settings;
  const QRect g = geometry();
  const QRect screenArea = screenRect();
  const int W = width();
  const int H = height();
  if (!s.FullScreen && life_ >= WindowLife::Shown) {
    core_->SetWindowGeometry(g.x(), g.y(), W != screenArea.width() ? W : s.MainWidth,
                             H != screenArea.height() - 1 ? H : s.MainHeight);
  }

  // The title strip, the information panel and the reading area between;
  // the browser on the left when shown, the library over the reading area.
  titleStrip_->arrange(W);
  const int th = titleStrip_->height();
  const int ph = infoPanel_->heightFor(W);
  infoPanel_->setGeometry(0, H - ph, W, ph);
  infoPanel_->arrange();
  const QRect room(0, th, W, H - ph - th);
  readingArea_->setGeometry(
      sidePanels_->arrange(room, H - infoPanel_->layoutFor(W).openHeight - th));
  readingArea_->arrange();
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
    infoPanel_->setCollapsed(true);
  }
  LayoutWindow();
  setUpdatesEnabled(true);
}

void TMainForm::OpenPanel() {
  if (!infoPanel_->collapsed()) return;
  setUpdatesEnabled(false);
  infoPanel_->setCollapsed(false);
  LayoutWindow();
  Timer1->start();
  setUpdatesEnabled(true);
}

// --- Settings with a visible effect ---

void TMainForm::ApplySettingsToWindow() {
  ApplyFontAndColors();
  ApplyMenuChecks();
  ApplyShowHint();
  ApplyFullScreen();
  LayoutWindow();
}

void TMainForm::ApplyFullScreen() {
  const ReaderSettings& s = core_->settings;
  const bool visible = isVisible();
  // Into full screen from the window: its place is what comes back.
  if (s.FullScreen && life_ >= WindowLife::Shown &&
      !windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    RememberWindowGeometry();
  }
  // The title strip is the window's title bar, with the program's own
  // minimize, maximize and exit buttons: the window manager draws no frame of
  // its own, but may still close, minimize and move the window (a window
  // without a frame asks it to forbid nothing); the strip moves it and the
  // edges resize it (shell/window_frame.h).
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (s.FullScreen) flags |= Qt::WindowStaysOnTopHint;
  titleStrip_->MaximizeButton->setChecked(s.FullScreen);
  switchingMode_ = true;
  if (windowFlags() != flags) setWindowFlags(flags);
  if (s.FullScreen) {
    const QRect area = screenRect();
    setGeometry(area.x(), area.y(), area.width(), area.height() - 1);
  } else {
    // A window taller than the desktop less 50 pixels is cut to that.
    const int height = std::min(s.MainHeight, screenRect().height() - 50);
    setGeometry(s.MainLeft, s.MainTop, std::max(s.MainWidth, kMinWidth),
                std::max(height, kMinHeight));
  }
  if (visible && !isVisible()) show();
  if (visible) activateWindow();
  QTimer::singleShot(500, this, [this] { switchingMode_ = false; });
}

void TMainForm::ApplyMenuChecks() {
  const ReaderSettings& s = core_->settings;
  ShowClockMenuItem->setChecked(s.ShowClock);
  HideMouseMenuItem->setChecked(s.HideCursor);
  ThreeWordsMenuItem->setChecked(s.PrevNext);
}

void TMainForm::ApplyShowHint() {
  const bool on = core_->settings.ShowHint;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(on ? w->statusTip() : QString());
}

void TMainForm::ApplyFontAndColors() {
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, StoredToColor(core_->settings.SecondGradientColor));
  setPalette(windowPalette);
  setAutoFillBackground(true);
}

}  // namespace orv::gui
