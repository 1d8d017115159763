// The reading log's part of the reading commands: a session begins with a
// Start and is written when the Pause, the end of the text, another text or
// the exit stops it. A log that cannot be written costs that row, or the log
// for the run, and one box; never the reading.
#include <ctime>
#include <filesystem>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "stats/reading_figures.h"
#include "stats/sqlite_reading_log.h"

namespace orv {

void ReaderCore::UseReadingLog(std::string path) {
  if (readingLogOpening_.valid()) readingLogOpening_.wait();
  readingLogOpening_ = {};
  readingLogPath_ = std::move(path);
  readingLog_.reset();
  readingLogTried_ = false;
}

void ReaderCore::UseReadingLog(std::unique_ptr<ReadingLog> log) {
  if (readingLogOpening_.valid()) readingLogOpening_.wait();
  readingLogOpening_ = {};
  readingLog_ = std::move(log);
  readingLogTried_ = true;
}

ReadingLog* ReaderCore::readingLog() {
  // With the log off, none is made for a look at the statistics.
  std::error_code ec;
  if (!readingLogTried_ && !settings_.ReadingLog && !std::filesystem::exists(readingLogPath_, ec)) {
    return nullptr;
  }
  if (!readingLogTried_ && !readingLogPath_.empty()) {
    startOpeningReadingLog();
    readingLogTried_ = true;
    auto [log, outcome] = readingLogOpening_.get();
    readingLog_ = std::move(log);
    if (!outcome.ok()) tellLogTrouble(outcome, true);
  }
  return readingLog_.get();
}

void ReaderCore::startOpeningReadingLog() {
  if (readingLogTried_ || readingLogOpening_.valid() || readingLogPath_.empty()) return;
  readingLogOpening_ = std::async(std::launch::async, [path = readingLogPath_] {
    SqliteReadingLog::Opened opened = SqliteReadingLog::Open(path);
    return std::pair<std::unique_ptr<ReadingLog>, ReadingLog::Outcome>(std::move(opened.log),
                                                                       opened.outcome);
  });
}

void ReaderCore::tellLogTrouble(const ReadingLog::Outcome& outcome, bool opening) {
  if (readingLogTold_ || outcome.ok()) return;
  readingLogTold_ = true;
  const std::string& caption = messages_.Text(Msg::OVWarning);
  if (opening && outcome.status == ReadingLog::Status::kCorrupt && readingLog_) {
    // The damaged file was set aside (the detail names the copy) and a new
    // log started.
    dialogs_.ShowMessage(caption, messages_.Text(Msg::ReadingLogDamaged) + outcome.detail);
    return;
  }
  // Not opened, the log is off for the run; a row that could not be written
  // costs that row and the log goes on.
  const Msg key = !opening                                        ? Msg::ReadingLogRowDropped
                  : outcome.status == ReadingLog::Status::kLocked ? Msg::ReadingLogLocked
                  : outcome.status == ReadingLog::Status::kNewer  ? Msg::ReadingLogNewer
                                                                  : Msg::ReadingLogReadOnly;
  dialogs_.ShowMessage(caption,
                       messages_.Text(key) + readingLogPath_ + " (" + outcome.detail + ")");
}

void ReaderCore::beginLogSession() {
  if (settings_.ReadingLog) startOpeningReadingLog();
  logSession_.open = true;
  logSession_.path = session_->fileName();
  logSession_.started = logClock ? logClock() : static_cast<std::int64_t>(std::time(nullptr));
  logSession_.day = LocalDay(logSession_.started);
  logSession_.seconds = 0;
  logSession_.position = session_->position();
  logSession_.words = session_->wordCount();
}

void ReaderCore::endLogSession(bool finished) {
  if (!logSession_.open) return;
  logSession_.open = false;
  if (!settings_.ReadingLog || logSession_.seconds < kMinLoggedSeconds) return;
  ReadingLog* log = readingLog();
  if (!log) return;
  LoggedSession row;
  row.path = logSession_.path;
  const TBook* book = CurrentBook();
  row.title = book && book->FileName == row.path ? book->Title : std::string();
  row.started = logSession_.started;
  row.day = logSession_.day;
  row.seconds = logSession_.seconds;
  row.words = std::max<std::int64_t>(0, session_->wordCount() - logSession_.words);
  row.size = session_->fileSize();
  row.position = finished ? row.size : session_->position();
  row.chars = std::max<std::int64_t>(0, row.position - logSession_.position);
  row.speed = settings_.SpeedMultiplier;
  row.finished = finished;
  const ReadingLog::Outcome written = log->Append(row);
  if (!written.ok()) tellLogTrouble(written, false);
}

}  // namespace orv
