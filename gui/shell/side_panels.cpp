#include "shell/side_panels.h"

#include <QWidget>
#include <algorithm>

#include "app/reader_core.h"
#include "browser/browse_panel.h"
#include "common/reader_settings.h"
#include "library/library_panel.h"
#include "localization/window_localizer.h"

namespace orv::gui {

SidePanels::SidePanels(ReaderCore& core, QWidget* window) : core_(core), window_(window) {}

SidePanels::~SidePanels() {
  delete library_;
  library_ = nullptr;
  delete browser_;
  browser_ = nullptr;
}

void SidePanels::giveHints(QWidget* panel) const {
  const bool hints = core_.settings.ShowHint;
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    w->setToolTip(hints ? w->statusTip() : QString());
  }
}

LibraryPanel* SidePanels::library() {
  if (library_) return library_;
  // Its lists, menus and pictures cost more than the rest of the window; a
  // start with the library hidden never pays for them. It fills itself from
  // the core when made, and is told of the library's changes from then on.
  library_ = new LibraryPanel(core_, window_);
  library_->hide();
  if (localizer_) localizer_->TranslatePart(window_, library_);
  giveHints(library_);
  library_->setGeometry(readingArea_);
  return library_;
}

BrowsePanel* SidePanels::browser() {
  if (browser_) return browser_;
  // Its folder model and its listing cost more than the rest of the window;
  // a start with the browser hidden never pays for them.
  browser_ = new BrowsePanel(core_, window_);
  browser_->hide();
  browser_->openFile = [this](const std::string& path) {
    if (openFile) openFile(path);
  };
  browser_->addToLibrary = [this](const std::vector<std::string>& paths) {
    library()->AddSelectedFiles(paths);
  };
  browser_->importBooks = [this](const std::string& dir) { library()->ImportBooks(dir); };
  browser_->widthChanged = [this](int width) {
    browseWidth_ = width;
    window_->setUpdatesEnabled(false);
    if (relayout) relayout();
    window_->setUpdatesEnabled(true);
  };
  // What it would have been told so far: the folder and the filter of the
  // settings, the language's texts for its controls, the hints as shown.
  browser_->ViewChanged(kViewBrowser);
  if (localizer_) localizer_->TranslatePart(window_, browser_);
  giveHints(browser_);
  browser_->setSteadyHeight(steadyHeight_);
  browser_->setGeometry(room_.x(), room_.y(), std::min(browseWidth_, window_->width()),
                        room_.height());
  return browser_;
}

void SidePanels::apply() {
  const ReaderSettings& s = core_.settings;
  if (!s.BrowseHidden)
    browser()->show();
  else if (browser_)
    browser_->hide();
  if (!s.LibraryHidden) {
    library()->show();
    library_->raise();
  } else if (library_) {
    library_->hide();
  }
}

QRect SidePanels::arrange(const QRect& room, int steadyHeight) {
  room_ = room;
  steadyHeight_ = steadyHeight;
  const int side = core_.settings.BrowseHidden ? 0 : std::min(browseWidth_, room.width());
  if (browser_) {
    browser_->setSteadyHeight(steadyHeight);
    browser_->setGeometry(room.x(), room.y(), side, room.height());
  }
  readingArea_ = QRect(room.x() + side, room.y(), room.width() - side, room.height());
  if (library_) library_->setGeometry(readingArea_);
  return readingArea_;
}

void SidePanels::AddSelectedFilesToLibrary() {
  if (browser_) library()->AddSelectedFiles(browser_->selectedPaths());
}

}  // namespace orv::gui
