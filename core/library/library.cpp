#include "library/library.h"

#include "books/book_reader.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <unistd.h>

#include "common/file_system.h"
#include "localization/message_catalogue.h"

namespace orv {

void TCategory::insertAt(std::size_t i, TBook* book) {
  // An index past the end is clamped, so 9 in a list of three books appends.
  books_.insert(books_.begin() + static_cast<std::ptrdiff_t>(std::min(i, books_.size())), book);
}

bool TCategory::remove(const TBook* book) {
  // Compares addresses, not file names: another record for the same file does not match.
  const auto it = std::find(books_.begin(), books_.end(), book);
  if (it == books_.end()) return false;
  books_.erase(it);
  return true;
}

void TCategory::removeAt(std::size_t i) {
  if (i < books_.size()) books_.erase(books_.begin() + static_cast<std::ptrdiff_t>(i));
}

int TLibrary::indexOf(const TCategory* category) const {
  const auto it = std::find(categories_.begin(), categories_.end(), category);
  return it == categories_.end() ? -1 : static_cast<int>(it - categories_.begin());
}

void TLibrary::removeAt(std::size_t i) {
  // The history is category 0 for the whole run, whoever asks.
  if (i > 0 && i < categories_.size())
    categories_.erase(categories_.begin() + static_cast<std::ptrdiff_t>(i));
}

TCategory* TLibrary::appendCategory(std::string name) {
  // A deque does not move its elements when it grows at the end, so pointers handed out earlier
  // stay good.
  TCategory* c = &categoryPool_.emplace_back(std::move(name));
  categories_.push_back(c);
  return c;
}

TBook* TLibrary::makeBook() {
  if (spareBooks_.empty()) return &bookPool_.emplace_back();
  TBook* b = spareBooks_.back();
  spareBooks_.pop_back();
  *b = TBook{};
  return b;
}

void TLibrary::adoptBooks(std::unique_ptr<std::deque<TBook>> books) {
  // Only the pointer to the deque moves, so the adopted records keep their addresses. A null or
  // empty deque is dropped.
  if (books && !books->empty()) adoptedBooks_.push_back(std::move(books));
}

void TLibrary::recycleBook(TBook* book) {
  // Emptied when made again: a start-up recycles thousands of records read
  // on another thread, and most are never made again.
  spareBooks_.push_back(book);
}

TCategory* FindCategory(const TLibrary& library, const std::string& name) {
  for (TCategory* c : library.categories()) {
    if (c->Name == name) return c;
  }
  return nullptr;
}

TCategory* FindOrAddCategory(TLibrary& library, const std::string& name, bool* created) {
  TCategory* c = FindCategory(library, name);
  // Written in both cases, so a caller need not set the flag beforehand.
  if (created) *created = c == nullptr;
  return c ? c : library.appendCategory(name);
}

TBook* FindBook(const TCategory& category, const std::string& fileName) {
  for (TBook* b : category.books()) {
    if (b->FileName == fileName) return b;
  }
  return nullptr;
}

TBook* ExtractBook(TCategory& category, const std::string& fileName) {
  TBook* b = FindBook(category, fileName);
  // The record stays in the library's pool, so the returned pointer can be put into another
  // category.
  if (b) category.remove(b);
  return b;
}

void AddBook(TCategory& category, TBook* book) {
  // Does not look for duplicates; a caller that wants a file listed once has to search first, as
  // AddOneFile does.
  category.append(book);
}
void InsertBook(TCategory& category, TBook* book) {
  category.insertFront(book);
}
void RemoveBook(TCategory& category, const TBook* book) {
  category.remove(book);
}

std::int32_t FileLength32(const std::string& path) {
  // A pipe or a device has no length, and opening a pipe would block. The
  // length is found by a seek on the descriptor: a stream's seek to the end
  // reads the last block.
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return -1;
  const off_t size = ::lseek(fileno(f), 0, SEEK_END);
  std::fclose(f);
  if (size < 0) return -1;
  // The comparison is made in 64 bits before narrowing, so a 3,000,000,000-byte file gives
  // 2147483647 and not a negative size.
  return static_cast<std::int32_t>(
      std::min<long long>(size, std::numeric_limits<std::int32_t>::max()));
}

std::string CreatedComment(const MessageCatalogue& messages, const DateTime& when) {
  std::string s = messages.Text(Msg::Created);
  AppendDateTime(s, when);
  return s;
}

TBook* NewBook(TLibrary& library, const std::string& fileName, std::int32_t speed,
               const MessageCatalogue& messages, const DateTime& now) {
  TBook* b = library.makeBook();
  b->FileName = fileName;
  b->Title = WithoutExtension(FileNamePart(fileName));
  // A book is listed by its author and title when it names them.
  if (books::SniffBook(fileName) != books::BookKind::kNone) {
    const books::BookResult info = books::ReadBook(fileName, true);
    if (info.book && !books::BookDisplayTitle(*info.book).empty()) {
      b->Title = books::BookDisplayTitle(*info.book);
    }
  }
  b->LastOpened = now;
  b->Comment = CreatedComment(messages, now);
  b->Size = FileLength32(fileName);
  b->Position = 0;
  b->ReadTime = 0;
  b->Read = 0;
  b->Coding.clear();
  b->Speed = speed;
  return b;
}

}  // namespace orv
