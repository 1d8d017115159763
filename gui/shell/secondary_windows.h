#pragma once
// SecondaryWindows: the main window's other windows, the options window (made
// with the main window, its pages when first shown), the reading statistics
// window (made when first opened), the help window (made by its maker when
// first asked for) and the dedication of a first run. The main window's
// buttons, keys and menus open them through this; each is kept above the
// main window as the options say.

#include <QPointer>
#include <functional>
#include <memory>

#include "options/options_form.h"

class QWidget;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class TLocalizer;
class TStatisticsForm;

class SecondaryWindows {
 public:
  // host: the options window's place and its calls back into the main window.
  SecondaryWindows(ReaderCore& core, OptionsFormHost host);
  // The options window goes first: its end writes the settings when it is
  // asked to; then the statistics window.
  ~SecondaryWindows();
  SecondaryWindows(const SecondaryWindows&) = delete;
  SecondaryWindows& operator=(const SecondaryWindows&) = delete;

  // The interface language of the windows, given once it is made; a window
  // made later is translated when made.
  void setLocalizer(TLocalizer* localizer);

  // The options window; withPages: its pages made (they are made when it is
  // first shown).
  TOptionsForm* options(bool withPages = true);
  // The statistics window, made when first asked for (make).
  TStatisticsForm* statistics(bool make = true);

  void SetHelpWindow(QWidget* help) { help_ = help; }
  void SetHelpWindowMaker(std::function<QWidget*()> make) { makeHelp_ = std::move(make); }
  void SetDedicationWindow(std::function<void()> show) { showDedication_ = std::move(show); }
  void ShowDedication() {
    if (showDedication_) showDedication_();
  }

  // The options button and F12, the help button and F1, F7: each hides the
  // options window first (but the options button) and brings its window to
  // the front.
  void ShowOptions();
  void ShowHelp();
  void ShowStatistics();
  void HideOptions();
  // The help window, once made, takes the options window's colour and, in
  // full screen, stays on top.
  void ApplyHelpWindow();
  // After a translation: the statistics window shown redraws its texts.
  void AfterTranslation();
  // The main window closes: the statistics window goes with it.
  void Close();

 private:
  ReaderCore& core_;
  TLocalizer* localizer_ = nullptr;
  std::unique_ptr<TOptionsForm> options_;
  std::unique_ptr<TStatisticsForm> statistics_;
  QPointer<QWidget> help_;
  std::function<QWidget*()> makeHelp_;
  std::function<void()> showDedication_;
};

}  // namespace orv::gui
