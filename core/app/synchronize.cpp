// Keeping the reading history in step with other settings files: the list,
// the merge with its one box, and a book opened first here that another
// machine has read.
#include <unordered_set>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "settings/history_sync.h"
#include "settings/reading_history.h"
#include "tables/table_registry.h"

namespace orv {

// Keeps reading records in step with the other settings files the user lists. The list is held in
// otherSections_: an edit reads it into a copy, changes that and stores it back, then tells the
// views. A merge gives the whole library and the list to SynchronizeHistory, while a single opened
// book takes its record through FindSyncedRecord. Both paths end in resume, which carries a
// record's values into the session, the speed and the table.
std::vector<std::string> ReaderCore::SyncFiles() const {
  return SyncFilesIn(otherSections_);
}

bool ReaderCore::AddSyncFile(const std::string& path) {
  // Refused before the list is read, so a false return leaves it unchanged. Duplicates are not
  // checked here; a merge can report them as kListedTwice.
  if (path.find_first_of("\r\n") != std::string::npos) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::SyncLineBreak) + path);
    return false;
  }
  std::vector<std::string> files = SyncFiles();
  files.push_back(path);
  SetSyncFilesIn(otherSections_, files);
  views_.Changed(kViewOptionControls);
  return true;
}

void ReaderCore::RemoveSyncFile(std::size_t index) {
  std::vector<std::string> files = SyncFiles();
  // An index past the end, which is any index on an empty list, changes nothing and tells no view.
  if (index >= files.size()) return;
  files.erase(files.begin() + static_cast<std::ptrdiff_t>(index));
  SetSyncFilesIn(otherSections_, files);
  views_.Changed(kViewOptionControls);
}

namespace {

std::string skipReason(const MessageCatalogue& m, const HistorySyncResult::Skipped& s) {
  switch (s.why) {
    case SyncSkip::kCannotOpen:
      return m.Text(Msg::SyncCannotOpen);
    case SyncSkip::kNotAFile:
      return m.Text(Msg::SyncNotAFile);
    case SyncSkip::kOwnFile:
      return m.Text(Msg::SyncOwnFile);
    case SyncSkip::kListedTwice:
      return m.Text(Msg::SyncListedTwice);
    case SyncSkip::kInUse:
      return m.Text(Msg::SyncInUse);
    case SyncSkip::kUnmatched:
      return m.Text(Msg::SyncUnmatched);
    case SyncSkip::kNotWritten:
      return m.Text(Msg::SyncNotWritten) + s.reason;
  }
  return {};
}

}  // namespace

HistorySyncResult ReaderCore::Synchronize(bool quiet) {
  return synchronize(quiet, true);
}

// Close passes write as false because it writes the settings file itself right afterwards.
HistorySyncResult ReaderCore::synchronize(bool quiet, bool write) {
  BuildStartupFileMenu();
  // The open text's record holds the reading as it stands.
  if (session_->running()) history_->UpdateCurrentBook(progress());
  HistorySyncInput in;
  in.ownPath = settingsPath();
  in.files = SyncFiles();
  in.dateOrder = dateOrder_;
  // A book can stand in several categories; the set lets its pointer in once, so a book in two of
  // them gives one entry.
  std::unordered_set<TBook*> seen;
  for (const TCategory* c : library_.categories()) {
    for (TBook* b : c->books()) {
      if (seen.insert(b).second) in.own.push_back(b);
    }
  }
  const HistorySyncResult r = SynchronizeHistory(in, *files_);
  if (r.ownChanged) {
    views_.Changed(kViewLibrary | kViewHistoryMenu);
    TBook* current = history_->CurrentBook();
    // A running reading is not moved; only an open text at rest jumps to the merged record.
    if (current && !session_->running() && !session_->fileName().empty() && settings_.UseHistory) {
      resume(*current);
    }
    // WriteSettingsFile tells the user of a failure itself.
    if (write) (void)WriteSettingsFile();
  }
  // Quiet holds the box back only when no file was skipped: with three processed and one skipped
  // it still appears, even at exit.
  if (!quiet || !r.skipped.empty()) {
    std::string text = messages_.Text(Msg::SynchronizationDone) + std::to_string(r.processed) +
                       messages_.Text(Msg::FilesProcessedAnd) + std::to_string(r.updated) +
                       messages_.Text(Msg::FilesUpdated);
    for (const HistorySyncResult::Skipped& s : r.skipped) {
      text += "\n" + s.path + skipReason(messages_, s);
    }
    dialogs_.ShowMessage(messages_.Text(Msg::OVMessage), text);
  }
  return r;
}

void ReaderCore::resumeFromSyncedFiles(const std::string& path) {
  TBook* record = history_->CurrentBook();
  if (!settings_.UseHistory || !record) return;
  const std::vector<std::string> files = SyncFiles();
  if (files.empty()) return;
  // The record's size goes into the search along with the path.
  const std::optional<TBook> found =
      FindSyncedRecord(path, record->Size, files, settingsPath(), dateOrder_);
  if (!found) return;
  record->Position = found->Position;
  record->ReadTime = found->ReadTime;
  record->Speed = found->Speed;
  record->Coding = found->Coding;
  record->Read = found->Read;
  record->LastOpened = found->LastOpened;
  resume(*record);
  setStatus(messages_.Text(Msg::FileLoadedHistory));
}

void ReaderCore::resume(const TBook& book) {
  session_->SetPositionBar(book.Position);
  session_->setReadingTime(book.ReadTime);
  SetSpeedScroll(book.Speed);
  // The table named by the record comes first, so that an encoding declared by the book or its
  // byte-order mark can still replace it.
  tables_->SelectTableByName(book.Coding);
  // A book's declared encoding wins as a byte-order mark does.
  if (!followBookEncoding()) tables_->FollowByteOrderMark(session_->fileName());
  session_->UpdateTimerTick();
  views_.Changed(kViewSpeed);
}

}  // namespace orv
