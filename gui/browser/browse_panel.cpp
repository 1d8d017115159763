#include "browser/browse_panel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/trash.h"
#include "common/user_interface.h"
#include "library/drag_file.h"
#include "localization/message_catalogue.h"
#include "platform/drag_mime.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "widgets/menu_items.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

const char* const kFilterText =
    "All supported (*.txt,*.html, *.htm, books)|*html;*.htm;*.txt;*.epub;*.fb2;*.fb2.zip|"
    "HTML files (*.html, *.htm)|*.html;*.htm|Text files (*.txt)|*.txt|All files (*.*)|*.*|"
    // Books come last, so that the stored index of every older entry holds.
    "Books (*.epub, *.fb2, *.fb2.zip)|*.epub;*.fb2;*.fb2.zip";

struct Filter {
  QString caption;
  QStringList patterns;
};

QList<Filter> filters() {
  const QStringList parts = QString::fromLatin1(kFilterText).split(u'|');
  QList<Filter> out;
  // Eight parts give four filters. The bound i + 1 drops a caption that has no patterns after it.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    out.push_back({parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
  }
  return out;
}

// The root already ends in a slash: "/" and "a.txt" give "/a.txt", while "/books" and "a.txt" give
// "/books/a.txt".
QString joined(const QString& dir, const QString& name) {
  return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// The file list: its drags carry the selected files, in list order, as the
// program's TDragFile (from no category) and as file URLs.
class FileListWidget : public QListWidget {
 public:
  FileListWidget(BrowsePanel& panel, ReaderCore& core, QWidget* parent)
      : QListWidget(parent), panel_(panel), core_(core) {}

 protected:
  QStringList mimeTypes() const override {
    return {QString::fromLatin1(kDragFileMimeType), u"text/uri-list"_s};
  }
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    // Qt starts no drag when it gets a null here.
    if (!currentItem() || items.isEmpty()) return nullptr;
    // The items need not arrive in row order, so a copy is sorted: picking row 5 and then row 2
    // still carries row 2 first.
    QList<QListWidgetItem*> ordered = items;
    std::sort(ordered.begin(), ordered.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return row(a) < row(b); });
    TDragFile drag;
    drag.SourceCategory = -1;
    for (const QListWidgetItem* i : ordered) {
      drag.Files.push_back(PathBytes(joined(panel_.directory(), i->text())));
    }
    return DragFileMimeData(drag, DragOwner(core_.library()), true);
  }
  // Qt takes the drag actions from these as well. With copy alone, the view does not remove the
  // dragged rows after a drop.
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

 private:
  BrowsePanel& panel_;
  ReaderCore& core_;
};

