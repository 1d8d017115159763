#pragma once
// LibraryPanel: the library manager over the reading area. On its left the
// categories (CategoriesList, with the in-place CategoryEdit and the buttons
// "Add category" and "Delete category"), on its right the books of the
// current category (BookList, with its menu) and the details of the selected
// book: three edits that write through at once and three labels. Books and
// files are dragged between the lists, onto category rows and in from the
// desktop. The library menu ("Add files", "Add directory", "Import
// directory") and the file browser's "Add to library [F4]" and "Import" land
// here too; the folder walks run in steps between the window's events, show
// how far they got in the hint line and stop on Escape.
//
// The panel holds no library state of its own: the selection and every rule
// are the core's LibraryCommands; the panel binds controls to them and
// redraws when told kViewLibrary. Callers may rely on: EditingCategory() is
// true exactly while CategoryEdit is open; keyboardGuard() says when the main
// window's keys are off; every control has its objectName.

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/view_change.h"
#include "library/book_walk.h"
#include "library/storable_text.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QTimer;

namespace orv {
class LibraryCommands;
class ReaderCore;
class TCategory;
}  // namespace orv

namespace orv::gui {

class TShader;

// Of the two gradient colours (stored values), the one that stands out more
// from the colour behind (0xRRGGBB) for a text drawn on it.
QColor ReadableTextColor(std::uint32_t behind, std::int32_t first, std::int32_t second);

class TBFDialog;
class CategoryListModel;
class BookListModel;

class LibraryPanel : public QWidget, public ViewSubscriber {
  Q_OBJECT

 public:
  LibraryPanel(ReaderCore& core, QWidget* parent);
  ~LibraryPanel() override;

  bool EditingCategory() const { return editing_ != nullptr; }
  // Whether the main window leaves every key alone: while the category edit
  // is open or the category list has the focus. (The book edits, as every
  // text entry, keep their editing keys by the main window's own rule.)
  bool keyboardGuard() const;

  // --- Handlers, as the panel's controls bind them ---
  void AddCategoryButtonClick();
  void DeleteCategoryButtonClick();
  void CategoriesListClick();  // also the category refresh other commands run
  void CategoriesListDblClick(int row);
  void BookListClick();
  void BookListDblClick();
  void DeleteBookMenuItemClick();
  void RenameBookMenuItemClick();
  void BookReadLabelDblClick();

  // --- The library menu and the file browser's commands ---
  QMenu* libraryMenu() const { return LibraryMenu; }
  void AddFilesMenuItemClick();
  void AddDirectoryMenuItemClick();
  void ImportDirectoryMenuItemClick();
  // "Add to library [F4]": these files into the current category, then the refresh.
  void AddSelectedFiles(const std::vector<std::string>& paths);
  // "Import" of the file browser: the folder's sub-folders become categories.
  void ImportBooks(const std::string& dir);

  // --- The walk through a folder tree ---
  bool walking() const { return walk_ != nullptr; }
  // Escape while walking: the walk stops; true when one ran.
  bool CancelWalk();
  // Runs the walk to its end at once (tests; the window never blocks so).
  void FinishWalk();

  // The folder dialog opens at the file browser's folder (LastDirectory).
  // ViewSubscriber
  void ViewChanged(unsigned what) override;
  // The background's colours from the two gradient colours.
  void applyColors();
  // The labels' text in the gradient colour that reads best where each stands.
  void followBackground();

  // The controls, named as the program names them (also their objectName).
  // Shader1 is the panel's background: 200 bands between the two gradient
  // colours, as the title strip.
  TShader* Shader1 = nullptr;
  QListView* CategoriesList = nullptr;
  QLineEdit* CategoryEdit = nullptr;
  QPushButton* AddCategoryButton = nullptr;
  QPushButton* DeleteCategoryButton = nullptr;
  QListView* BookList = nullptr;
  QMenu* BookListMenu = nullptr;
  QAction* OpenBookMenuItem = nullptr;
  QAction* DeleteBookMenuItem = nullptr;
  QAction* RenameBookMenuItem = nullptr;
  QLineEdit* BookFileEdit = nullptr;
  QLineEdit* BookTitleEdit = nullptr;
  QLineEdit* BookCommentEdit = nullptr;
  QLabel* BookDateLabel = nullptr;
  QLabel* BookProgressLabel = nullptr;
  QLabel* BookReadLabel = nullptr;
  QMenu* LibraryMenu = nullptr;
  QAction* AddFilesMenuItem = nullptr;
  QAction* AddDirectoryMenuItem = nullptr;
  QAction* ImportDirectoryMenuItem = nullptr;
  TBFDialog* FolderDialog = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class LibraryDropView;
  LibraryCommands& commands() const;
  void buildControls();
  void arrange();
  void applyRowHeights();
  // The lists as the core has them now, the selection following the core's.
  void refreshLists();
  void showSelectedBook();
  void clearDetails();
  void openCategoryEdit(TCategory* category, bool adding);
  void closeCategoryEdit(bool escape);
  void editBookText(QLineEdit* edit, StoredField field);
  void tell(const std::string& text);
  std::vector<int> selectedCategoryRows() const;
  int currentBookRow() const;
  void startWalk(BookWalk::Kind kind, const std::string& dir, const std::string& category,
                 bool refresh);
  void walkSlice();
  void showWalkProgress();
  void walkEnded(bool cancelled);

  ReaderCore& core_;
  CategoryListModel* categoryModel_ = nullptr;
  BookListModel* bookModel_ = nullptr;
  QLabel* captions_[6] = {};
  TCategory* editing_ = nullptr;  // the category CategoryEdit acts on
  bool adding_ = false;
  bool closingEdit_ = false;
  bool refreshing_ = false;
  const TCategory* shownCategory_ = nullptr;  // what the book list was filled with
  std::size_t shownCount_ = 0;
  std::unique_ptr<BookWalk> walk_;
  bool walkRefresh_ = false;
  QTimer* walkTimer_ = nullptr;
};

}  // namespace orv::gui
