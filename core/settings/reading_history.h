#pragma once
// The reading history: one TBook per opened file in the library's category 0,
// the most recent first. Opening a text either resumes from the file's record
// (UseHistory on) or makes a new record; the reading loop keeps the record of
// the open text (CurrentBook) up to date. The file menu's history entries are
// kept here as a model the window shows: "Open file", separators and one
// radio-style entry per record, with at most one ticked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/date_time.h"

namespace orv {

class MessageCatalogue;
class ReadingSession;
struct TBook;
class TLibrary;
struct ReaderSettings;

// What the history needs from the rest of the program.
class HistoryHost {
 public:
  virtual ~HistoryHost() = default;
  virtual void SelectTableByName(const std::string& /*name*/) {}
  virtual void DetectFileTable(const std::string& /*path*/) {}
  virtual std::string CurrentTableName() { return {}; }
  // The speed scroll bar: moving it sets SpeedMultiplier.
  virtual void SetSpeedScroll(std::int32_t position) = 0;
  virtual std::int32_t SpeedScrollPosition() = 0;
  virtual void HistoryViewChanged(unsigned /*what*/) {}
  virtual DateTime Now() { return NowLocal(); }
};

struct FileMenuItem {
  enum Kind { kOpenFile, kSeparator, kHistoryEntry } kind = kHistoryEntry;
  std::string caption;
  bool checked = false;
};

class ReadingHistory {
 public:
  ReadingHistory(TLibrary& library, ReaderSettings& settings, ReadingSession& session,
                 const MessageCatalogue& messages, HistoryHost& host);

  // The record of the open text, or null. It stays valid however the lists
  // change, because the library never frees a record.
  TBook* CurrentBook() const { return currentBook_; }
  void SetCurrentBook(TBook* book) { currentBook_ = book; }

  // The history step of opening a text: resume or a new record.
  void ApplyHistory(const std::string& path);
  // Position, reading time, speed and table into CurrentBook.
  void UpdateCurrentBook();
  // UpdateCurrentBook and LastOpened := now (the pause command).
  void PauseCurrentBook();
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
  // The click on the history entry at this menu index: pause, tick it, open
  // the first record whose Title equals its caption. False when none matches.
  bool OpenHistoryEntry(std::size_t menuIndex);

  // The file to open at start-up, or empty: LastFile when LoadLast is on, or
  // the last history record's file when LastFile is empty.
  std::string StartupFile() const;

  // Empties the history and forgets CurrentBook; records other categories
  // hold stay there ("Load settings ...").
  void Clear();

 private:
  void tick(std::size_t menuIndex);
  void insertEntry(std::size_t at, std::string caption, bool checked);
  void changed(unsigned what) { host_.HistoryViewChanged(what); }

  TLibrary& library_;
  ReaderSettings& settings_;
  ReadingSession& session_;
  const MessageCatalogue& messages_;
  HistoryHost& host_;
  TBook* currentBook_ = nullptr;
  std::vector<FileMenuItem> fileMenu_;
};

}  // namespace orv