// The folder tree: a row the mouse picked stays where it was, even one the
// window shows only in part (the view would scroll it into full sight a
// moment after the click, so that a double click lands on the row below).
// The keys still scroll the tree to the row they move to.
// Folders read, made, removed or sorted while the tree is shown move no row
// in its window: the row last pressed with the mouse (a folder being opened
// keeps its place, its folders appear below it), else the current folder,
// else the top row, stays where it was, however many rows come or go above.
class FolderTree : public QTreeView {
 public:
  using QTreeView::QTreeView;
  void setModel(QAbstractItemModel* model) override {
    // The row is taken before the tree handles a change, and put back after.
    for (auto before :
         {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved}) {
      connect(model, before, this, &FolderTree::holdRow);
    }
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &FolderTree::holdRow);
    QTreeView::setModel(model);
    for (auto after : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
      connect(model, after, this, &FolderTree::keepRow);
    }
    connect(model, &QAbstractItemModel::layoutChanged, this, &FolderTree::keepRow);
  }
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    if (!mousePicked_) QTreeView::scrollTo(index, hint);
  }
  // A folder chosen elsewhere is shown wherever it is.
  void reveal(const QModelIndex& index) {
    mousePicked_ = false;
    pressed_ = QPersistentModelIndex();
    QTreeView::scrollTo(index, PositionAtCenter);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    mousePicked_ = true;
    pressed_ = indexAt(event->position().toPoint());
    QTreeView::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    mousePicked_ = false;
    pressed_ = QPersistentModelIndex();
    QTreeView::keyPressEvent(event);
  }

 private:
  // Only its rows' heights count: a deep folder's row may be narrower than
  // its indentation.
  bool rowInSight(const QRect& row) const {
    return row.height() > 0 && row.bottom() >= 0 && row.top() < viewport()->height();
  }
  void holdRow() {
    QModelIndex row = pressed_;
    if (!row.isValid() || !rowInSight(visualRect(row))) row = currentIndex();
    if (!row.isValid() || !rowInSight(visualRect(row))) row = indexAt(QPoint(0, 0));
    held_ = row;
    heldTop_ = visualRect(row).top();
  }
  void keepRow() {
    const QPersistentModelIndex row = std::exchange(held_, QPersistentModelIndex());
    if (!row.isValid()) return;
    executeDelayedItemsLayout();
    const QRect now = visualRect(row);
    const int moved = now.top() - heldTop_;
    if (moved == 0 || now.height() <= 0) return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() +
                  (verticalScrollMode() == ScrollPerItem ? moved / now.height() : moved));
  }

  bool mousePicked_ = false;
  QPersistentModelIndex pressed_;  // the row under the last mouse press
  QPersistentModelIndex held_;     // the row kept in place through a change of the folders
  int heldTop_ = 0;
};

}  // namespace

bool SplitWidthAccepted(int width) {
  return width > 100 && width < 400;
}

BrowsePanel::BrowsePanel(ReaderCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setObjectName(u"BrowsePanel"_s);
  // The controls come first: ViewChanged reads the filter box, and showDirectory uses the watcher,
  // the file list, the tree and the volume box.
  buildControls();
  core_.views().Subscribe(this, kViewBrowser);
  // The process's folder until the settings say otherwise; nothing is
  // written into them before the user moves.
  showDirectory(QDir::currentPath());
}

BrowsePanel::~BrowsePanel() {
  // An open rename editor commits when the list goes, after this panel's
  // members have gone: the list's reports are not taken any more.
  FileListBox->itemDelegate()->disconnect(this);
  FileListBox->disconnect(this);
  core_.views().Unsubscribe(this);
}

