#pragma once
// The reading history: one TBook per opened file in the library's category 0,
// the most recent first, and the record of the open text (CurrentBook), which
// the reading keeps up to date. Opening a text resumes from the file's record
// or makes a new one; the order of that step among the others (the position,
// the speed, the table, detection) is the core's (app/reader_core.h), which
// calls the operations here. The file menu's history entries are kept here as
// a model the window shows: "Open file", separators and one radio-style entry
// per record, with at most one ticked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"

namespace orv {

class MessageCatalogue;
class ViewNotifier;
struct TBook;
class TLibrary;
struct ReaderSettings;

// What the record of the open text keeps up with.
struct ReadingProgress {
  std::int64_t position = 0;  // the position bar; a record holds at most 32 bits
  std::int32_t readTime = 0;
  std::int32_t speed = 0;  // the speed bar
  std::string coding;      // the current table's name
};

struct FileMenuItem {
  enum Kind { kOpenFile, kSeparator, kHistoryEntry } kind = kHistoryEntry;
  std::string caption;
  bool checked = false;
};

class ReadingHistory {
 public:
  ReadingHistory(TLibrary& library, const ReaderSettings& settings,
                 const MessageCatalogue& messages, ViewNotifier& views);

  // The record of the open text, or null. It stays valid however the lists
  // change, because the library never frees a record.
  TBook* CurrentBook() const { return currentBook_; }
  void SetCurrentBook(TBook* book) { currentBook_ = book; }

  // The record opening the file resumes from: the file's last record in list
  // order, or null.
  TBook* FindRecord(const std::string& path) const;
  // The record becomes the current one and moves to the front (its first
  // occurrence leaves), and its menu entry is ticked; opened now.
  void Resume(TBook* book, const DateTime& now);
  // A new record for the file at the front, current, with a ticked entry.
  void AddRecord(const std::string& path, const std::string& coding, std::int32_t speed,
                 const DateTime& now);

  // Position, reading time, speed and table into CurrentBook.
  void UpdateCurrentBook(const ReadingProgress& progress);
  // UpdateCurrentBook and LastOpened := now (the pause command).
  void PauseCurrentBook(const ReadingProgress& progress, const DateTime& now);
  // The end of the text: position 0, reading time 0, read.
  void CurrentBookReadToEnd();
  void ClearCurrentBookReadTime();

  // The file menu, top to bottom: "Open file" and the menu's own separator
  // until BuildFileMenu runs.
  const std::vector<FileMenuItem>& FileMenu() const { return fileMenu_; }
  // At start-up, after the settings are read: an entry per record, each put at
  // position 1 (so the last record ends on top), ticked when its file is
  // LastFile; then a separator at position 1.
  void BuildFileMenu();
  // Takes every history entry out of the file menu ("Load settings ...").
  void ClearFileMenu();
  // The file menu as it stands before BuildFileMenu: "Open file" and the
  // menu's own separator ("Load settings ..." builds it again from there).
  void ResetFileMenu();
  bool IsHistoryEntry(std::size_t menuIndex) const;
  // The click on the history entry at this menu index (after the reading has
  // paused): tick it, and the file of the first record whose Title equals its
  // caption; nothing when none matches.
  std::optional<std::string> ChooseEntry(std::size_t menuIndex);

  // The file to open at start-up, or empty: LastFile when LoadLast is on, or
  // the last history record's file when LastFile is empty.
  std::string StartupFile() const;

  // Empties the history and forgets CurrentBook; records other categories
  // hold stay there ("Load settings ...").
  void Clear();

 private:
  void tick(std::size_t menuIndex);
  void insertEntry(std::size_t at, std::string caption, bool checked);
  void changed(unsigned what);

  TLibrary& library_;
  const ReaderSettings& settings_;
  const MessageCatalogue& messages_;
  ViewNotifier& views_;
  TBook* currentBook_ = nullptr;
  std::vector<FileMenuItem> fileMenu_;
};

}  // namespace orv
