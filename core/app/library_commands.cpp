/*
 * Carries out the library panel's actions on two shared pointers, the current category and the
 * selected book, and on the library that the core owns. Rows coming from the panel are checked and
 * turned into pointers first; then the lists are edited, and the views are told what to redraw.
 * Selecting a category through setCurrent also writes its name to the LastCategory option. Loading
 * settings needs an order: EmptyForLoad, then the reading of the file, then SelectLoadedCategory.
 */
#include "app/library_commands.h"

#include <algorithm>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_keys.h"

namespace orv {

// The size is widened before 2 is added, and the position before it is multiplied. Size 198 and
// position 50 give 5000 / 200 = 25; at position 198 the result is 19800 / 200 = 99, so the end of
// a text stays below 100.
std::int64_t BookProgressPercent(const TBook& book) {
  const std::int64_t divisor = static_cast<std::int64_t>(book.Size) + 2;
  if (divisor <= 0) return 0;
  return static_cast<std::int64_t>(book.Position) * 100 / divisor;
}

// The core's library must already hold its history here, as it becomes the first current category.
// No book is selected yet.
LibraryCommands::LibraryCommands(ReaderCore& core) : core_(core) {
  current_ = core_.library().history();
}

// Compares the pointers, not the names; null is not the history.
bool LibraryCommands::isHistory(const TCategory* category) const {
  return category && category == core_.library().history();
}

// A category the library does not find counts as row 0, the history.
int LibraryCommands::currentRow() const {
  const int row = core_.library().indexOf(current_);
  return row < 0 ? 0 : row;
}

TCategory* LibraryCommands::category(int row) const {
  const TLibrary& lib = core_.library();
  if (row < 0 || static_cast<std::size_t>(row) >= lib.count()) return nullptr;
  return lib.at(static_cast<std::size_t>(row));
}

// Pass true when the history's own list may have changed, since the history menu is built from it.
void LibraryCommands::changed(bool historyToo) {
  core_.views().Changed(kViewLibrary | (historyToo ? kViewHistoryMenu : 0u));
}

// Needs a category that is not null, and leaves the redraw to the caller, who calls changed()
// afterwards.
void LibraryCommands::setCurrent(TCategory* category) {
  current_ = category;
  // A text option takes any value; nothing can be refused.
  (void)core_.ApplyOption(OptionKey::LastCategory, category->Name);
  if (!category->empty()) selected_ = category->at(0);
}

// An empty LastCategory keeps the history, and setCurrent then writes the history's name into the
// option.
int LibraryCommands::SelectStartCategory() {
  TCategory* c = core_.library().history();
  const std::string& last = core_.settings.LastCategory;
  if (!last.empty()) {
    bool created = false;
    c = FindOrAddCategory(core_.library(), last, &created);
  }
  setCurrent(c);
  changed();
  return currentRow();
}

void LibraryCommands::EmptyForLoad() {
  TLibrary& lib = core_.library();
  while (lib.count() > 1) lib.removeAt(lib.count() - 1);
  // Set directly and not through setCurrent, so LastCategory is not rewritten and no book of the
  // history gets selected.
  current_ = lib.history();
  selected_ = nullptr;
  changed();
}

void LibraryCommands::SelectLoadedCategory() {
  TCategory* c = FindCategory(core_.library(), core_.settings.LastCategory);
  // When the name is not found, setCurrent also replaces it in LastCategory with the history's
  // name.
  setCurrent(c ? c : core_.library().history());
  changed();
}

bool LibraryCommands::SelectCategory(int row) {
  TCategory* c = category(row);
  if (!c) return false;
  setCurrent(c);
  changed();
  return true;
}

bool LibraryCommands::SelectBook(int row) {
  if (!current_ || row < 0 || static_cast<std::size_t>(row) >= current_->count()) return false;
  selected_ = current_->at(static_cast<std::size_t>(row));
  return true;
}

// The current category does not change here. The caller keeps the pointer and hands it to
// EndNewCategory when the edit closes.
TCategory* LibraryCommands::BeginNewCategory() {
  TCategory* c = core_.library().appendCategory(std::string());
  changed();
  return c;
}

LibraryCommands::EditEnd LibraryCommands::EndNewCategory(TCategory* provisional,
                                                         std::string_view text, bool escape) {
  EditEnd end;
  TLibrary& lib = core_.library();
  const int row = lib.indexOf(provisional);
  // Covers both a category no longer in the library (negative) and the history (0).
  if (row <= 0) return end;
  const StorableText stored = CheckStorableText(text, StoredField::kCategoryName);
  // The search uses the text as it would be stored, so a name that was cut is compared in its cut
  // form. A name already taken removes the category without a message.
  TCategory* other = escape || text.empty() ? nullptr : FindCategory(lib, stored.text);
  if (escape || text.empty() || stored.refused || (other && other != provisional)) {
    if (stored.refused && !escape) end.message = stored.message;
    removeCategoryAt(row);
    end.outcome = EditEnd::kRemoved;
  } else {
    provisional->Name = stored.text;
    // The check's message is passed on even when the name is accepted.
    end.message = stored.message;
    end.outcome = EditEnd::kAdded;
    // A text option takes any value; nothing can be refused.
    if (provisional == current_)
      (void)core_.ApplyOption(OptionKey::LastCategory, provisional->Name);
  }
  changed();
  return end;
}

LibraryCommands::EditEnd LibraryCommands::EndRenameCategory(TCategory* category,
                                                            std::string_view text, bool escape) {
  EditEnd end;
  TLibrary& lib = core_.library();
  const int row = lib.indexOf(category);
  if (row <= 0 || escape) return end;
  // Tested before the storage check, because here an empty name is a request to remove the
  // category.
  if (text.empty()) {
    removeCategoryAt(row);
    end.outcome = EditEnd::kRemoved;
    changed();
    return end;
  }
  const StorableText stored = CheckStorableText(text, StoredField::kCategoryName);
  if (stored.refused) {
    end.message = stored.message;
    return end;
  }
  TCategory* other = FindCategory(lib, stored.text);
  // Keeping the old name finds the category itself, which is no clash, and the edit ends as
  // kRenamed.
  if (other && other != category) return end;
  category->Name = stored.text;
  end.message = stored.message;
  end.outcome = EditEnd::kRenamed;
  // A text option takes any value; nothing can be refused.
  if (category == current_) (void)core_.ApplyOption(OptionKey::LastCategory, category->Name);
  changed();
  return end;
}

void LibraryCommands::removeCategoryAt(int row) {
  if (row <= 0) return;  // the history stays, whoever asks
  TLibrary& lib = core_.library();
  // Must be read before the removal, since afterwards the row holds the next category or none.
  const bool wasCurrent = lib.at(static_cast<std::size_t>(row)) == current_;
  lib.removeAt(static_cast<std::size_t>(row));
  // Only the pointer moves; LastCategory is written by setCurrent, which DeleteCategories calls
  // after its removals.
  if (wasCurrent) current_ = lib.history();
}

int LibraryCommands::DeleteCategories(const std::vector<int>& rows) {
  std::vector<int> sorted(rows);
  std::sort(sorted.begin(), sorted.end());
  // A row given twice would otherwise delete a second category, the one that moved up into its
  // place. Rows 3, 1, 3 become 1, 3 and are removed as 3, then 1.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  int removed = 0;
  // From the end, so that the rows before keep their indices.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (*it <= 0 || !category(*it)) continue;
    removeCategoryAt(*it);
    ++removed;
  }
  // The history always remains, so there is a last row even when everything else went.
  setCurrent(core_.library().at(core_.library().count() - 1));
  changed();
  return removed;
}