void BrowsePanel::buildControls() {
  DriveComboBox = new QComboBox(this);
  DriveComboBox->setObjectName(u"DriveComboBox"_s);
  fillDrives();
  connect(DriveComboBox, &QComboBox::activated, this,
          [this](int i) { setDirectory(DriveComboBox->itemData(i).toString()); });

  dirModel_ = new QFileSystemModel(this);
  dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  dirModel_->setRootPath(u"/"_s);
  // The tree is read in the background: a folder chosen elsewhere is
  // scrolled to once its parents have been read.
  connect(dirModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    if (!revealing_.isEmpty() && revealing_.startsWith(loaded)) showInTree(revealing_, true);
  });
  DirectoryListBox = new FolderTree(this);
  DirectoryListBox->setObjectName(u"DirectoryListBox"_s);
  DirectoryListBox->setModel(dirModel_);
  for (int c = 1; c < dirModel_->columnCount(); ++c) DirectoryListBox->hideColumn(c);
  DirectoryListBox->setHeaderHidden(true);
  DirectoryListBox->setStatusTip(u"Directory list"_s);
  DirectoryListBox->setToolTip(u"Directory list"_s);
  DirectoryListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // A single click is enough to go to a folder; so is moving with the keys.
  connect(DirectoryListBox, &QTreeView::clicked, this, &BrowsePanel::goToTreeFolder);
  connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &BrowsePanel::goToTreeFolder);
  connect(DirectoryListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex row = DirectoryListBox->indexAt(at);
    PrepareDirectoryMenu(row.isValid() ? dirModel_->filePath(row) : QString());
    FileListMenu->popup(DirectoryListBox->viewport()->mapToGlobal(at));
  });

  FileListBox = new FileListWidget(*this, core_, this);
  FileListBox->setObjectName(u"FileListBox"_s);
  FileListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListBox->setDragEnabled(true);
  FileListBox->setDragDropMode(QAbstractItemView::DragOnly);
  FileListBox->setDefaultDropAction(Qt::CopyAction);
  FileListBox->setStatusTip(u"File list"_s);
  FileListBox->setToolTip(u"File list"_s);
  FileListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  FileListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(FileListBox, &QListWidget::itemDoubleClicked, this, [this] { FileListBoxDblClick(); });
  connect(FileListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QMenu* menu = PrepareFileListMenu()) menu->popup(FileListBox->viewport()->mapToGlobal(at));
  });
  // An edit given up (Escape) renames nothing; a committed one has been
  // reported by then.
  connect(FileListBox->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this] { renaming_.clear(); });
  connect(FileListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (renaming_.isEmpty()) return;
    const QString from = renaming_;
    renaming_.clear();
    // From the event loop: the list is still inside the edited item's change
    // (the list's refresh deletes that item), and a refusal opens a box.
    QMetaObject::invokeMethod(
        this, [this, from, to = item->text()] { renameFinished(from, to); }, Qt::QueuedConnection);
  });

  FilterComboBox = new QComboBox(this);
  FilterComboBox->setObjectName(u"FilterComboBox"_s);
  FilterComboBox->setStatusTip(u"File filter"_s);
  FilterComboBox->setToolTip(u"File filter"_s);
  for (const Filter& f : filters()) FilterComboBox->addItem(f.caption);
  // A drop-down list with the focus keeps the keys that pick its entries (the
  // reading keys among them): the two lists take the focus only when clicked,
  // never by themselves as the window comes up or by Tab.
  for (QComboBox* box : {DriveComboBox, FilterComboBox}) box->setFocusPolicy(Qt::ClickFocus);
  connect(FilterComboBox, &QComboBox::currentIndexChanged, this,
          [this] { FilterComboBoxChange(); });

  SplitPanel = new QFrame(this);
  SplitPanel->setObjectName(u"SplitPanel"_s);
  SplitPanel->setFrameShape(QFrame::Panel);
  SplitPanel->setFrameShadow(QFrame::Raised);
  SplitPanel->setCursor(Qt::SplitHCursor);
  SplitPanel->installEventFilter(this);

  FileListMenu = new QMenu(this);
  FileListMenu->setObjectName(u"FileListMenu"_s);
  OpenMenuItem = MenuItem(FileListMenu, "OpenMenuItem", u"Open"_s, u"Open selected file"_s);
  AddBookMenuItem = MenuItem(FileListMenu, "AddBookMenuItem", u"Add to library [F4]"_s,
                             u"Add selected items to current category"_s);
  ImportBooksMenuItem = MenuItem(FileListMenu, "ImportBooksMenuItem", u"Import"_s,
                                 u"Import files saving subdirectories structure"_s);
  FileListSeparator = FileListMenu->addSeparator();
  OpenWithMenuItem =
      MenuItem(FileListMenu, "OpenWithMenuItem", u"Open with the default application"_s,
               u"Open the selected file with the desktop's default application"_s);
  ShowFolderMenuItem = MenuItem(FileListMenu, "ShowFolderMenuItem", u"Show the containing folder"_s,
                                u"Show the folder of the file in the file manager"_s);
  CopyPathMenuItem = MenuItem(FileListMenu, "CopyPathMenuItem", u"Copy the path"_s,
                              u"Copy the full paths of the selected files"_s);
  TrashMenuItem = MenuItem(FileListMenu, "TrashMenuItem", u"Move to the trash"_s,
                           u"Move the selected files to the trash"_s);
  RenameFileMenuItem =
      MenuItem(FileListMenu, "RenameFileMenuItem", u"Rename"_s, u"Rename the selected file"_s);
  connect(FileListMenu, &QMenu::aboutToHide, this, [this] { RestoreMenu(); });

  connect(OpenMenuItem, &QAction::triggered, this, [this] { FileListBoxDblClick(); });
  connect(AddBookMenuItem, &QAction::triggered, this, [this] { AddBookMenuItemClick(); });
  connect(ImportBooksMenuItem, &QAction::triggered, this, [this] { ImportBooksMenuItemClick(); });
  connect(OpenWithMenuItem, &QAction::triggered, this, [this] {
    const QString path = selectedPath();
    if (path.isEmpty() || QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
    core_.dialogs().ShowMessage(core_.messages.Text(Msg::OVError),
                                "No application can open the file:\n" + PathBytes(path));
  });
  connect(ShowFolderMenuItem, &QAction::triggered, this, [this] {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(directory_))) return;
    core_.dialogs().ShowMessage(core_.messages.Text(Msg::OVError),
                                "No application can show the folder:\n" + PathBytes(directory_));
  });
  connect(CopyPathMenuItem, &QAction::triggered, this, [this] {
    QStringList paths;
    for (const std::string& p : selectedPaths()) paths << PathText(p);
    QGuiApplication::clipboard()->setText(paths.join(u'\n'));
  });
  connect(TrashMenuItem, &QAction::triggered, this, [this] {
    // The desktop's trash under the user's data folder, made when missing.
    const std::string trash = HomeTrashFolder();
    for (const std::string& p : selectedPaths()) {
      const Result moved = MoveToTrash(p, trash, NowLocal());
      if (!moved) {
        core_.dialogs().ShowMessage(
            core_.messages.Text(Msg::OVError),
            "Cannot move the file to the trash:\n" + p + "\n(" + moved.message() + ")");
      }
    }
    RefreshFileList();
  });
  connect(RenameFileMenuItem, &QAction::triggered, this, [this] {
    QListWidgetItem* item = FileListBox->currentItem();
    if (!item) return;
    // A change of the flags is reported as a change of the item: first them.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    renaming_ = item->text();
    FileListBox->editItem(item);
  });

  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (renaming_.isEmpty()) RefreshFileList();
  });
}

