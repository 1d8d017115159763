/*
 * Carries one open text from the scan to the screen. Advance finds the next word and Display turns
 * it into a ring of four slots, where it first stands as the word after and becomes the main word
 * one step later. Captions and progress are only marked there and become strings in materialize.
 * currentStart_ holds the offset of the word on screen; the word and sentence steps and the
 * context on a pause ask probe_ for the words around it, and jumpTo then moves the reading itself.
 */
#include "engine/reading_session.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/file_names.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "engine/reading_arithmetic.h"
#include "engine/word_scanner.h"
#include "engine/word_timing.h"
#include "localization/message_catalogue.h"

namespace orv {

ReadingSession::ReadingSession(const ReaderSettings& settings, const DelimiterList& delimiters,
                               const RuleList& rules, const MessageCatalogue& messages,
                               UserDialogs& dialogs, ViewNotifier& views)
    : settings_(settings),
      delimiters_(delimiters),
      rules_(rules),
      messages_(messages),
      dialogs_(dialogs),
      views_(views),
      text_(&dialogs),
      scanner_(std::make_unique<WordScanner>()),
      probe_(std::make_unique<WordProbe>()) {}

ReadingSession::~ReadingSession() = default;

// Runs before a scan or a probe and hands a changed translation to the scanner and the text reader
// together, so neither goes on with the map before it.
void ReadingSession::followTranslation() {
  if (translation_.revision() != translationSeen_) {
    translationSeen_ = translation_.revision();
    scanner_->setTranslation(translation_.map(), translation_.unicode());
    text_.setUnicode(translation_.unicode());
  }
}

bool ReadingSession::Start() {
  if (running_) return false;
  if (fileName_.empty()) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVMessage), messages_.Text(Msg::SpecifyFile));
    return false;
  }
  if (!text_.is_open()) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpenFile));
    return false;
  }
  running_ = true;
  textOpened_ = true;
  statisticTimer_ = true;
  labels().StatusLabel = messages_.Text(Msg::ReadingFile);
  wordCount_ = 0;

  for (auto& slot : ring_) slot.length = slot.chars = 0;
  scanner_->Reset();
  wordPending_ = false;
  wordShowing_ = false;
  labels().MainWord.clear();
  labels_.MainWordCharset = settings_.Charset;
  nextStart_ = text_.fileOffset();
  foundStart_ = -1;
  hideContext();
  changed(kViewWords | kViewStatus | kViewTimers | kViewCharset);
  return true;
}

// Display raises wordShowing_, and the next Advance, AdvanceUnseen or Pause counts the word here;
// clearing the flag keeps a second Pause from counting it again.
void ReadingSession::countShownWord() {
  if (!wordShowing_) return;
  wordShowing_ = false;
  ++wordCount_;
}

ScannerOptions ReadingSession::scannerOptions() {
  ScannerOptions options = WordScanner::OptionsFrom(settings_, rules_);
  // The characters-per-line limit changes only with the font or the screen.
  if (settings_.FontSize != limitFontSize_ || screenWidth_ != limitScreenWidth_) {
    limitFontSize_ = settings_.FontSize;
    limitScreenWidth_ = screenWidth_;
    charsPerLine_ = WordScanner::CharsPerLine(screenWidth_, limitFontSize_);
  }
  options.charsPerLine = charsPerLine_;
  // A book's text is words only: a '<' in it is a letter, not a tag.
  if (bookOpen_) options.htmlTags = false;
  return options;
}

ReadingSession::Unseen ReadingSession::AdvanceUnseen(std::int64_t maxSteps) {
  Unseen result;
  countShownWord();
  if (!running_) return result;
  followTranslation();
  // Nothing outside can change the options while this runs.
  const ScannerOptions options = scannerOptions();
  WordScanner::Outcome outcome;
  result.steps =
      scanner_->RunWords(text_, options, std::as_const(delimiters_), settings_.ExclusionTags,
                         shared_, kSliceBudget, maxSteps, outcome);
  position_ = text_.count();
  // Only the last word found is left to show. Its own start is not known after a run of several
  // steps, so it gets -1 and cannot serve as the base of a word or sentence step.
  if (result.steps > 0) {
    wordPending_ = true;
    foundStart_ = -1;
    nextStart_ = text_.fileOffset();
  }
  switch (outcome) {
    case WordScanner::Outcome::kWord:
      result.last = Step::kWord;
      return result;
    case WordScanner::Outcome::kBudget:
      result.last = Step::kContinue;
      return result;
    case WordScanner::Outcome::kEnd:
      break;
  }
  endOfRun();
  result.last = Step::kEnd;
  return result;
}

