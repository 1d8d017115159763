// Opening a text: every check that belongs to it, the session reopened on the
// file, the history's step with the table and the speed it restores, and the
// file's name shown.
#include <filesystem>
#include <limits>

#include "app/reader_core.h"
#include "common/user_interface.h"

namespace orv {

bool ReaderCore::OpenText(const std::string& path) {
  if (path.empty()) return false;
  // A folder, a pipe or a device is no text: nothing happens, as for a missing file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                         "The file is too large to read: positions end at 2 GB.\n" + path);
    return false;
  }
  if (!session_->OpenText(path)) return false;
  applyHistory(path);
  session_->ShowOpenedText();
  return true;
}

void ReaderCore::applyHistory(const std::string& path) {
  TBook* book = history_->FindRecord(path);
  if (book && settings_.UseHistory) {
    // The bar holds the position within the file, so a record of a file that
    // has become shorter puts the reader at its end.
    session_->SetPositionBar(book->Position);
    session_->setReadingTime(book->ReadTime);
    SetSpeedScroll(book->Speed);
    tables_->SelectTableByName(book->Coding);
    if (!settings_.DontCorrect && settings_.DetectTable) DetectFileTable(path);
    // A byte-order mark says what the text is, whatever the switches say.
    tables_->FollowByteOrderMark(path);
    history_->Resume(book, clock());
    setStatus(messages_.Text(Msg::FileLoadedHistory));
    session_->UpdateTimerTick();
    return;
  }
  if (settings_.DetectTable) DetectFileTable(path);
  tables_->FollowByteOrderMark(path);
  history_->AddRecord(path, CurrentTableName(), settings_.SpeedMultiplier, clock());
  if (!book) resumeFromSyncedFiles(path);
}

void ReaderCore::DetectFileTable(const std::string& path) {
  const std::string remembered = session_->labels().StatusLabel;
  setStatus(messages_.Text(Msg::DetectingTable));
  tables_->DetectFileTable(path);
  setStatus(remembered);
}

bool ReaderCore::OpenHistoryEntry(std::size_t menuIndex) {
  if (!history_->IsHistoryEntry(menuIndex)) return false;
  Pause();
  const std::optional<std::string> file = history_->ChooseEntry(menuIndex);
  if (!file) return false;
  OpenText(*file);
  return true;
}

}  // namespace orv