void BrowsePanel::fillDrives() {
  DriveComboBox->clear();
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    const QString root = v.rootPath();
    const QString name = v.displayName();
    // The root path travels as item data, for setDirectory and for the findData in showDirectory.
    // A volume at /media/disk named Photos reads "/media/disk  [Photos]"; a name equal to the root
    // is not repeated.
    DriveComboBox->addItem(name == root ? root : root + u"  ["_s + name + u']', root);
  }
}

void BrowsePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void BrowsePanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The boxes are as high as the interface font makes them.
  if (event->type() == QEvent::FontChange) arrange();
}

void BrowsePanel::setSteadyHeight(int height) {
  if (height == steadyHeight_) return;
  steadyHeight_ = height;
  arrange();
}

void BrowsePanel::arrange() {
  const int W = std::max(0, width() - kSplitWidth), H = height();
  const int comboH = DriveComboBox->sizeHint().height();
  const int free = std::max(0, H - 2 * comboH);
  const int steady = steadyHeight_ > 0 ? std::min(steadyHeight_, H) : H;
  const int treeH = std::max(0, steady - 2 * comboH) * 2 / 5;
  DriveComboBox->setGeometry(0, 0, W, comboH);
  DirectoryListBox->setGeometry(0, comboH, W, treeH);
  FileListBox->setGeometry(0, comboH + treeH, W, free - treeH);
  FilterComboBox->setGeometry(0, H - comboH, W, comboH);
  SplitPanel->setGeometry(W, 0, kSplitWidth, H);
}

QStringList BrowsePanel::mask() const {
  const QList<Filter> all = filters();
  // A box without a current entry reports -1, which falls back to the first filter.
  const int i = std::clamp(FilterComboBox->currentIndex(), 0, static_cast<int>(all.size()) - 1);
  return all[i].patterns;
}