ReadingSession::Step ReadingSession::Advance() {
  countShownWord();
  if (!running_) return {};
  followTranslation();
  const ScannerOptions options = scannerOptions();
  const auto outcome = scanner_->Run(text_, options, std::as_const(delimiters_),
                                     settings_.ExclusionTags, shared_, kSliceBudget);
  position_ = text_.count();
  switch (outcome) {
    case WordScanner::Outcome::kWord:
      wordPending_ = true;
      // A step starts where the one before it ended: with nextStart_ at 120 and the reader at 126
      // after the scan, the word starts at 120. A kBudget outcome leaves nextStart_ alone, so a
      // word found over several slices keeps its start.
      foundStart_ = nextStart_;
      nextStart_ = text_.fileOffset();
      return {Step::kWord, scanner_->extraWaitMs()};
    case WordScanner::Outcome::kBudget:
      return {Step::kContinue, 0};
    case WordScanner::Outcome::kEnd:
      break;
  }
  endOfRun();
  return {Step::kEnd, 0};
}

// Shows the word Advance found and returns its wait in milliseconds; without a new word it returns
// 0 and leaves the ring unturned.
std::int64_t ReadingSession::Display() {
  if (!wordPending_) return 0;
  wordPending_ = false;
  // before <- main <- after <- the new word: the slots turn, and only the new
  // word is copied. The texts before and after were trimmed when they were new.
  const int fresh = freeSlot_;
  // With before, main, after and free at 0, 1, 2 and 3, the turn gives 1, 2, 3 and 0, and slot 3
  // takes the new word.
  freeSlot_ = beforeSlot_;
  beforeSlot_ = mainSlot_;
  mainSlot_ = afterSlot_;
  afterSlot_ = fresh;
  // A caption can still refer to the slot about to be overwritten when an empty word left it
  // standing. It is copied out first, or it would show the new word.
  for (int& ref : wordRef_) {
    if (ref == fresh) {
      materialize();
      break;
    }
  }
  const std::string_view word = scanner_->word();
  // Trailing blanks, tabs and line feeds are neither stored nor counted; a word of nothing else
  // gets n = 0 and leaves the caption after as it was.
  std::size_t n = word.size();
  while (n > 0 && (word[n - 1] == '\n' || word[n - 1] == ' ' || word[n - 1] == '\t')) --n;
  Slot& slot = ring_[static_cast<std::size_t>(fresh)];
  if (text_.unicode()) {
    slot.length =
        UnicodeScreenText(reinterpret_cast<const unsigned char*>(word.data()),
                          scanner_->wordCodes().data(), n, *text_.unicode(), slot.text.data());
  } else {
    std::copy_n(word.data(), n, slot.text.data());
    slot.length = n;
  }
  // length counts the bytes stored, chars the word's length before any conversion to UTF-8; the
  // wait goes by chars.
  slot.chars = n;
  slot.start = foundStart_;
  // currentStart_ follows the word on screen, not the one just scanned; an empty main slot leaves
  // it unchanged.
  if (ring_[static_cast<std::size_t>(mainSlot_)].length > 0) {
    currentStart_ = ring_[static_cast<std::size_t>(mainSlot_)].start;
  }
  // A label whose text is empty keeps its old caption.
  if (ring_[static_cast<std::size_t>(beforeSlot_)].length > 0) wordRef_[kBeforeLabel] = beforeSlot_;
  if (ring_[static_cast<std::size_t>(mainSlot_)].length > 0) wordRef_[kMainLabel] = mainSlot_;
  if (n > 0) wordRef_[kAfterLabel] = afterSlot_;
  hintPending_ = true;
  showPosition();
  changed(kViewWords);

  // The wait is for the word now in the main slot, so its length goes in and not that of the word
  // just scanned.
  WordTimingInputs in = TimingInputsFrom(settings_);
  in.wordLength = static_cast<std::int32_t>(ring_[static_cast<std::size_t>(mainSlot_)].chars);
  in.delimiterDelay = shared_.currentDelimiterDelay;
  in.slowDownCounter = slowDownCounter_;
  in.pause = shared_.pause;
  wordShowing_ = true;
  return WordWaitMs(in);
}

