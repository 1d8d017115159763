#pragma once
// BrowsePanel: the file browser on the left of the main window: the folder
// tree (DirectoryListBox), the mounted volumes (DriveComboBox), the files of
// the folder that the mask of the filter box lets through (FileListBox,
// several selectable, dragged as the program's TDragFile and as file URLs),
// the filter box (FilterComboBox) and the split bar on the right edge
// (SplitPanel). A double click or "Open" opens a text; the file list's context
// menu has the program's commands on top and the desktop's file actions below;
// the folder tree's menu has "Import" alone. LastDirectory and FileFilterIndex
// follow the controls through the core's apply path, and the controls follow
// them after a settings load (kViewBrowser).
//
// Callers may rely on: directory() is the folder the file list shows;
// selectedPaths() lists the selected files' full paths in list order.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/view_change.h"

class QAction;
class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QFrame;
class QListWidget;
class QMenu;
class QTreeView;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

// The split bar's rule: a width is taken only strictly between 100 and 400.
bool SplitWidthAccepted(int width);

class BrowsePanel : public QWidget, public ViewSubscriber {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 200;
  static constexpr int kSplitWidth = 4;

  BrowsePanel(ReaderCore& core, QWidget* parent);
  ~BrowsePanel() override;

  QString directory() const { return directory_; }
  // Shows the folder (the tree follows); LastDirectory follows when it changed.
  void setDirectory(const QString& dir);
  std::vector<std::string> selectedPaths() const;
  // The file list read again from the folder (after a file action).
  void RefreshFileList();

  // What the panel asks of the window.
  std::function<void(const std::string&)> openFile;                   // double click, "Open"
  std::function<void(const std::vector<std::string>&)> addToLibrary;  // "Add to library [F4]"
  std::function<void(const std::string&)> importBooks;                // "Import"
  std::function<void(int)> widthChanged;                              // the split bar moved

  // --- Handlers ---
  void FileListBoxDblClick();
  void AddBookMenuItemClick();
  void ImportBooksMenuItemClick();
  void FilterComboBoxChange();
  // The split bar dragged to this width: taken when SplitWidthAccepted.
  bool SplitTo(int width);
  // The menus as they would pop up (tests look at them without showing).
  QMenu* PrepareFileListMenu();
  // The folder tree's menu acts on the folder given (the row it was opened
  // on), the folder shown without one.
  void PrepareDirectoryMenu(const QString& folder = {});
  void RestoreMenu();
  // The height the panel has while the information panel is open: the
  // folder tree and the top of the file list are laid out for it, so the
  // panel's auto-hide, which makes the browser taller, moves none of their
  // rows (the file list only shows more at its bottom).
  void setSteadyHeight(int height);

  // ViewSubscriber
  void ViewChanged(unsigned what) override;

  QTreeView* DirectoryListBox = nullptr;
  QComboBox* DriveComboBox = nullptr;
  QListWidget* FileListBox = nullptr;
  QComboBox* FilterComboBox = nullptr;
  QFrame* SplitPanel = nullptr;
  QMenu* FileListMenu = nullptr;
  QAction* OpenMenuItem = nullptr;
  QAction* AddBookMenuItem = nullptr;
  QAction* ImportBooksMenuItem = nullptr;
  QAction* FileListSeparator = nullptr;
  // The desktop's file actions, below the program's own.
  QAction* OpenWithMenuItem = nullptr;
  QAction* ShowFolderMenuItem = nullptr;
  QAction* CopyPathMenuItem = nullptr;
  QAction* TrashMenuItem = nullptr;
  QAction* RenameFileMenuItem = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void arrange();
  void fillDrives();
  QStringList mask() const;
  QString selectedPath() const;
  void showInTree(const QString& dir, bool reveal);
  // The folder shown, without touching LastDirectory; false for no folder.
  // reveal: the tree is scrolled to it (not for a folder picked in the tree
  // itself, whose row stays where it was clicked).
  bool showDirectory(const QString& dir, bool reveal = true);
  void goToTreeFolder(const QModelIndex& index);
  void renameFinished(const QString& oldName, const QString& newName);

  ReaderCore& core_;
  QFileSystemModel* dirModel_ = nullptr;
  QFileSystemWatcher* watcher_ = nullptr;
  QString directory_;
  bool splitting_ = false;
  int splitGrab_ = 0;
  QString renaming_;
  QString revealing_;   // a folder the tree scrolls to once its parents are read
  QString menuFolder_;  // the folder the tree's menu was opened on
  int steadyHeight_ = 0;
};

}  // namespace orv::gui
