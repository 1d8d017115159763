#include "settings/reading_history.h"

#include <algorithm>
#include <iterator>

#include "engine/reading_session.h"
#include "library/library.h"
#include "localization/message_catalogue.h"
#include "settings/reader_settings.h"

namespace orv {

ReadingHistory::ReadingHistory(TLibrary& library, ReaderSettings& settings, ReadingSession& session,
                               const MessageCatalogue& messages, HistoryHost& host)
    : library_(library), settings_(settings), session_(session), messages_(messages), host_(host) {
  fileMenu_.push_back({FileMenuItem::kOpenFile, "Open file", false});
  fileMenu_.push_back({FileMenuItem::kSeparator, {}, false});
}

void ReadingHistory::ApplyHistory(const std::string& path) {
  TCategory* history = library_.history();
  if (!history) return;
  // The last record of the file in list order.
  std::size_t found = history->count();
  for (std::size_t i = history->count(); i-- > 0;) {
    if (history->at(i)->FileName == path) {
      found = i;
      break;
    }
  }

  if (found < history->count() && settings_.UseHistory) {
    TBook* book = history->at(found);
    book->LastOpened = host_.Now();
    // The bar holds the position within the file, so a record of a file that
    // has become shorter puts the reader at its end.
    session_.SetPositionBar(book->Position);
    session_.setReadingTime(book->ReadTime);
    host_.SetSpeedScroll(book->Speed);
    host_.SelectTableByName(book->Coding);
    if (!settings_.DontCorrect && settings_.DetectTable) host_.DetectFileTable(path);
    currentBook_ = book;
    // Moved to the front: its first occurrence leaves, as RemoveBook takes it.
    RemoveBook(*history, book);
    InsertBook(*history, book);
    for (std::size_t i = 0; i < fileMenu_.size(); ++i) {
      if (fileMenu_[i].kind == FileMenuItem::kHistoryEntry && fileMenu_[i].caption == book->Title) {
        tick(i);
      }
    }
    session_.labels().StatusLabel = messages_.Text(Msg::FileLoadedHistory);
    changed(kViewLibrary | kViewHistoryMenu | kViewStatus);
    session_.UpdateTimerTick();
    return;
  }

  TBook* book = library_.makeBook();
  book->FileName = path;
  if (settings_.DetectTable) host_.DetectFileTable(path);
  book->Coding = host_.CurrentTableName();
  book->Speed = settings_.SpeedMultiplier;
  book->Position = 0;
  book->Title = FileNamePart(path);
  book->LastOpened = host_.Now();
  book->Comment = CreatedComment(messages_, book->LastOpened);
  book->ReadTime = 0;
  book->Read = 0;
  book->Size = FileLength32(path);
  history->insertFront(book);
  currentBook_ = book;
  insertEntry(2, FileNamePart(book->Title), true);
  changed(kViewLibrary | kViewHistoryMenu);
}

void ReadingHistory::UpdateCurrentBook() {
  if (!currentBook_) return;
  const std::int64_t position = session_.positionBar();
  currentBook_->Position = position > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(position);
  currentBook_->ReadTime = session_.readingTime();
  currentBook_->Speed = host_.SpeedScrollPosition();
  currentBook_->Coding = host_.CurrentTableName();
}

void ReadingHistory::PauseCurrentBook() {
  if (!currentBook_) return;
  UpdateCurrentBook();
  currentBook_->LastOpened = host_.Now();
}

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
    std::size_t ticked = books.size();
    for (std::size_t i = 0; i < books.size(); ++i) {
      if (books[i]->FileName == settings_.LastFile) ticked = i;
    }
    if (ticked < books.size()) {
      for (FileMenuItem& item : fileMenu_) item.checked = false;
    }
    std::vector<FileMenuItem> entries;
    entries.reserve(books.size());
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

void ReadingHistory::ClearFileMenu() {
  std::erase_if(fileMenu_,
                [](const FileMenuItem& item) { return item.kind == FileMenuItem::kHistoryEntry; });
  changed(kViewHistoryMenu);
}

bool ReadingHistory::OpenHistoryEntry(std::size_t menuIndex) {
  if (menuIndex >= fileMenu_.size() || fileMenu_[menuIndex].kind != FileMenuItem::kHistoryEntry) {
    return false;
  }
  session_.Pause();
  tick(menuIndex);
  changed(kViewHistoryMenu);
  const std::string caption = fileMenu_[menuIndex].caption;
  if (const TCategory* history = library_.history()) {
    for (const TBook* b : history->books()) {
      if (b->Title == caption) {
        const std::string fileName = b->FileName;
        session_.OpenText(fileName);
        return true;
      }
    }
  }
  return false;
}

std::string ReadingHistory::StartupFile() const {
  if (!settings_.LoadLast) return {};
  if (!settings_.LastFile.empty()) return settings_.LastFile;
  const TCategory* history = library_.history();
  if (!history || history->empty()) return {};
  return history->at(history->count() - 1)->FileName;
}

void ReadingHistory::Clear() {
  if (TCategory* history = library_.history()) history->clear();
  currentBook_ = nullptr;
  changed(kViewLibrary);
}

}  // namespace orv
