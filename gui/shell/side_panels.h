#pragma once
// SidePanels: the main window's two side panels, the file browser on the
// left (F2) and the library over the reading area (F3). Each costs more than
// the rest of the window, so each is made the first time it is shown or
// asked for, translated and given its hints then, and placed where the last
// layout put it. The window says where the room between its strips is and
// shows or hides them as the settings say.

#include <QRect>
#include <functional>
#include <string>

class QWidget;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class BrowsePanel;
class LibraryPanel;
class TLocalizer;

class SidePanels {
 public:
  // window: the main window, the panels' parent; both outlive this.
  SidePanels(ReaderCore& core, QWidget* window);
  // The panels are subscribed to the core: they go with this, before it.
  ~SidePanels();
  SidePanels(const SidePanels&) = delete;
  SidePanels& operator=(const SidePanels&) = delete;

  // The interface language of the panels made from now on.
  void setLocalizer(TLocalizer* localizer) { localizer_ = localizer; }

  // Made the first time they are asked for.
  LibraryPanel* library();
  BrowsePanel* browser();
  // Nullptr while not made yet.
  LibraryPanel* madeLibrary() const { return library_; }
  BrowsePanel* madeBrowser() const { return browser_; }
  // The browser's width; the split position is not stored: each start has
  // the design width.
  int browseWidth() const { return browseWidth_; }

  // Each shown or hidden as BrowseHidden and LibraryHidden say.
  void apply();
  // Places them in room (the window's area between the title strip and the
  // information panel; steadyHeight: that area's height with the panel
  // open) and returns where the reading area goes: right of the browser
  // when it is shown, under the library.
  QRect arrange(const QRect& room, int steadyHeight);

  // F4 and the browser's menu: the selected files into the library (a
  // browser never shown has nothing selected).
  void AddSelectedFilesToLibrary();

  // A text chosen in the browser.
  std::function<void(const std::string&)> openFile;
  // The browser's split bar moved: the window lays itself out.
  std::function<void()> relayout;

 private:
  void giveHints(QWidget* panel) const;

  ReaderCore& core_;
  QWidget* window_;
  TLocalizer* localizer_ = nullptr;
  LibraryPanel* library_ = nullptr;
  BrowsePanel* browser_ = nullptr;
  int browseWidth_ = 200;
  QRect room_;
  QRect readingArea_;
  int steadyHeight_ = 0;
};

}  // namespace orv::gui