void ReadingSession::Pause() {
  countShownWord();
  if (running_) {
    labels().StatusLabel = messages_.Text(Msg::Paused);
    changed(kViewStatus);
  }
  // running_ must be false before UpdateContext, which hides the context while the reading runs.
  running_ = false;
  wordPending_ = false;
  statisticTimer_ = false;
  changed(kViewTimers);
  UpdateContext();
}

// With currentStart_ at -1, the word and sentence steps and the context do nothing until a word is
// current again.
void ReadingSession::endOfRun() {
  running_ = false;
  wordPending_ = false;
  currentStart_ = -1;
}

void ReadingSession::ShowEndOfText(const std::string& lastAfter) {
  labels().StatusLabel = messages_.Text(Msg::EndOfFileReached);
  // With PrevNext set, lastAfter takes the main place and the end notice stands after it;
  // otherwise the notice is the main word.
  if (settings_.PrevNext) {
    labels().MainWord = lastAfter;
    labels().WordAfter = messages_.Text(Msg::EndOfFile);
  } else {
    labels().MainWord = messages_.Text(Msg::EndOfFile);
  }
  statisticTimer_ = false;
  // Nothing is left to read.
  setTimeLabel(0);
  showPosition();
  changed(kViewWords | kViewStatus | kViewTimers | kViewInfo);
}

std::string ReadingSession::StatisticsText(std::int32_t readingTime,
                                           const std::string& tableName) const {
  StatisticsFigures f;
  f.fileName = FileNamePart(fileName_);
  f.tableName = tableName;
  f.fileSize = fileSize_;
  if (text_.unicode()) {
    // Characters, as the word lengths count them, not the bytes of the file.
    const std::int64_t chars = CountUnicodeCharacters(fileName_, *text_.unicode());
    if (chars >= 0) f.fileSize = chars;
  }
  f.wordCount = wordCount_;
  f.readingTime = readingTime;
  // The qualifier picks the free function; the plain name would find this method.
  return orv::StatisticsText(f, messages_);
}

// Returns false and keeps the open text when the name is empty, missing or a folder. True does not
// say that text_ could open the file: Start checks that and shows the message.
bool ReadingSession::OpenText(const std::string& fileName) {
  std::error_code ec;
  // A folder is no file: opening one does nothing, as for a missing file.
  if (fileName.empty() || !std::filesystem::exists(fileName, ec) ||
      std::filesystem::is_directory(fileName, ec)) {
    return false;
  }
  const bool another = fileName != fileName_;
  fileName_ = fileName;
  const auto size = std::filesystem::file_size(fileName, ec);
  fileSize_ = ec ? 0 : static_cast<std::int64_t>(size);

  textOpened_ = true;
  bookOpen_ = false;
  sourceFile_ = fileName;
  sourceText_.reset();
  text_.close();
  text_.open(fileName, settings_.CacheBufferSize);
  opened(fileName, another);
  return true;
}

bool ReadingSession::OpenBook(const std::string& fileName,
                              std::shared_ptr<const std::string> text) {
  if (fileName.empty() || !text) return false;
  const bool another = fileName != fileName_;
  fileName_ = fileName;
  fileSize_ = static_cast<std::int64_t>(text->size());
  textOpened_ = true;
  bookOpen_ = true;
  sourceFile_.clear();
  // Copied before the move into text_ below, so that probeSetup can give the probe the same
  // string.
  sourceText_ = text;
  text_.close();
  text_.open(std::move(text), settings_.CacheBufferSize);
  opened(fileName, another);
  return true;
}

bool ReadingSession::OpenBookFile(const std::string& fileName, const std::string& textFile) {
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::is_regular_file(textFile, ec)) return false;
  const bool another = fileName != fileName_;
  fileName_ = fileName;
  // The size is that of textFile, which is what gets read, so the progress and the bar measure the
  // text and not the book's own file.
  const auto size = std::filesystem::file_size(textFile, ec);
  fileSize_ = ec ? 0 : static_cast<std::int64_t>(size);
  textOpened_ = true;
  bookOpen_ = true;
  sourceFile_ = textFile;
  sourceText_.reset();
  text_.close();
  text_.open(textFile, settings_.CacheBufferSize);
  opened(fileName, another);
  return true;
}

