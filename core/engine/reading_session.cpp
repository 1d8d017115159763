#include "engine/reading_session.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "common/user_interface.h"
#include "engine/reading_arithmetic.h"
#include "engine/word_timing.h"
#include "localization/message_catalogue.h"
#include "settings/reader_settings.h"

namespace orv {

namespace {

void trimTrailingBlanks(std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == '\n' || s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  s.resize(n);
}

}  // namespace

ReadingSession::ReadingSession(ReaderSettings& settings, DelimiterList& delimiters,
                               RuleList& rules, MessageCatalogue& messages, UserDialogs& dialogs,
                               ReadingHost* host)
    : settings_(settings),
      delimiters_(delimiters),
      rules_(rules),
      messages_(messages),
      dialogs_(dialogs),
      host_(host ? host : &noHost_),
      text_(&dialogs) {
  // The display texts never outgrow a word buffer, so after this the loop
  // does not allocate.
  before_.reserve(WordScanner::kWordBufferSize);
  main_.reserve(WordScanner::kWordBufferSize);
  after_.reserve(WordScanner::kWordBufferSize);
}

bool ReadingSession::Start() {
  if (running_) return false;
  host_->HideOptionsWindow();
  if (fileName_.empty()) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVMessage), messages_.Text(Msg::SpecifyFile));
    return false;
  }
  if (!text_.is_open()) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpenFile));
    return false;
  }
  host_->HideLibraryPanel();
  host_->StartReadingExtras();

  running_ = true;
  textOpened_ = true;
  statisticTimer_ = true;
  labels_.StatusLabel = messages_.Text(Msg::ReadingFile);
  wordCount_ = 0;
  host_->SetSlowDownTimer(settings_.SlowDown);

  before_.clear();
  main_.clear();
  after_.clear();
  scanner_.Reset();
  wordPending_ = false;
  wordShowing_ = false;
  labels_.MainWord.clear();
  labels_.MainWordCharset = settings_.Charset;
  changed(kViewWords | kViewStatus | kViewTimers | kViewCharset);
  return true;
}

void ReadingSession::countShownWord() {
  if (!wordShowing_) return;
  wordShowing_ = false;
  ++wordCount_;
}

ReadingSession::Step ReadingSession::Advance() {
  countShownWord();
  if (!running_) return {};
  const ScannerOptions options = WordScanner::OptionsFrom(settings_, rules_, screenWidth_);
  const auto outcome = scanner_.Run(text_, options, delimiters_, settings_.ExclusionTags, shared_,
                                    kSliceBudget);
  position_ = text_.count();
  switch (outcome) {
    case WordScanner::Outcome::kWord:
      wordPending_ = true;
      return {Step::kWord, scanner_.extraWaitMs()};
    case WordScanner::Outcome::kBudget:
      return {Step::kContinue, 0};
    case WordScanner::Outcome::kEnd:
      break;
  }
  endOfText();
  return {Step::kEnd, 0};
}

std::int64_t ReadingSession::Display() {
  if (!wordPending_) return 0;
  wordPending_ = false;
  // before <- main <- after <- the new word, without copying more than the word.
  before_.swap(main_);
  main_.swap(after_);
  after_.assign(scanner_.word());
  trimTrailingBlanks(before_);
  trimTrailingBlanks(main_);
  trimTrailingBlanks(after_);
  if (!main_.empty()) labels_.MainWord = main_;
  if (!before_.empty()) labels_.WordBefore = before_;
  if (!after_.empty()) labels_.WordAfter = after_;
  // Built in place: the label keeps its capacity, so showing a word allocates nothing.
  char digits[24];
  const auto pct = std::to_chars(digits, digits + sizeof digits,
                                 ProgressPercent(position_, fileSize_));
  std::string& hint = labels_.HintLabel;
  hint.assign(messages_.Text(Msg::ReadingFile));
  hint.append(" [");
  hint.append(digits, pct.ptr);
  hint.append("%]");
  changed(kViewWords | kViewHint);

  WordTimingInputs in = TimingInputsFrom(settings_);
  in.wordLength = static_cast<std::int32_t>(main_.size());
  in.delimiterDelay = shared_.currentDelimiterDelay;
  in.slowDownCounter = slowDownCounter_;
  in.pause = shared_.pause;
  wordShowing_ = true;
  return WordWaitMs(in);
}

void ReadingSession::Pause() {
  countShownWord();
  host_->HideOptionsWindow();
  host_->PauseCurrentBook();
  host_->SetSlowDownTimer(false);
  if (running_) {
    labels_.StatusLabel = messages_.Text(Msg::Paused);
    changed(kViewStatus);
  }
  running_ = false;
  wordPending_ = false;
  statisticTimer_ = false;
  changed(kViewTimers);
  host_->WriteSettingsFile();
}

