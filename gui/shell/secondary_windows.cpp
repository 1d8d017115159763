/*
 * Opens the options, statistics and help windows and brings the last two to the front, hiding the
 * options window before either. The options form exists from construction, so options_ is used
 * without a test, while statistics_ and help_ may be null until first use. The localizer is kept
 * so that a statistics window made later can still be translated.
 */
#include "shell/secondary_windows.h"

#include <QWidget>
#include <utility>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "localization/window_localizer.h"
#include "statistics/statistics_form.h"
#include "windows/help_form.h"

namespace orv::gui {

SecondaryWindows::SecondaryWindows(ReaderCore& core, OptionsFormHost host)
    : core_(core), options_(std::make_unique<TOptionsForm>(core, std::move(host))) {}

SecondaryWindows::~SecondaryWindows() {
  // Left to themselves, the members would go in reverse order of declaration, the statistics
  // window first.
  options_.reset();
  statistics_.reset();
}

void SecondaryWindows::setLocalizer(TLocalizer* localizer) {
  localizer_ = localizer;
  options_->SetLocalizer(localizer);
}

TOptionsForm* SecondaryWindows::options(bool withPages) {
  if (withPages) options_->BuildPages();
  return options_.get();
}

TStatisticsForm* SecondaryWindows::statistics(bool make) {
  if (!statistics_ && make) {
    statistics_ = std::make_unique<TStatisticsForm>(core_);
    // Translated when made, as the other windows; a language switch reaches it.
    if (localizer_) {
      localizer_->AddWindow(statistics_.get());
      localizer_->TranslatePart(statistics_.get(), statistics_.get());
    }
  }
  return statistics_.get();
}

void SecondaryWindows::ShowOptions() {
  options_->ShowWindow();
}

void SecondaryWindows::HideOptions() {
  options_->hide();
}

void SecondaryWindows::ShowStatistics() {
  HideOptions();
  TStatisticsForm* form = statistics();
  // Showing a window that is already visible does nothing, so its figures are refreshed directly.
  if (form->isVisible()) {
    form->Refresh();
  } else {
    form->show();
  }
  form->raise();
  form->activateWindow();
}

void SecondaryWindows::ShowHelp() {
  HideOptions();
  // The maker is emptied before it is called, so it runs once at most; a window given directly
  // leaves it unused.
  if (!help_ && makeHelp_) help_ = std::exchange(makeHelp_, nullptr)();
  if (!help_) return;
  ApplyHelpWindow();
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void SecondaryWindows::ApplyHelpWindow() {
  auto* help = qobject_cast<THelpForm*>(help_);
  if (!help) return;
  help->SetWindowColor(core_.settings.OptionsWindowColor);
  // In full screen the help window, as the options window, stays above the
  // main window.
  const bool top = core_.settings.FullScreen;
  if (help->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != top) {
    // Changing a window flag hides the window, so its visibility is noted first and restored
    // after; a hidden one stays hidden.
    const bool visible = help->isVisible();
    help->setWindowFlag(Qt::WindowStaysOnTopHint, top);
    if (visible) help->show();
  }
}

void SecondaryWindows::AfterTranslation() {
  if (statistics_ && statistics_->isVisible()) statistics_->Refresh();
}

void SecondaryWindows::Close() {
  if (statistics_) statistics_->hide();
}

}  // namespace orv::gui