void ReadingSession::opened(const std::string& fileName, bool another) {
  // The maximum comes first, since the bar is held to it. Both calls can seek and change position_
  // through positionBarChange, so the offsets are reset after them.
  SetPositionBarMax(fileSize_);
  SetPositionBar(0);

  labels().MainWordCharset = 1;
  labels().FileLabel = FileNamePart(fileName);
  labels().FileLabelHint = fileName;
  position_ = 0;
  nextStart_ = 0;
  currentStart_ = -1;
  hideContext();
  readingTime_ = 0;
  labels().StatusLabel = messages_.Text(Msg::FileLoaded);
  // The progress hint of the text read before does not speak for this one.
  if (another) {
    // This has to follow the bar calls above, whose showPosition may have marked the hint as
    // pending again.
    hintPending_ = false;
    labels_.HintLabel.clear();
  }
  changed(kViewFile | kViewStatus | kViewCharset | (another ? kViewHint : 0u));
}

// Sets the bar directly and seeks even when the bar already stands at position, where
// SetPositionBar would return early.
void ReadingSession::SeekTo(std::int64_t position) {
  if (position < 0) position = 0;
  if (position > barMax_) position = barMax_;
  barPosition_ = position;
  changed(kViewPositionBar);
  if (!text_.is_open()) return;
  text_.seekg(position);
  position_ = position;
}

void ReadingSession::ShowOpenedText() {
  setTimeLabel(RemainingSeconds(fileSize_, position_, readingTime_));
  labels().MainWord = FileNamePart(fileName_);
  labels().WordBefore = kNoWord;
  labels().WordAfter = kNoWord;
  changed(kViewWords | kViewInfo);
}

// Writes out what was only marked. A wordRef_ of -1 means the caption is up to date, a slot number
// that it is still to be copied; captions must keep the order of the label indices.
void ReadingSession::materialize() const {
  std::string* captions[3] = {&labels_.WordBefore, &labels_.MainWord, &labels_.WordAfter};
  for (std::size_t i = 0; i < wordRef_.size(); ++i) {
    if (wordRef_[i] < 0) continue;
    captions[i]->assign(slotText(wordRef_[i]));
    wordRef_[i] = -1;
  }
  // Goes by the position showPosition noted, so labels read later show the place as marked, not
  // where the scan has come since.
  const std::int64_t percent = ProgressPercent(shownPosition_, fileSize_);
  if (progressPending_) {
    progressPending_ = false;
    labels_.ProgressLabel = std::to_string(percent) + " %";
    labels_.TotalLabel = std::to_string(shownPosition_) + messages_.Text(Msg::BytesRead);
  }
  if (hintPending_) {
    hintPending_ = false;
    labels_.HintLabel = messages_.Text(Msg::ReadingFile) + " [" + std::to_string(percent) + "%]";
  }
}

void ReadingSession::showPosition() {
  shownPosition_ = position_;
  progressPending_ = true;
  unsigned what = kViewInfo;
  // Ticks and bar moves renew a hint but do not start one: an empty hint stays empty until Display
  // marks it.
  if (hintPending_ || !labels_.HintLabel.empty()) {
    hintPending_ = true;
    what |= kViewHint;
  }
  changed(what);
}

void ReadingSession::setTimeLabel(std::int64_t seconds) {
  labels().TimeLabel = std::to_string(seconds) + messages_.Text(Msg::SecondsLeft);
}

// A negative maximum counts as 0. A bar at 500 under a new maximum of 300 moves to 300, and the
// text is sought there too unless scrollSeek_ is off.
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
  // UpdateTimerTick turns scrollSeek_ off while it brings the bar to the reading's place; without
  // this check the tick would seek the text in the middle of a reading.
  if (!scrollSeek_) return;
  if (!textOpened_) {
    barPosition_ = 0;
    changed(kViewPositionBar);
  }
  text_.seekg(barPosition_);
  position_ = barPosition_;
  // A move of the user's shows at once, not at the next tick.
  showPosition();
  // The next word found counts as starting here, not where the scan stood before the move.
  nextStart_ = barPosition_;
}