void ReadingSession::endOfText() {
  const std::string lastAfter = labels_.WordAfter;
  const std::int32_t readingTime = readingTime_;
  // The loop is over: the session is idle again, with the text at its start.
  running_ = false;
  wordPending_ = false;
  OpenText(fileName_);
  SetPositionBar(0);
  host_->CurrentBookReadToEnd();
  labels_.StatusLabel = messages_.Text(Msg::EndOfFileReached);
  if (settings_.PrevNext) {
    labels_.MainWord = lastAfter;
    labels_.WordAfter = messages_.Text(Msg::EndOfFile);
  } else {
    labels_.MainWord = messages_.Text(Msg::EndOfFile);
  }
  statisticTimer_ = false;
  changed(kViewWords | kViewStatus | kViewTimers);
  if (settings_.ShowStatistics) {
    dialogs_.ShowMessage(messages_.Text(Msg::Statistics), StatisticsText(readingTime));
  }
  host_->ClearCurrentBookReadTime();
  readingTime_ = 0;
}

std::string ReadingSession::StatisticsText(std::int32_t readingTime) const {
  StatisticsFigures f;
  f.fileName = FileNameOnly(fileName_);
  f.tableName = host_->CurrentTableName();
  f.fileSize = fileSize_;
  f.wordCount = wordCount_;
  f.readingTime = readingTime;
  return orv::StatisticsText(f, messages_);
}

bool ReadingSession::OpenText(const std::string& fileName) {
  std::error_code ec;
  // A folder is no file: opening one does nothing, as for a missing file.
  if (fileName.empty() || !std::filesystem::exists(fileName, ec) ||
      std::filesystem::is_directory(fileName, ec)) {
    return false;
  }
  fileName_ = fileName;
  const auto size = std::filesystem::file_size(fileName, ec);
  fileSize_ = ec ? 0 : static_cast<std::int64_t>(size);

  textOpened_ = true;
  text_.close();
  text_.open(fileName, settings_.CacheBufferSize);

  SetPositionBarMax(fileSize_);
  SetPositionBar(0);

  labels_.MainWordCharset = 1;
  labels_.FileLabel = FileNameOnly(fileName);
  labels_.FileLabelHint = fileName;
  position_ = 0;
  readingTime_ = 0;
  labels_.StatusLabel = messages_.Text(Msg::FileLoaded);
  changed(kViewFile | kViewStatus | kViewCharset);

  host_->ApplyHistory(fileName);

  setTimeLabel(RemainingSeconds(fileSize_, position_, readingTime_));
  labels_.MainWord = FileNameOnly(fileName);
  labels_.WordBefore = kNoWord;
  labels_.WordAfter = kNoWord;
  changed(kViewWords | kViewInfo);
  return true;
}

void ReadingSession::setTimeLabel(std::int64_t seconds) {
  labels_.TimeLabel = std::to_string(seconds) + messages_.Text(Msg::SecondsLeft);
}

void ReadingSession::SetPositionBarMax(std::int64_t maximum) {
  barMax_ = maximum < 0 ? 0 : maximum;
  changed(kViewPositionBar);
  // Like a scroll bar, a position beyond the new maximum moves to it.
  if (barPosition_ > barMax_) SetPositionBar(barMax_);
}

void ReadingSession::SetPositionBar(std::int64_t position) {
  if (position < 0) position = 0;
  if (position > barMax_) position = barMax_;
  if (position == barPosition_) return;  // a bar only reports real moves
  barPosition_ = position;
  changed(kViewPositionBar);
  positionBarChange();
}

void ReadingSession::positionBarChange() {
  if (!scrollSeek_) return;
  if (!textOpened_) {
    barPosition_ = 0;
    changed(kViewPositionBar);
  }
  text_.seekg(barPosition_);
  position_ = barPosition_;
}

void ReadingSession::UpdateTimerTick() {
  std::int64_t chars = position_ - previousPosition_;
  if (chars < 0) chars = 0;
  std::int64_t words = (static_cast<std::int64_t>(wordCount_) - previousWordCount_) * 60;
  if (words < 0) words = 0;
  if (settings_.SpeedUnit == 1) {
    labels_.SpeedLabel = std::to_string(chars) + messages_.Text(Msg::CharSec);
  } else if (settings_.SpeedUnit == 0) {
    labels_.SpeedLabel = std::to_string(words) + messages_.Text(Msg::WordMin);
  }
  previousPosition_ = position_;
  previousWordCount_ = wordCount_;
  labels_.ProgressLabel = std::to_string(ProgressPercent(position_, fileSize_)) + " %";
  labels_.TotalLabel = std::to_string(position_) + messages_.Text(Msg::BytesRead);
  changed(kViewInfo);
  scrollSeek_ = false;
  SetPositionBar(position_);
  scrollSeek_ = true;
}

void ReadingSession::StatisticTimerTick() {
  ++readingTime_;
  if (running_) {
    std::int64_t left = RemainingSeconds(fileSize_, position_, readingTime_);
    if (left < 0) left = 0;
    setTimeLabel(left);
    changed(kViewInfo);
  }
  host_->UpdateCurrentBook();
  ++tickCounter_;
  if (settings_.AutoSave && settings_.AutoSavePeriod > 0 &&
      tickCounter_ % settings_.AutoSavePeriod == 0) {
    host_->WriteSettingsFile();
  }
}

}  // namespace orv
