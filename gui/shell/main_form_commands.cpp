// The main window's commands, as its buttons, keys, menus and the mouse run
// them: the reading, the speed and the position, opening a text, the side
// panels' switches, the settings file, and the core's timers.
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "common/reader_settings.h"
#include "localization/message_catalogue.h"
#include "options/options_form.h"
#include "settings/option_keys.h"
#include "settings/option_table.h"
#include "shell/info_panel.h"
#include "shell/main_form.h"
#include "shell/reading_area.h"
#include "shell/side_panels.h"
#include "shell/title_strip.h"
#include "sound/music.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

const char* const kOpenDialogTitle = "Open Text";
const char* const kOpenDialogFilter =
    "Text files|*.txt|HTML files|*.html;*.htm|Books|*.epub;*.fb2;*.fb2.zip|All files|*.*";

}  // namespace

void TMainForm::makeTimers() {
  UpdateTimer = new QTimer(this);
  UpdateTimer->setObjectName(u"UpdateTimer"_s);
  UpdateTimer->setInterval(1000);
  connect(UpdateTimer, &QTimer::timeout, this, &TMainForm::UpdateTimerTimer);
  UpdateTimer->start();
  StatisticTimer = new QTimer(this);
  StatisticTimer->setObjectName(u"StatisticTimer"_s);
  StatisticTimer->setInterval(1000);
  connect(StatisticTimer, &QTimer::timeout, this, &TMainForm::StatisticTimerTimer);
  PlayTimer = new QTimer(this);
  PlayTimer->setObjectName(u"PlayTimer"_s);
  PlayTimer->setInterval(10);
  connect(PlayTimer, &QTimer::timeout, this, &TMainForm::PlayTimerTimer);
}

void TMainForm::PointerEvent(QObject* watched, QEvent* event) {
  // The information panel takes its own clicks (its signals).
  const ReadingArea& area = *readingArea_;
  switch (event->type()) {
    case QEvent::MouseMove:
      if (watched == titleStrip_ || watched == titleStrip_->ClockLabel ||
          watched == area.WordBefore || watched == area.MainWord || watched == area.WordAfter ||
          (qobject_cast<QToolButton*>(watched) &&
           static_cast<QWidget*>(watched)->parentWidget() == titleStrip_)) {
        ExitButtonMouseMove();
      }
      break;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
          (watched == area.MainWord || watched == area.WordBefore || watched == area.WordAfter)) {
        OptionsButtonClick();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (watched == area.MainWord || watched == area.WordBefore || watched == area.WordAfter ||
          watched == titleStrip_->ClockLabel) {
        MainWordClick();
      }
      // Start may ask for a file: from the event loop, not from this filter.
      if (watched == area.MainWord) {
        QMetaObject::invokeMethod(
            this, [this] { reading() ? PauseButtonClick() : StartButtonClick(); },
            Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
}

bool TMainForm::reading() const {
  return core_->session().running();
}

void TMainForm::MinimizeButtonClick() {
  core_->Minimize();
  showMinimized();
}

void TMainForm::MaximizeButtonClick() {
  core_->ApplyOption(OptionKey::FullScreen, core_->settings.FullScreen ? 0 : 1);
}

void TMainForm::HideOptionsWindow() {
  if (windows_) windows_->HideOptions();
}

void TMainForm::MainWordClick() {
  HideOptionsWindow();
}

// --- Reading ---

void TMainForm::StartButtonClick() {
  core_->session().setScreenWidth(screenRect().width());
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
  if (windowLost()) return;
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
    infoPanel_->ViewChanged(kViewStatus);
    infoPanel_->repaint();
  }
  const auto chosen = core_->dialogs().ChooseFile(kOpenDialogTitle, kOpenDialogFilter);
  if (chosen) {
    OpenChosenFile(*chosen);
  } else if (!reading()) {
    labels.StatusLabel = status;
    infoPanel_->ViewChanged(kViewStatus);
  }
}

bool TMainForm::WordSizeStep(bool up) {
  const ReaderSettings& s = core_->settings;
  if (up && s.FontSize >= kMaxReadingFontSize) return false;
  if (!up && s.FontSize <= kMinSteppedFontSize) return false;
  readingArea_->StepWordSize(s.FontSize + (up ? 1 : -1));
  return true;
}

void TMainForm::SpeedLabelClick() {
  core_->ApplyOption(OptionKey::SpeedUnit, 1 - core_->settings.SpeedUnit);
}

void TMainForm::CodingLabelClick() {
  core_->SelectNextTable();
}

void TMainForm::ExitButtonMouseMove() {
  if (!core_->settings.FullScreen) RememberWindowGeometry();
}

void TMainForm::RememberWindowGeometry() {
  const QRect g = geometry();
  core_->SetWindowGeometry(g.x(), g.y(), g.width(), g.height());
}

void TMainForm::PreventAutoHideButtonClick() {
  infoPanel_->PreventAutoHideButton->click();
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

void TMainForm::AddSelectedFilesToLibrary() {
  sidePanels_->AddSelectedFilesToLibrary();
}

LibraryPanel* TMainForm::libraryPanel() {
  return sidePanels_->library();
}

BrowsePanel* TMainForm::browsePanel() {
  return sidePanels_->browser();
}

int TMainForm::browseWidth() const {
  return sidePanels_->browseWidth();
}

void TMainForm::ApplySidePanels() {
  if (sidePanels_) sidePanels_->apply();  // none while the controls are being made
}

void TMainForm::StepWords(int n) {
  core_->session().StepWords(n);
}

void TMainForm::StepSentences(int n) {
  core_->session().StepSentences(n);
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