bool LibraryCommands::DeleteCategoriesKey(const std::vector<int>& rows) {
  if (isHistory(current_)) return false;
  DeleteCategories(rows);
  // DeleteCategories has just made the last row current; this second choice overrides it, in
  // LastCategory too.
  setCurrent(core_.library().history());
  changed();
  return true;
}

bool LibraryCommands::DeleteBookMenu(int row) {
  if (isHistory(current_)) return false;
  return DeleteBookKey(row);
}

bool LibraryCommands::DeleteBookKey(int row) {
  if (!current_ || row < 0 || static_cast<std::size_t>(row) >= current_->count()) return false;
  current_->removeAt(static_cast<std::size_t>(row));
  // The book that took the row's place is the selected one now.
  if (!current_->empty()) {
    // Deleting row 4 of five books leaves four, and min(4, 3) selects row 3; deleting row 1
    // selects the book that moved up to row 1. When the list becomes empty, the removed record
    // stays selected.
    selected_ = current_->at(std::min(static_cast<std::size_t>(row), current_->count() - 1));
  }
  changed(isHistory(current_));
  return true;
}

StorableText LibraryCommands::SetBookText(StoredField field, std::string_view text) {
  StorableText stored = CheckStorableText(text, field);
  // The result of the check goes back to the caller even when no book is selected and nothing is
  // written.
  if (!selected_ || stored.refused) return stored;
  switch (field) {
    case StoredField::kBookFile:
      selected_->FileName = stored.text;
      break;
    case StoredField::kBookTitle:
      selected_->Title = stored.text;
      break;
    case StoredField::kBookComment:
      selected_->Comment = stored.text;
      break;
    case StoredField::kCategoryName:
      break;
  }
  // The file menu shows the history's file names; the book list redraws
  // its row itself, so the edits keep their caret.
  core_.views().Changed(kViewHistoryMenu);
  return stored;
}