// --- The reading aids ---

ProbeSetup ReadingSession::probeSetup() {
  // The maps taken below must be the current ones. The setup points into the session's members, so
  // build it afresh for each request rather than keeping it.
  followTranslation();
  ProbeSetup setup;
  // A book's text, not its zip or XML file.
  setup.fileName = sourceFile_;
  setup.text = sourceText_;
  setup.cacheSize = settings_.CacheBufferSize;
  setup.table = translation_.map();
  setup.unicode = translation_.unicode();
  setup.options = scannerOptions();
  setup.delimiters = &delimiters_;
  setup.exclusionTags = &settings_.ExclusionTags;
  return setup;
}

void ReadingSession::jumpTo(const std::vector<TextWord>& words, std::size_t i) {
  const TextWord& w = words[i];
  // The reading goes on after the target, which stays on screen for the
  // first step: the ring starts empty, as at a Start.
  text_.seekg(w.end);
  position_ = w.end;
  nextStart_ = w.end;
  foundStart_ = -1;
  currentStart_ = w.start;
  // Set directly, since SetPositionBar would go through positionBarChange and seek a second time.
  barPosition_ = std::clamp<std::int64_t>(w.end, 0, barMax_);
  for (auto& slot : ring_) slot.length = slot.chars = 0;
  // While reading, the next step shows the target with its own wait and the
  // word before it above: the ring holds them as if they had been scanned.
  const auto seed = [&](int slotIndex, const TextWord& word) {
    Slot& slot = ring_[static_cast<std::size_t>(slotIndex)];
    slot.length = std::min(word.text.size(), slot.text.size());
    std::copy_n(word.text.data(), slot.length, slot.text.data());
    slot.chars = text_.unicode()
                     ? DecodeUtf8(std::string_view(slot.text.data(), slot.length)).size()
                     : slot.length;
    slot.start = word.start;
  };
  // These are the places before a turn: the next Display moves after to main and main to before.
  seed(afterSlot_, w);
  if (i > 0) seed(mainSlot_, words[i - 1]);
  scanner_->Reset();
  wordPending_ = false;
  // The references are dropped before materialize runs, or it would fill the captions from the
  // slots just seeded; the captions are assigned below.
  wordRef_ = {-1, -1, -1};
  materialize();
  labels_.MainWord = w.text;
  labels_.WordBefore = i > 0 ? words[i - 1].text : std::string(kNoWord);
  labels_.WordAfter = i + 1 < words.size() ? words[i + 1].text : std::string(kNoWord);
  labels_.MainWordCharset = settings_.Charset;
  changed(kViewWords | kViewCharset | kViewPositionBar);
  // The user's step shows its place at once, as a move of the bar does.
  showPosition();
  if (!running_) UpdateContext();
}

bool ReadingSession::StepWords(std::int64_t n) {
  if (currentStart_ < 0 || !text_.is_open() || n == 0) return false;
  const auto back = static_cast<std::size_t>(n < 0 ? -n : 0);
  const auto ahead = static_cast<std::size_t>(n > 0 ? n : 0);
  // One word beyond the target is fetched for the caption after it: n = 3 asks for 4 words after
  // the current one.
  const WordProbe::Around around =
      probe_->WordsAround(probeSetup(), currentStart_, back, ahead + 1, true);
  if (around.words.empty()) return false;
  const std::size_t target = WordStepTarget(around.words, around.at, n);
  // At either end of the text the target is held at the current word, which is no move. A found
  // word with another start is still worth the jump.
  if (target == around.at && around.words[target].start == currentStart_) return false;
  jumpTo(around.words, target);
  return true;
}

