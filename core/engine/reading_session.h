#pragma once
// The reading session: the state of the open text and the reading loop around
// the scanner, as far as the engine goes. Start, Pause, the position bar, the
// engine's part of opening a text, the two one-second timers and the labels
// they drive live here; what ties a step to the history and the settings file
// (the record of the open text, the end of the text, autosave) is the core's
// operations' (app/reader_core.h), which call these in order. The window only
// shows the labels this class keeps and arms a timer for the waits it returns
// (see ReadingDriver), so every command runs between two steps and the window
// answers during a word's wait.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/view_change.h"
#include "engine/delimiters.h"
#include "engine/reading_aids.h"
#include "engine/scanner_types.h"
#include "engine/text_source.h"
#include "engine/translation.h"

namespace orv {

class MessageCatalogue;
class WordScanner;
class UserDialogs;
struct ReaderSettings;

// The captions of the labels the reading loop drives.
struct ReaderLabels {
  std::string MainWord;
  std::string WordBefore;
  std::string WordAfter;
  std::string StatusLabel;
  std::string HintLabel;
  std::string FileLabel;
  std::string FileLabelHint;
  std::string SpeedLabel;
  std::string ProgressLabel;
  std::string TotalLabel;
  std::string TimeLabel;
  std::int32_t MainWordCharset = 1;  // 1: the interface's own; Start sets the option Charset
};

// The text around the current word, shown while the reading pauses.
struct ReadingContext {
  std::vector<TextWord> words;
  std::size_t current = 0;  // the word the reading stands on
  bool shown = false;
};

class ReadingSession {
 public:
  // Words shown on either side of the current one on a pause, at most.
  static constexpr std::size_t kContextReach = 40;
  // Characters one slice of the loop may take before it lets the window run.
  static constexpr std::int64_t kSliceBudget = 1 << 16;
  static constexpr const char* kNoWord = "--------------";
  // The position bar's range before any text is open.
  static constexpr std::int64_t kNoTextBarMax = 10000;

  ReadingSession(const ReaderSettings& settings, const DelimiterList& delimiters,
                 const RuleList& rules, const MessageCatalogue& messages, UserDialogs& dialogs,
                 ViewNotifier& views);
  ~ReadingSession();
  ReadingSession(const ReadingSession&) = delete;
  ReadingSession& operator=(const ReadingSession&) = delete;

  // --- Commands ---
  // Starts a run. False when refused (no text chosen, text not open: the box is
  // shown) or when a run is already going (ignored).
  bool Start();

  struct Step {
    enum Kind {
      kWord,      // a word is ready: wait extraWaitMs, then Display()
      kContinue,  // the slice used its budget: call Advance again soon
      kEnd,       // the text ended: the run is over (the core's end-of-text steps follow)
      kIdle,      // not running
    } kind = kIdle;
    std::int64_t extraWaitMs = 0;
  };
  // Counts the word whose wait has passed, then scans up to the next word.
  Step Advance();
  // Takes up to maxSteps display steps without showing their words, as as many
  // calls of Advance would with no Display between them; for a caller that
  // needs the steps but neither their words nor their waits. Stops early when
  // a slice uses its budget (last is kContinue: call again) or the text ends
  // (kEnd, as for Advance); kIdle when not running.
  struct Unseen {
    std::int64_t steps = 0;
    Step::Kind last = Step::kIdle;
  };
  Unseen AdvanceUnseen(std::int64_t maxSteps);
  // Shows the word Advance found and returns its wait in milliseconds (0 when
  // the pause flag is off).
  std::int64_t Display();

  // Counts the word on screen and stops the run.
  void Pause();

