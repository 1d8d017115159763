#pragma once
// The library: book records sorted into named categories. Category 0 is the
// reading history ("History"); the same record may stand in the history and in
// other categories at once, and then it is one object, so reading progress
// shows everywhere it is listed.
//
// The library owns every record and every category it ever made, in pools that
// only grow while the program runs. Lists hold plain pointers into the pools,
// so taking a record or a category out of a list never destroys it: a pointer
// held as CurrentBook or as the selected book stays valid until the library
// goes away.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/file_names.h"

namespace orv {

class MessageCatalogue;

struct TBook {
  std::string FileName;
  std::string Title;
  std::string Comment;
  std::int32_t Size = 0;      // bytes when the record was made; -1 when unreadable then
  std::int32_t Position = 0;  // reading position in bytes
  std::int32_t Speed = 0;     // SpeedMultiplier saved with the book
  std::int32_t ReadTime = 0;  // seconds
  std::int32_t Read = 0;      // 1 once the end was reached
  std::string Coding;         // name of the character table last used
  DateTime LastOpened;
};

class TCategory {
 public:
  explicit TCategory(std::string name) : Name(std::move(name)) {}

  std::string Name;

  std::size_t count() const { return books_.size(); }
  bool empty() const { return books_.empty(); }
  TBook* at(std::size_t i) const { return books_[i]; }
  const std::vector<TBook*>& books() const { return books_; }

  void append(TBook* book) { books_.push_back(book); }
  void append(std::vector<TBook*>&& books) {
    if (books_.empty()) {
      books_ = std::move(books);
    } else {
      books_.insert(books_.end(), books.begin(), books.end());
    }
  }
  void insertFront(TBook* book) { books_.insert(books_.begin(), book); }
  void insertAt(std::size_t i, TBook* book);
  // Takes the first occurrence of this very record out; false when absent.
  bool remove(const TBook* book);
  void removeAt(std::size_t i);
  void clear() { books_.clear(); }

 private:
  std::vector<TBook*> books_;
};

class TLibrary {
 public:
  static constexpr const char* kHistoryName = "History";

  TLibrary() = default;
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  std::size_t count() const { return categories_.size(); }
  TCategory* at(std::size_t i) const { return categories_[i]; }
  const std::vector<TCategory*>& categories() const { return categories_; }
  // The index of the category, or -1.
  int indexOf(const TCategory* category) const;
  // Drops the category at the index from the list; the category itself lives
  // on. Index 0, the history, is never dropped.
  void removeAt(std::size_t i);

  // A new category, appended at the end.
  TCategory* appendCategory(std::string name);
  // A new record with NewBook's empty shape, owned by the library and in no list.
  TBook* makeBook();
  // Gives back a record of the library's (made by makeBook or adopted) that
  // was never put in a list nor handed out (a settings line merged into
  // another record): the next makeBook returns it, emptied.
  void recycleBook(TBook* book);
  // Takes records made elsewhere (a settings file's, read ahead) into the
  // library's keeping; they stay where they are.
  void adoptBooks(std::unique_ptr<std::deque<TBook>> books);

  // Category 0, made at start-up before anything else; null before that.
  TCategory* history() const { return categories_.empty() ? nullptr : categories_[0]; }

 private:
  std::deque<TBook> bookPool_;
  std::vector<std::unique_ptr<std::deque<TBook>>> adoptedBooks_;
  std::vector<TBook*> spareBooks_;
  std::deque<TCategory> categoryPool_;
  std::vector<TCategory*> categories_;
};

// The first category with exactly this name, or null.
TCategory* FindCategory(const TLibrary& library, const std::string& name);
// FindCategory, or a new empty category with that name at the end.
TCategory* FindOrAddCategory(TLibrary& library, const std::string& name, bool* created = nullptr);
// The first book of the category with exactly this file name, or null.
TBook* FindBook(const TCategory& category, const std::string& fileName);
// FindBook, and that record's first occurrence taken out of the category.
TBook* ExtractBook(TCategory& category, const std::string& fileName);
void AddBook(TCategory& category, TBook* book);
void InsertBook(TCategory& category, TBook* book);
void RemoveBook(TCategory& category, const TBook* book);

// Fills a new library record for a file: the title is the file name without
// its folder and without its last extension, the comment "Created: " and the
// date, the size the file's length (-1 when it cannot be opened). The record
// is put in no list.
TBook* NewBook(TLibrary& library, const std::string& fileName, std::int32_t speed,
               const MessageCatalogue& messages, const DateTime& now);

// The file's length in bytes, found by opening it for reading; -1 when it
// cannot be opened or is no regular file. Lengths beyond 32 bits are held at the largest value.
std::int32_t FileLength32(const std::string& path);
// The comment of a new record: "Created: " and the date as text.
std::string CreatedComment(const MessageCatalogue& messages, const DateTime& when);

// What travels with a drag between the file list, the book list and the
// category list: the library index of the category whose books are dragged
// (-1 for files from the file browser) and the file names.
struct TDragFile {
  static constexpr const char* kClassName = "TDragFile";
  std::int32_t SourceCategory = -1;
  std::vector<std::string> Files;
};

}  // namespace orv