bool ReadingSession::StepSentences(std::int64_t n) {
  if (currentStart_ < 0 || !text_.is_open() || n == 0) return false;
  const ProbeSetup setup = probeSetup();
  if (n < 0) {
    const WordProbe::Around around =
        probe_->SentencesAround(setup, currentStart_, static_cast<std::size_t>(-n), 1);
    if (around.words.empty()) return false;
    // atStart says that the list begins the text, so its first word starts a sentence; otherwise
    // it may stand in the middle of one.
    std::int64_t target = SentenceStepTarget(around.words, around.at, n, around.atStart);
    // Before the first sentence there is only the text's start.
    if (target < 0 && around.atStart && around.at > 0) target = 0;
    if (target < 0) return false;
    jumpTo(around.words, static_cast<std::size_t>(target));
    return true;
  }
  // Forward: the words after the current one, more of them until the
  // sentences are found or the text ends.
  for (std::size_t after = 256;; after *= 4) {
    const std::vector<TextWord> words =
        probe_->Scan(setup, currentStart_, currentStart_, after, true);
    if (words.empty()) return false;
    const std::size_t at = WordIndexAt(words, currentStart_);
    const std::int64_t target = SentenceStepTarget(words, at, n, false);
    if (target >= 0) {
      jumpTo(words, static_cast<std::size_t>(target));
      return true;
    }
    // A full scan holds the current word and `after` more, 257 in the first round; fewer mean that
    // the text has ended. The rounds grow from 256 to 1024 and on, and the one with 2^20 words is
    // the last.
    if (words.size() - at <= after || after >= (std::size_t{1} << 20)) return false;
  }
}

// start may fall inside a word, so it is not passed as a word start, and the word at or before it
// is taken. One word on either side fills the captions.
bool ReadingSession::MoveToWord(std::int64_t start) {
  if (!text_.is_open() || start < 0) return false;
  const WordProbe::Around around = probe_->WordsAround(probeSetup(), start, 1, 1, false);
  if (around.words.empty()) return false;
  jumpTo(around.words, around.at);
  return true;
}

void ReadingSession::hideContext() {
  if (!context_.shown && context_.words.empty()) return;
  context_ = {};
  changed(kViewContext);
}

void ReadingSession::UpdateContext() {
  if (running_ || !settings_.ContextOnPause || currentStart_ < 0 || !text_.is_open()) {
    hideContext();
    return;
  }
  const WordProbe::Around around =
      probe_->WordsAround(probeSetup(), currentStart_, kContextReach, kContextReach, true);
  if (around.words.empty()) {
    hideContext();
    return;
  }
  const WordRange range = ContextRange(around.words, around.at, kContextReach);
  context_.words.assign(around.words.begin() + static_cast<std::ptrdiff_t>(range.first),
                        around.words.begin() + static_cast<std::ptrdiff_t>(range.last));
  // The index shifts with the cut: word 60 of the probe's list in a range from 25 becomes 35.
  context_.current = around.at - range.first;
  context_.shown = true;
  changed(kViewContext);
}

void ReadingSession::UpdateTimerTick() {
  // In a Unicode text the position is in bytes of the file: the speed counts
  // the characters read, as the word lengths and the statistics do.
  const std::int64_t taken = text_.taken();
  std::int64_t chars = text_.unicode() ? taken - previousTaken_ : position_ - previousPosition_;
  if (chars < 0) chars = 0;
  previousTaken_ = taken;
  // A tick counts as one second: 4 words since the last one show as 240 a minute. The difference
  // is negative after Start has set wordCount_ back to 0, and then shows as 0.
  std::int64_t words = (static_cast<std::int64_t>(wordCount_) - previousWordCount_) * 60;
  if (words < 0) words = 0;
  if (settings_.SpeedUnit == 1) {
    labels().SpeedLabel = std::to_string(chars) + messages_.Text(Msg::CharSec);
  } else if (settings_.SpeedUnit == 0) {
    labels().SpeedLabel = std::to_string(words) + messages_.Text(Msg::WordMin);
  }
  previousPosition_ = position_;
  previousWordCount_ = wordCount_;
  showPosition();
  // Off for this one call, so the bar follows the reading without a seek; it must go on again, or
  // the user's moves of the bar would no longer seek.
  scrollSeek_ = false;
  SetPositionBar(position_);
  scrollSeek_ = true;
}

// readingTime_ grows with every call, but the time label is renewed only while reading, so the 0
// that ShowEndOfText sets stays.
void ReadingSession::StatisticTimerTick() {
  ++readingTime_;
  if (running_) {
    std::int64_t left = RemainingSeconds(fileSize_, position_, readingTime_);
    if (left < 0) left = 0;
    setTimeLabel(left);
    changed(kViewInfo);
  }
  ++tickCounter_;
}

}  // namespace orv