bool LibraryCommands::ClearReadFlag() {
  if (!selected_) return false;
  selected_->Read = 0;
  changed();
  return true;
}

bool LibraryCommands::OpenBook(int row) {
  if (!current_ || row < 0 || static_cast<std::size_t>(row) >= current_->count()) return false;
  TBook* book = current_->at(static_cast<std::size_t>(row));
  // A file that did not open leaves the open text's record as it was; its
  // reading state must not go into this one.
  if (!core_.OpenText(book->FileName)) return false;
  core_.SetCurrentBook(book);
  changed();
  return true;
}

// The drag carries file names and the row of the source category, not pointers; the drop looks
// both up again. Rows outside the list are skipped.
TDragFile LibraryCommands::DragBooks(const std::vector<int>& rows) const {
  TDragFile drag;
  drag.SourceCategory = currentRow();
  if (!current_) return drag;
  for (const int row : rows) {
    if (row >= 0 && static_cast<std::size_t>(row) < current_->count()) {
      drag.Files.push_back(current_->at(static_cast<std::size_t>(row))->FileName);
    }
  }
  return drag;
}

int LibraryCommands::DropOnBookList(const TDragFile& drag) {
  TCategory* target = current_;
  // A negative SourceCategory marks files that come from no category, so there is no list to take
  // them from.
  TCategory* source = drag.SourceCategory >= 0 ? category(drag.SourceCategory) : nullptr;
  if (!target || isHistory(target) || (drag.SourceCategory >= 0 && source == target)) return 0;
  int added = 0;
  bool historyChanged = false;
  for (const std::string& name : drag.Files) {
    // A name the target already has is skipped, and its record stays in the source. This also
    // stops a name listed twice from being added twice.
    if (FindBook(*target, name)) continue;
    AddBook(*target,
            NewBook(core_.library(), name, kDroppedBookSpeed, core_.messages, core_.clock()));
    ++added;
    // Unlike a drop on the category list, this one takes the book out of the history as well, so
    // the history menu must then be refreshed.
    if (source && ExtractBook(*source, name) && isHistory(source)) historyChanged = true;
  }
  if (added > 0) changed(historyChanged);
  return added;
}

bool LibraryCommands::HoverCategory(int row) {
  TCategory* c = category(row);
  if (row <= 0) return false;
  // Selecting the current category again would move the selected book back to its first one, so
  // hovering over it does nothing.
  if (c && c != current_) SelectCategory(row);
  return true;
}

int LibraryCommands::DropOnCategoryList(const TDragFile& drag) {
  TCategory* target = current_;
  TCategory* source = drag.SourceCategory >= 0 ? category(drag.SourceCategory) : nullptr;
  if (!target || isHistory(target) || (drag.SourceCategory >= 0 && source == target)) return 0;
  // A source row that no longer names a category ends the drop, so its books are not mistaken for
  // outside files.
  if (drag.SourceCategory >= 0 && !source) return 0;
  int added = 0;
  for (const std::string& name : drag.Files) {
    if (FindBook(*target, name)) continue;
    TBook* book = nullptr;
    if (!source) {
      book = NewBook(core_.library(), name, kDroppedBookSpeed, core_.messages, core_.clock());
    } else {
      book = FindBook(*source, name);
      if (!book) continue;
      // A book from the history is not extracted, so one record is then in both lists, and an edit
      // of it shows in both.
      if (!isHistory(source)) ExtractBook(*source, name);
    }
    AddBook(*target, book);
    ++added;
  }
  if (added > 0) changed();
  return added;
}

BookImport LibraryCommands::importContext() const {
  return BookImport{core_.library(), core_.messages, core_.settings.SpeedMultiplier, core_.clock()};
}

int LibraryCommands::AddFiles(const std::vector<std::string>& paths) {
  const BookImport in = importContext();
  int added = 0;
  for (const std::string& p : paths) {
    if (current_ && AddOneFile(in, p, current_->Name)) ++added;
  }
  // Sent even when nothing was added; the history menu is included only when files went into the
  // history.
  changed(isHistory(current_) && added > 0);
  return added;
}

// Gives the category by name and tells the views only when one was made; the walk that fills it
// reports through BooksAdded.
std::string LibraryCommands::TreeTarget() {
  bool created = false;
  std::string name = TreeTargetCategory(core_.library(), current_, core_.messages, &created);
  if (created) changed();
  return name;
}

void LibraryCommands::BooksAdded() {
  // The filled category is not known here, so the history menu is refreshed in any case.
  changed(true);
}

}  // namespace orv