void BrowsePanel::RefreshFileList() {
  // Read-only and normal files; hidden ones are not listed.
  QDir dir(directory_);
  dir.setNameFilters(mask());
  // QDir compares name filters without regard to case unless told otherwise, so A.TXT passes
  // *.txt.
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  const QStringList names = dir.entryList();
  // This drops the selection and deletes the items; no item pointer may be kept across a refresh.
  FileListBox->clear();
  FileListBox->addItems(names);
}

void BrowsePanel::showInTree(const QString& dir, bool reveal) {
  const QModelIndex i = dirModel_->index(dir);
  if (!i.isValid()) return;
  const QSignalBlocker block(DirectoryListBox->selectionModel());
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) DirectoryListBox->expand(p);
  if (DirectoryListBox->currentIndex() != i) {
    // Made current without the view's own scrolling to it.
    const bool scrolls = DirectoryListBox->hasAutoScroll();
    DirectoryListBox->setAutoScroll(false);
    DirectoryListBox->setCurrentIndex(i);
    DirectoryListBox->setAutoScroll(scrolls);
  }
  DirectoryListBox->expand(i);
  if (reveal) static_cast<FolderTree*>(DirectoryListBox)->reveal(i);
}

void BrowsePanel::goToTreeFolder(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The user is in the tree now: no scrolling to a folder chosen before.
  revealing_.clear();
  const QString dir = dirModel_->filePath(index);
  if (!showDirectory(dir, false)) return;
  const std::string bytes = PathBytes(directory_);
  // A text option takes any value; nothing can be refused.
  if (bytes != core_.settings.LastDirectory)
    (void)core_.ApplyOption(OptionKey::LastDirectory, bytes);
}

void BrowsePanel::setDirectory(const QString& dir) {
  if (!showDirectory(dir)) return;
  const std::string bytes = PathBytes(directory_);
  // A text option takes any value; nothing can be refused.
  if (bytes != core_.settings.LastDirectory)
    (void)core_.ApplyOption(OptionKey::LastDirectory, bytes);
}

bool BrowsePanel::showDirectory(const QString& dir, bool reveal) {
  const QFileInfo info(dir);
  if (dir.isEmpty() || !info.isDir()) return false;
  const QString path = QDir::cleanPath(info.absoluteFilePath());
  const bool moved = path != directory_;
  directory_ = path;
  if (moved) {
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    watcher_->addPath(path);
    RefreshFileList();
    if (reveal) revealing_ = path;
    showInTree(path, reveal);
    // The volume box shows the volume the folder is on.
    const int volume = DriveComboBox->findData(QStorageInfo(path).rootPath());
    if (volume >= 0) DriveComboBox->setCurrentIndex(volume);
  }
  return true;
}

void BrowsePanel::ViewChanged(unsigned what) {
  if (!(what & kViewBrowser)) return;
  const int count = FilterComboBox->count();
  // With four filters a stored 9 becomes 3 and a stored -3 becomes 0.
  const int index = std::clamp<int>(core_.settings.FileFilterIndex, 0, count - 1);
  if (FilterComboBox->currentIndex() != index) {
    // The blocked signal keeps FilterComboBoxChange from writing the clamped index into the
    // settings, so the list has to be refreshed here by hand.
    const QSignalBlocker block(FilterComboBox);
    FilterComboBox->setCurrentIndex(index);
    RefreshFileList();
  }
  const QString last = PathText(core_.settings.LastDirectory);
  if (!last.isEmpty() && QFileInfo(last).isDir()) {
    setDirectory(last);
  } else if (directory_.isEmpty()) {
    setDirectory(QDir::currentPath());
  }
}

void BrowsePanel::FilterComboBoxChange() {
  // The index written is the box's own, whatever the file said.
  const int index = FilterComboBox->currentIndex();
  if (index != core_.settings.FileFilterIndex) {
    core_.ApplyOption(OptionKey::FileFilterIndex, index);
  }
  RefreshFileList();
}