  // Makes a file the current text: the text source reopened on it at its
  // start, the position bar over its length, the file label and the status
  // "File loaded". False when the name is empty, the file does not exist or
  // is a folder (nothing changes then). The history's step comes next, then
  // ShowOpenedText.
  bool OpenText(const std::string& fileName);
  // The same for a book: fileName is the book's file (the name shown and
  // kept in the history), text its text, which is read in place of the
  // file's bytes; the position bar runs over the text. The text has no
  // tags, so the HTML rule is not applied to it.
  bool OpenBook(const std::string& fileName, std::shared_ptr<const std::string> text);
  // The same with the book's text in a file of its own (books/book_cache.h).
  bool OpenBookFile(const std::string& fileName, const std::string& textFile);
  // True while the open text is a book's.
  bool bookOpen() const { return bookOpen_; }
  // Moves the reading position to a position of the text, as the position
  // bar does, even when the bar stands there already.
  void SeekTo(std::int64_t position);
  // The last step of opening a text: the time left, and the file's name in the
  // main label with the neighbours emptied.
  void ShowOpenedText();
  // The labels at the end of the text; lastAfter is the word the after label
  // showed when the text ended.
  void ShowEndOfText(const std::string& lastAfter);

  // The position bar: moving it seeks (unless the scroll-seek switch is off).
  void SetPositionBar(std::int64_t position);
  void SetPositionBarMax(std::int64_t maximum);
  std::int64_t positionBar() const { return barPosition_; }
  std::int64_t positionBarMax() const { return barMax_; }

  // --- The reading aids ---
  // Moves the reading to the word n words (or the start of the sentence n
  // sentences) from the word on screen, n < 0 back; while paused and while
  // reading. The target shows in the main label, and the reading goes on
  // after it. False when there is no word on screen or no such target.
  bool StepWords(std::int64_t n);
  bool StepSentences(std::int64_t n);
  // Moves the reading to the word whose step starts at offset (a word of the
  // context).
  bool MoveToWord(std::int64_t start);
  // The start of the word on screen; -1 when the main label shows no word of
  // the text (a file name, the end of the text).
  std::int64_t currentWordStart() const { return currentStart_; }
  // The text around the word on screen, made while the reading pauses and
  // ContextOnPause is on; hidden otherwise.
  void UpdateContext();
  const ReadingContext& context() const { return context_; }
  // The probe's view of the open text, as the reading reads it now.
  ProbeSetup probeSetup();
  WordProbe& probe() { return *probe_; }

  void UpdateTimerTick();
  // A second of reading: the reading time, the time left while running, and
  // the tick counter (autosave counts its ticks).
  void StatisticTimerTick();

  // --- State ---
  bool running() const { return running_; }
  bool textOpened() const { return textOpened_; }
  bool statisticTimerEnabled() const { return statisticTimer_; }
  const std::string& fileName() const { return fileName_; }
  std::int64_t fileSize() const { return fileSize_; }
  std::int64_t position() const { return position_; }
  std::int32_t readingTime() const { return readingTime_; }
  void setReadingTime(std::int32_t seconds) { readingTime_ = seconds; }
  std::int32_t wordCount() const { return wordCount_; }
  std::int32_t tickCounter() const { return tickCounter_; }
  // The captions as they stand. The word captions of the display steps are
  // kept as references to the display texts and copied out only here, so a
  // reading that nobody watches copies no words.
  const ReaderLabels& labels() const {
    materialize();
    return labels_;
  }
  ReaderLabels& labels() {
    materialize();
    return labels_;
  }
  // The main text of the last display step, empty when it left MainWord as it was.
  std::string_view mainText() const { return slotText(mainSlot_); }
  // The newest word, the one the after label shows in three-word mode.
  std::string_view afterText() const { return slotText(afterSlot_); }
  ScannerShared& scanner() { return shared_; }
  TText& text() { return text_; }

  // Width of the screen in pixels; with the font size it limits a word's length.
  void setScreenWidth(std::int32_t pixels) { screenWidth_ = pixels; }
  std::int32_t screenWidth() const { return screenWidth_; }
  // The periodic slow-down counter, in seconds.
  void setSlowDownCounter(std::int32_t seconds) { slowDownCounter_ = seconds; }
  std::int32_t slowDownCounter() const { return slowDownCounter_; }
  // The current character table, which the table registry sets.
  Translation& translation() { return translation_; }

