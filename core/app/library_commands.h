#pragma once
// The library panel's commands without the panel: which category and which
// book are selected, editing categories in place, deleting categories and
// books with the rules of each list, opening a book, the book edits, drag and
// drop onto the book list and onto a category row, and adding files. The
// panel binds its controls to these and redraws when told kViewLibrary; the
// tests drive them without a window.
//
// Callers may rely on: the history (category 0) is never removed, renamed or
// made a drop target, whatever path asks; CurrentCategory is always a category
// of the library; removing a record from a list never destroys it (the
// library owns it), so SelectedBook and CurrentBook stay valid; every name and
// text stored is one the settings file reads back (library/storable_text.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/book_import.h"
#include "library/library.h"
#include "library/storable_text.h"

namespace orv {

class ReaderCore;

// A book's progress in percent: Position × 100 ÷ (Size + 2), in 64 bits, so a
// file near 2 GB does not overflow; 0 when Size + 2 is not positive (a size
// of -2 or below, which no measured file has).
std::int64_t BookProgressPercent(const TBook& book);

// The speed value of records made by drag and drop.
inline constexpr std::int32_t kDroppedBookSpeed = 250;

class LibraryCommands {
 public:
  explicit LibraryCommands(ReaderCore& core);

  TCategory* CurrentCategory() const { return current_; }
  // The library index of CurrentCategory.
  int currentRow() const;
  TBook* SelectedBook() const { return selected_; }
  bool isHistory(const TCategory* category) const;

  // The start-up step: the category that LastCategory names (made when
  // missing), else the history, becomes current. Returns its row.
  int SelectStartCategory();
  // "Load settings ...": every category but the history leaves the library
  // (the history is current meanwhile, nothing selected); once the file is
  // read, the category that LastCategory names is current when the file
  // has it, else the history.
  void EmptyForLoad();
  void SelectLoadedCategory();
  // A category row selected: it becomes current, LastCategory follows, and
  // its first book is selected (SelectedBook stays when it has none). False
  // for a row that is no category.
  bool SelectCategory(int row);
  // A book row selected: SelectedBook := that book. False for no book.
  bool SelectBook(int row);

  // --- The in-place category edit ---
  // "Add category": a provisional category with the empty name at the end.
  TCategory* BeginNewCategory();
  struct EditEnd {
    enum Outcome { kUnchanged, kAdded, kRenamed, kRemoved } outcome = kUnchanged;
    std::string message;  // why a name was refused; empty otherwise
  };
  // The edit closed over the provisional category: Escape, an empty name, a
  // name another category has or one the settings file cannot hold takes the
  // provisional category out again; any other name names it.
  EditEnd EndNewCategory(TCategory* provisional, std::string_view text, bool escape);
  // The edit closed over a category that was being renamed: Escape, a name
  // another category has or one that cannot be stored changes nothing; the
  // empty name removes the category; any other name renames it (LastCategory
  // follows when it is the current one). The history is never renamed.
  EditEnd EndRenameCategory(TCategory* category, std::string_view text, bool escape);

  // --- Deleting ---
  // "Delete category": every given row from 1 on goes, then the last row is
  // selected. Returns how many went.
  int DeleteCategories(const std::vector<int>& rows);
  // The Delete key in the category list: the same, then the history is
  // selected; nothing at all while the history is current. False then.
  bool DeleteCategoriesKey(const std::vector<int>& rows);
  // Menu "Delete": the book at the row leaves CurrentCategory, except in the
  // history. The Delete key: the same, in the history too (the entry leaves
  // the reading history). The book now at that row (or the last one) is
  // selected. False when nothing was removed.
  bool DeleteBookMenu(int row);
  bool DeleteBookKey(int row);

  // --- The selected book ---
  // Writes the edit's text into the field of SelectedBook at once, when it
  // can be stored (cut at the field limit); a refused text changes nothing.
  StorableText SetBookText(StoredField field, std::string_view text);
  // Double click on the read label: Read := 0. False without SelectedBook.
  bool ClearReadFlag();
  // Opens the book's file for reading; when it opened, the reading state is
  // written into this record from then on (CurrentBook).
  bool OpenBook(int row);

  // --- Drag and drop ---
  // The drag of the given book rows of CurrentCategory; no files when the
  // category is empty.
  TDragFile DragBooks(const std::vector<int>& rows) const;
  // A drop on the book list: new records (speed 250) for the names that
  // CurrentCategory does not hold; books dragged from a category leave it.
  // Returns how many were added.
  int DropOnBookList(const TDragFile& drag);
  // Hovering a category row while dragging: a row from 1 on that is not the
  // current one becomes current. Returns whether a drop there is taken: never
  // over the history's row.
  bool HoverCategory(int row);
  // A drop on the category list (on CurrentCategory, which hovering chose):
  // files become new records; books of a category come as the same records,
  // leaving their category unless it is the history.
  int DropOnCategoryList(const TDragFile& drag);

  // --- Adding ---
  // "Add to library [F4]" and "Add files": each file, in order, into
  // CurrentCategory unless it is there already. Returns how many were added.
  int AddFiles(const std::vector<std::string>& paths);
  // The category "Add directory" and "Import directory" fill (making
  // "Unsorted" when the history is current and alone).
  std::string TreeTarget();
  // What a walk that adds books needs.
  BookImport importContext() const;
  // Told after a walk put books into the library.
  void BooksAdded();

 private:
  void changed(bool historyToo = false);
  TCategory* category(int row) const;
  // Takes the category at the row out of the library, and out of the
  // selection when it was current (the history is selected then).
  void removeCategoryAt(int row);
  void setCurrent(TCategory* category);

  ReaderCore& core_;
  TCategory* current_ = nullptr;
  TBook* selected_ = nullptr;
};

}  // namespace orv
