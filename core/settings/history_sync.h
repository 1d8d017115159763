#pragma once
// Keeping the reading state of the reader's books in step across settings
// files: the program's own and the files a file-sync service brings from the
// reader's other machines, listed in the [SYNCHRONIZATION] section.
//
// A book is the same book in two files when its FileName is equal, or when
// the name part of the path and a known Size (above 0) are equal, since
// machines keep books in different folders; each file keeps its own path.
// For a book that two or more files hold, the record opened last (LastOpened;
// on a tie the one read longest, ReadTime) gives Position, ReadTime, Speed,
// Coding, Read and LastOpened to every record of that book in every file.
// Titles and comments stay as each file has them, a book only one file holds
// stays where it is, and nothing else of a file changes: only the state fields
// of its book lines are rewritten, every other byte stays, and a file whose
// merge changes nothing is not written.
//
// A file is written as the program's own settings file is (replaced whole and
// atomically, links followed, its mode kept, a read-only file left alone).
// Each listed file's lock ("NAME.lock" beside the file it finally names, the
// lock a running program holds on its own settings file) is taken for the
// whole read, merge and write, so two merges of the same files lose nothing; a
// file whose lock stays taken belongs to a running program and is read but not
// written. Conflict copies a sync service leaves beside a listed file
// ("ov.sync-conflict-20261226-101500-ABCDEFG.ini", "ov (conflicted copy
// 2026-12-26).ini") are read as further sources and never written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "library/library.h"

namespace orv {

class FileSystem;

// Why a listed file was not read, or read and not written.
enum class SyncSkip {
  kCannotOpen,  // missing or unreadable
  kNotAFile,    // a folder, a pipe, a device
  kOwnFile,     // the program's own settings file, listed again or through a link
  kListedTwice,
  kInUse,      // its lock is held by a running program: read, not written
  kUnmatched,  // its book lines could not be told apart safely: read, not written
  kNotWritten  // the replace failed (the reason says why): nothing of it changed
};

struct HistorySyncInput {
  // The program's own records, each once; changed in place. Empty for a
  // merge of files alone (the tool).
  std::vector<TBook*> own;
  // The program's settings file, which is never read from disk here.
  std::string ownPath;
  std::vector<std::string> files;
  DateOrder dateOrder = DateOrder::kMonthFirst;
  // How long a lock taken by another merge is waited for.
  int lockWaitMs = 2000;
};

struct HistorySyncResult {
  int processed = 0;  // files merged, the program's own included
  int updated = 0;    // files whose records changed, the program's own included
  bool ownChanged = false;
  struct Skipped {
    std::string path;
    SyncSkip why;
    std::string reason;  // for kNotWritten: what failed
  };
  std::vector<Skipped> skipped;
};

HistorySyncResult SynchronizeHistory(const HistorySyncInput& in, FileSystem& fs);

// The newest record of the book at path (the same FileName, or the same name
// part and size) in the listed files and their conflict copies, the
// program's own file left out; nothing when none holds it.
std::optional<TBook> FindSyncedRecord(const std::string& path, std::int64_t size,
                                      const std::vector<std::string>& files,
                                      const std::string& ownPath, DateOrder order);

// Whether candidate is a conflict copy of the file named listed, as sync
// services name them beside it.
bool IsConflictCopyName(std::string_view listed, std::string_view candidate);

// The [SYNCHRONIZATION] list, one path a line, within the sections the
// settings reader carries over as they stand (LF line ends).
std::vector<std::string> SyncFilesIn(std::string_view otherSections);
// Replaces that list; an empty one leaves no section.
void SetSyncFilesIn(std::string& otherSections, const std::vector<std::string>& files);

}  // namespace orv