  // The text of the statistics box for the figures as they stand.
  std::string StatisticsText(std::int32_t readingTime, const std::string& tableName) const;

 private:
  void changed(unsigned what) { views_.Changed(what); }
  void opened(const std::string& fileName, bool another);
  void positionBarChange();
  void endOfRun();
  void countShownWord();
  // The scanner draws through the table current now.
  void followTranslation();
  ScannerOptions scannerOptions();
  void setTimeLabel(std::int64_t seconds);
  // The progress and total captions, and the hint when the reading shows
  // one, follow the reading position now.
  void showPosition();
  void materialize() const;
  void jumpTo(const std::vector<TextWord>& words, std::size_t i);
  void hideContext();
  std::string_view slotText(int slot) const {
    const Slot& s = ring_[static_cast<std::size_t>(slot)];
    return {s.text.data(), s.length};
  }

  const ReaderSettings& settings_;
  const DelimiterList& delimiters_;
  const RuleList& rules_;
  const MessageCatalogue& messages_;
  UserDialogs& dialogs_;
  ViewNotifier& views_;

  Translation translation_;
  std::uint64_t translationSeen_ = 0;
  TText text_;
  std::unique_ptr<WordScanner> scanner_;
  ScannerShared shared_;
  mutable ReaderLabels labels_;

  // The texts of the display (scanned before the newest, shown, newest) in a
  // ring of four slots; the fourth is free for the next word. A word caption
  // refers to the slot it shows until labels() copies it out.
  // A slot holds a word's screen text: its drawn bytes, or the UTF-8 of a
  // Unicode text's characters (up to 4 bytes each); chars is its length in
  // characters, which the word timing counts.
  struct Slot {
    std::array<char, 4 * kWordBufferSize> text{};
    std::size_t length = 0;
    std::size_t chars = 0;
    std::int64_t start = -1;  // file offset of its step; -1: not known
  };
  std::array<Slot, 4> ring_{};
  int beforeSlot_ = 0;
  int mainSlot_ = 1;
  int afterSlot_ = 2;
  int freeSlot_ = 3;
  enum WordLabel { kBeforeLabel, kMainLabel, kAfterLabel };
  mutable std::array<int, 3> wordRef_{-1, -1, -1};
  // The progress captions and the reading's hint show one position with one
  // rule; they are made from it when labels() is read.
  mutable bool hintPending_ = false;
  mutable bool progressPending_ = false;
  std::int64_t shownPosition_ = 0;

  bool running_ = false;
  bool textOpened_ = false;
  bool statisticTimer_ = false;
  bool wordPending_ = false;  // a word was found and not yet displayed
  bool wordShowing_ = false;  // a word is on screen and waits to be counted
  bool scrollSeek_ = true;
  bool bookOpen_ = false;
  // What the text is read from: the file itself, a book's kept text file,
  // or a book's text in memory.
  std::string sourceFile_;
  std::shared_ptr<const std::string> sourceText_;
  std::string fileName_;
  std::int64_t fileSize_ = 0;
  std::int64_t position_ = 0;
  std::int64_t barPosition_ = 0;
  std::int64_t barMax_ = kNoTextBarMax;
  std::int32_t readingTime_ = 0;
  std::int32_t wordCount_ = 0;
  std::int64_t previousPosition_ = 0;
  std::int64_t previousTaken_ = 0;  // the text source's characters taken, at the last tick
  std::int32_t previousWordCount_ = 0;
  std::int32_t tickCounter_ = 0;
  std::int32_t screenWidth_ = 1920;
  std::int32_t limitFontSize_ = 0;
  std::int32_t limitScreenWidth_ = 0;
  std::int32_t charsPerLine_ = 0;
  std::int32_t slowDownCounter_ = 0;
  // Where the next step starts, where the step of the word found last
  // started, and the start of the word on screen.
  std::int64_t nextStart_ = 0;
  std::int64_t foundStart_ = -1;
  std::int64_t currentStart_ = -1;
  std::unique_ptr<WordProbe> probe_;
  ReadingContext context_;
};

}  // namespace orv