std::vector<std::string> BrowsePanel::selectedPaths() const {
  std::vector<std::string> out;
  // Walking the rows gives list order, which selectedItems does not promise.
  for (int r = 0; r < FileListBox->count(); ++r) {
    const QListWidgetItem* item = FileListBox->item(r);
    if (item->isSelected()) out.push_back(PathBytes(joined(directory_, item->text())));
  }
  return out;
}

QString BrowsePanel::selectedPath() const {
  const QListWidgetItem* item = FileListBox->currentItem();
  // The current item can be unselected, for instance after a Ctrl-click on it; the first selected
  // item then stands in. With nothing selected the result is empty, which callers test for.
  if (!item || !item->isSelected()) {
    const QList<QListWidgetItem*> selected = FileListBox->selectedItems();
    item = selected.isEmpty() ? nullptr : selected.front();
  }
  return item ? joined(directory_, item->text()) : QString();
}

void BrowsePanel::FileListBoxDblClick() {
  const QString path = selectedPath();
  if (!path.isEmpty() && openFile) openFile(PathBytes(path));
}

void BrowsePanel::AddBookMenuItemClick() {
  if (addToLibrary) addToLibrary(selectedPaths());
}

void BrowsePanel::ImportBooksMenuItemClick() {
  // The menu has hidden by the time its command runs: the folder it was
  // opened on is still known.
  const QString folder = menuFolder_.isEmpty() ? directory_ : menuFolder_;
  if (importBooks) importBooks(PathBytes(folder));
}

QMenu* BrowsePanel::PrepareFileListMenu() {
  menuFolder_.clear();
  ImportBooksMenuItem->setVisible(false);
  if (FileListBox->selectedItems().isEmpty()) return nullptr;
  return FileListMenu;
}

void BrowsePanel::PrepareDirectoryMenu(const QString& folder) {
  menuFolder_ = folder;
  ImportBooksMenuItem->setVisible(true);
  for (QAction* a : FileListMenu->actions()) {
    if (a != ImportBooksMenuItem) a->setVisible(false);
  }
}

void BrowsePanel::RestoreMenu() {
  for (QAction* a : FileListMenu->actions()) a->setVisible(a != ImportBooksMenuItem);
}

void BrowsePanel::renameFinished(const QString& oldName, const QString& newName) {
  if (newName != oldName && !newName.isEmpty()) {
    const QString from = joined(directory_, oldName);
    const QString to = joined(directory_, newName);
    // A slash would move the file to another folder, and an existing target is refused; the rename
    // itself is tried last, once both tests have passed.
    if (newName.contains(u'/') || QFileInfo::exists(to) || !QFile::rename(from, to)) {
      core_.dialogs().ShowMessage(
          core_.messages.Text(Msg::OVError),
          "Cannot rename the file " + PathBytes(from) + " to " + PathBytes(newName));
    }
  }
  // Runs on each outcome: after a refused or empty name the list still shows the edited text, and
  // reading the folder brings the real name back.
  RefreshFileList();
}

// The panel does not resize itself; widthChanged passes an accepted width on. True means the width
// was accepted, even with no callback set.
bool BrowsePanel::SplitTo(int width) {
  if (!SplitWidthAccepted(width)) return false;
  if (widthChanged) widthChanged(width);
  return true;
}

bool BrowsePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != SplitPanel) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      splitting_ = true;
      SplitPanel->setFrameShadow(QFrame::Sunken);
      return true;
    case QEvent::MouseMove:
      if (splitting_) {
        const auto* m = static_cast<QMouseEvent*>(event);
        // The position is relative to the bar, so adding the bar's x gives the panel width asked
        // for: a bar at 196 with the pointer at 30 asks for 226. At -100 it asks for 96, which
        // SplitTo refuses, and the width stays.
        SplitTo(SplitPanel->x() + static_cast<int>(m->position().x()));
      }
      return true;
    case QEvent::MouseButtonRelease:
      splitting_ = false;
      SplitPanel->setFrameShadow(QFrame::Raised);
      return true;
    default:
      return false;
  }
}

}  // namespace orv::gui
