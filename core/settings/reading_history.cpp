/*
 * Keeps the library's history category, the file menu's model and the open text's record in step.
 * Opening a text goes through FindRecord, then Resume or AddRecord, which set currentBook_; the
 * progress methods then write into that record and do nothing while it is null. List and menu
 * changes are reported through the notifier, but progress updates are not. Clearing the list and
 * clearing the menu are separate calls.
 */
#include "settings/reading_history.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "common/file_names.h"
#include "common/reader_settings.h"
#include "common/view_change.h"
#include "library/library.h"
#include "localization/message_catalogue.h"

namespace orv {

ReadingHistory::ReadingHistory(TLibrary& library, const ReaderSettings& settings,
                               const MessageCatalogue& messages, ViewNotifier& views)
    : library_(library), settings_(settings), messages_(messages), views_(views) {
  fileMenu_.push_back({FileMenuItem::kOpenFile, "Open file", false});
  fileMenu_.push_back({FileMenuItem::kSeparator, {}, false});
}

void ReadingHistory::changed(unsigned what) {
  views_.Changed(what);
}

TBook* ReadingHistory::FindRecord(const std::string& path) const {
  const TCategory* history = library_.history();
  if (!history) return nullptr;
  // Counting down finds the last of several records for one path. With three records i takes 2, 1,
  // 0; with none the test fails before the unsigned index is used.
  for (std::size_t i = history->count(); i-- > 0;) {
    if (history->at(i)->FileName == path) return history->at(i);
  }
  return nullptr;
}

void ReadingHistory::Resume(TBook* book, const DateTime& now) {
  TCategory* history = library_.history();
  if (!history || !book) return;
  book->LastOpened = now;
  currentBook_ = book;
  // Removal must come first: it takes the first occurrence, which after the insertion would be the
  // copy just put at the front.
  RemoveBook(*history, book);
  InsertBook(*history, book);
  for (std::size_t i = 0; i < fileMenu_.size(); ++i) {
    // When several entries share the title, the last match keeps the tick, since each tick clears
    // the others.
    if (fileMenu_[i].kind == FileMenuItem::kHistoryEntry && fileMenu_[i].caption == book->Title) {
      tick(i);
    }
  }
  changed(kViewLibrary | kViewHistoryMenu);
}

void ReadingHistory::AddRecord(const std::string& path, const std::string& coding,
                               std::int32_t speed, const DateTime& now) {
  TCategory* history = library_.history();
  if (!history) return;
  TBook* book = library_.makeBook();
  book->FileName = path;
  book->Coding = coding;
  book->Speed = speed;
  book->Position = 0;
  book->Title = FileNamePart(path);
  book->LastOpened = now;
  // Uses LastOpened, so the date has to be set before this.
  book->Comment = CreatedComment(messages_, book->LastOpened);
  book->ReadTime = 0;
  book->Read = 0;
  book->Size = FileLength32(path);
  history->insertFront(book);
  currentBook_ = book;
  // Index 2 lies just below "Open file" and the separator, which is the top of the entries once
  // BuildFileMenu has run.
  insertEntry(2, FileNamePart(book->Title), true);
  changed(kViewLibrary | kViewHistoryMenu);
}

void ReadingHistory::UpdateCurrentBook(const ReadingProgress& p) {
  if (!currentBook_) return;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Caps the upper end only: 3000000000 is stored as 2147483647.
  currentBook_->Position = static_cast<std::int32_t>(p.position > kMax ? kMax : p.position);
  currentBook_->ReadTime = p.readTime;
  currentBook_->Speed = p.speed;
  currentBook_->Coding = p.coding;
}

void ReadingHistory::PauseCurrentBook(const ReadingProgress& progress, const DateTime& now) {
  if (!currentBook_) return;
  UpdateCurrentBook(progress);
  currentBook_->LastOpened = now;
}

// Call it after the last UpdateCurrentBook, which would write a position and reading time over
// these zeros. That method leaves Read alone, so the mark stays.
void ReadingHistory::CurrentBookReadToEnd() {
  if (!currentBook_) return;
  currentBook_->Position = 0;
  currentBook_->ReadTime = 0;
  currentBook_->Read = 1;
}

void ReadingHistory::ClearCurrentBookReadTime() {
  if (currentBook_) currentBook_->ReadTime = 0;
}

void ReadingHistory::tick(std::size_t menuIndex) {
  for (std::size_t i = 0; i < fileMenu_.size(); ++i) fileMenu_[i].checked = i == menuIndex;
}

// An index past the end appends. The entry goes in unticked, so that tick can set it and clear the
// rest in one pass.
void ReadingHistory::insertEntry(std::size_t at, std::string caption, bool checked) {
  if (at > fileMenu_.size()) at = fileMenu_.size();
  fileMenu_.insert(fileMenu_.begin() + static_cast<std::ptrdiff_t>(at),
                   {FileMenuItem::kHistoryEntry, std::move(caption), false});
  if (checked) tick(at);
}

void ReadingHistory::BuildFileMenu() {
  if (const TCategory* history = library_.history()) {
    // Each record's entry goes in above the ones before, and a tick moves to
    // the newest entry of the last file: built here in one go, since entry by
    // entry it moved the whole menu for each of thousands of records.
    const auto& books = history->books();
    // The size means "no match", in which case existing ticks are left alone. Among duplicates the
    // highest index wins, the one that ends up topmost.
    std::size_t ticked = books.size();
    for (std::size_t i = 0; i < books.size(); ++i) {
      if (books[i]->FileName == settings_.LastFile) ticked = i;
    }
    if (ticked < books.size()) {
      for (FileMenuItem& item : fileMenu_) item.checked = false;
    }
    std::vector<FileMenuItem> entries;
    entries.reserve(books.size());
    // Records A, B, C turn "Open file", separator into "Open file", C, B, A, separator; the
    // insertion at 1 below then sets a separator above C.
    for (std::size_t i = books.size(); i-- > 0;) {
      entries.push_back({FileMenuItem::kHistoryEntry, FileNamePart(books[i]->Title), i == ticked});
    }
    const std::size_t at = std::min<std::size_t>(1, fileMenu_.size());
    fileMenu_.insert(fileMenu_.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
  }
  fileMenu_.insert(fileMenu_.begin() + 1, {FileMenuItem::kSeparator, {}, false});
  changed(kViewHistoryMenu);
}

// Separators stay, so ResetFileMenu has to run before BuildFileMenu is used again, or they pile
// up.
void ReadingHistory::ClearFileMenu() {
  std::erase_if(fileMenu_,
                [](const FileMenuItem& item) { return item.kind == FileMenuItem::kHistoryEntry; });
  changed(kViewHistoryMenu);
}

void ReadingHistory::ResetFileMenu() {
  fileMenu_.clear();
  fileMenu_.push_back({FileMenuItem::kOpenFile, "Open file", false});
  fileMenu_.push_back({FileMenuItem::kSeparator, {}, false});
  changed(kViewHistoryMenu);
}

bool ReadingHistory::IsHistoryEntry(std::size_t menuIndex) const {
  return menuIndex < fileMenu_.size() && fileMenu_[menuIndex].kind == FileMenuItem::kHistoryEntry;
}

std::optional<std::string> ReadingHistory::ChooseEntry(std::size_t menuIndex) {
  if (!IsHistoryEntry(menuIndex)) return std::nullopt;
  // The tick moves even when no record matches and nothing is returned.
  tick(menuIndex);
  changed(kViewHistoryMenu);
  const std::string& caption = fileMenu_[menuIndex].caption;
  if (const TCategory* history = library_.history()) {
    for (const TBook* b : history->books()) {
      if (b->Title == caption) return b->FileName;
    }
  }
  return std::nullopt;
}

std::string ReadingHistory::StartupFile() const {
  if (!settings_.LoadLast) return {};
  if (!settings_.LastFile.empty()) return settings_.LastFile;
  const TCategory* history = library_.history();
  // The empty check also keeps count() - 1 from wrapping around.
  if (!history || history->empty()) return {};
  return history->at(history->count() - 1)->FileName;
}

void ReadingHistory::Clear() {
  if (TCategory* history = library_.history()) history->clear();
  // Progress calls made after this have no effect until a record becomes current again.
  currentBook_ = nullptr;
  changed(kViewLibrary);
}

}  // namespace orv
