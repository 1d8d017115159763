// Opening a text: every check that belongs to it, the session reopened on the
// file, the history's step with the table and the speed it restores, and the
// file's name shown.
#include <filesystem>
#include <limits>

#include "app/reader_core.h"
#include "books/book_reader.h"
#include "common/reader_settings.h"
#include "common/text_sample.h"
#include "common/user_interface.h"
#include "settings/reading_history.h"
#include "tables/detection.h"
#include "tables/table_registry.h"
#include "tables/unicode_detection.h"

namespace orv {

bool ReaderCore::OpenText(const std::string& path, const TextSample* sample) {
  BuildStartupFileMenu();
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
  // Another text ends the session of the one read until now.
  endLogSession(false);
  // A book is told by its content, whatever its name; a sample read before
  // tells most texts without another look at the file.
  if ((!sample || books::MayBeBook(sample->bytes)) &&
      books::SniffBook(path) != books::BookKind::kNone) {
    return openBook(path);
  }
  book_.reset();
  if (!session_->OpenText(path)) return false;
  startupText_.reset();
  applyHistory(path, sample);
  session_->ShowOpenedText();
  if (session_->running()) beginLogSession();
  return true;
}

void ReaderCore::applyHistory(const std::string& path, const TextSample* sample) {
  TBook* book = history_->FindRecord(path);
  if (book && settings_.UseHistory) {
    // The bar holds the position within the file, so a record of a file that
    // has become shorter puts the reader at its end.
    session_->SetPositionBar(book->Position);
    session_->setReadingTime(book->ReadTime);
    SetSpeedScroll(book->Speed);
    tables_->SelectTableByName(book->Coding);
    // A book's declared encoding says what its text is, whatever the switches
    // say, and so does a byte-order mark.
    if (!followBookEncoding()) {
      if (!settings_.DontCorrect && settings_.DetectTable) DetectFileTable(path, sample);
      tables_->FollowByteOrderMark(path, sample);
    }
    history_->Resume(book, clock());
    setStatus(messages_.Text(Msg::FileLoadedHistory));
    session_->UpdateTimerTick();
    return;
  }
  if (!followBookEncoding()) {
    if (settings_.DetectTable) DetectFileTable(path, sample);
    tables_->FollowByteOrderMark(path, sample);
  }
  history_->AddRecord(path, CurrentTableName(), settings_.SpeedMultiplier, clock());
  if (!book) resumeFromSyncedFiles(path);
}

void ReaderCore::DetectFileTable(const std::string& path, const TextSample* sample) {
  const std::string remembered = session_->labels().StatusLabel;
  setStatus(messages_.Text(Msg::DetectingTable));
  // A book's table is the one of its text, not of its zip or XML file.
  if (book_ && session_->bookOpen() && path == book_->path) {
    if (book_->textFile.empty()) {
      tables_->DetectTextTable(*book_->book.text);
    } else {
      tables_->DetectFileTable(book_->textFile);
    }
  } else {
    tables_->DetectFileTable(path, sample);
  }
  setStatus(remembered);
}

TextSampleSize ReaderCore::OpeningSample() const {
  // The detection's characters, and the bytes the UTF-8 test looks at.
  const std::size_t chars =
      settings_.DetectTable
          ? static_cast<std::size_t>(DetectionSampleSize(settings_.DetectionExactness))
          : 0;
  return {chars, kUnicodeSampleSize + 1};
}

bool ReaderCore::OpenStartupText(const TextSample* sample) {
  if (!startupText_) return false;
  const std::string path = std::move(*startupText_);
  startupText_.reset();
  return OpenText(path, sample);
}

void ReaderCore::StartupTextUnanswered() {
  if (!startupText_) return;
  setStatus("Not opened: " + *startupText_ + " does not answer");
}

bool ReaderCore::OpenHistoryEntry(std::size_t menuIndex) {
  BuildStartupFileMenu();
  if (!history_->IsHistoryEntry(menuIndex)) return false;
  Pause();
  const std::optional<std::string> file = history_->ChooseEntry(menuIndex);
  if (!file) return false;
  OpenText(*file);
  return true;
}

bool ReaderCore::OpenChosenFile(const std::string& path) {
  if (session_->running()) Pause();
  return OpenText(path);
}

}  // namespace orv
