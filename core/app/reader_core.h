#pragma once
// ReaderCore: everything the main window owns for the whole run, without the
// window (the options, the delimiters and rules, the message texts, the
// library and playlist, the character tables, the reading session and its
// history), and the operations that fix an order across those subsystems:
// the start-up sequence, opening a text, the reading commands with what the
// history and the settings file add to them and the schedule that paces them,
// closing and minimizing, and reading and writing the settings file. Each
// operation is one straight-line function (app/*.cpp) that the window,
// orvandelle-tool and the tests call alike.
//
// The state is read through const members; it changes only through the
// operations, and every option through ApplyOption, the one apply path, so a
// load and a click have the same effect. What changed is told to the view
// subscribers (views()); a load is one batch. What only a window can do goes
// through WindowPort.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "books/book_cache.h"
#include "books/book_text.h"
#include "common/date_time.h"
#include "common/result.h"
#include "common/view_change.h"
#include "engine/delimiters.h"
#include "engine/reading_driver.h"
#include "engine/reading_session.h"
#include "library/library.h"
#include "localization/file_dialog_texts.h"
#include "localization/localizer.h"
#include "localization/message_catalogue.h"
#include "settings/settings_file.h"
#include "sound/song.h"
#include "stats/reading_log.h"

namespace orv {

// What only passes through here is declared alone: a change to the option
// table, the settings record, the tables, the history or the music rebuilds
// what uses them, not every user of the core.
class FileSystem;
class LibraryCommands;
class Music;
class UserDialogs;
struct FileLocations;
struct HistorySyncResult;
struct OptionControls;
struct OptionTarget;
struct ReaderSettings;
class ReadingHistory;
struct ReadingProgress;
class TableRegistry;
struct TextSample;
struct TextSampleSize;
enum class OptionKey : std::size_t;  // settings/option_keys.h

// What only a window can do. Every call does nothing by default.
class WindowPort {
 public:
  virtual ~WindowPort() = default;
  virtual void HideOptionsWindow() {}
  virtual void HideLibraryPanel() {}
  // Start's extras: the background music and the rest reminder.
  virtual void StartReadingExtras() {}
  virtual void SetSlowDownTimer(bool /*on*/) {}
  // The dedication of a first run, shown modally until it closes.
  virtual void ShowDedication() {}
};

// What a start-up reads and does.
struct StartUpPlan {
  // The settings file to read; nothing reads none. A missing file says
  // "Cannot open config file" and leaves the defaults.
  std::optional<std::string> settingsFile;
  // Scan the table files beside the program and load the language.
  bool tables = true;
  // A run of the program: TimesRun grows and the last text is opened. A tool
  // that only looks at a settings file leaves both alone.
  bool run = true;
};

// What the program's own start adds to a start-up.
struct ProgramStart {
  // A text to open in place of the last one (the command line's).
  std::optional<std::string> openFile;
  // No settings file exists yet: the language follows the user's locale.
  bool firstStart = false;
  // The text is left as startupText() instead of opened.
  bool textLater = false;
};

class ReaderCore : public ReadingSteps {
 public:
  // baseDir is the folder of ov.ini, the table files and the language files
  // (the executable's folder in the program). The settings file is written
  // through files, the real file system unless a test gives another.
  ReaderCore(UserDialogs& dialogs, std::string baseDir, FileSystem* files = nullptr);
  ~ReaderCore() override;
  ReaderCore(const ReaderCore&) = delete;
  ReaderCore& operator=(const ReaderCore&) = delete;

  void setWindow(WindowPort* window) { window_ = window ? window : &noWindow_; }
  ViewNotifier& views() { return views_; }

  const std::string& baseDir() const { return baseDir_; }
  // Where the settings file, the table files and the language files are
  // (common/file_locations.h); without this call everything is in baseDir.
  void UseLocations(const FileLocations& where);
  UserDialogs& dialogs() { return dialogs_; }
  FileSystem& files() { return *files_; }
  ReadingSession& session() { return *session_; }
  const ReadingSession& session() const { return *session_; }
  // The table files, the current language's tables and the current table,
  // which the session draws every byte through.
  TableRegistry& tables() { return *tables_; }
  const ReadingHistory& history() const { return *history_; }
  TBook* CurrentBook() const;
  // The record the reading state goes into (a book opened from the library).
  // A book's record measures the book's text, as the position bar does.
  void SetCurrentBook(TBook* book);
  // The library panel's selection and commands (app/library_commands.h).
  LibraryCommands& libraryCommands() { return *libraryCommands_; }
  // The library's own operations edit it; category 0, the history, exists
  // from construction on.
  TLibrary& library() { return library_; }
  Playlist& playlist() { return playlist_; }
  // The background music over the playlist; the GUI gives it its player.
  Music& music() { return *music_; }
  DelimiterList& delimiters() { return delimiters_; }

 private:
  // The records the references below show, made before them (app/reader_core.cpp).
  std::unique_ptr<ReaderSettings> settingsRecord_;
  std::unique_ptr<OptionControls> optionControlsRecord_;

 public:
  // The state, read-only.
  const ReaderSettings& settings;
  const RuleList& rules;
  const MessageCatalogue& messages;
  // The options window's controls that are not options in themselves.
  const OptionControls& optionControls;

  // The clock of LastOpened stamps; tests set a fixed one.
  std::function<DateTime()> clock = NowLocal;

  // --- The apply path ---
  // Applies an option as its control does when it changes (a check box with
  // "0" or "1", an edit with its text) and as the settings reader does for
  // every key. A rejected number is reported with the conversion message and
  // leaves the option as it was.
  Result ApplyOption(OptionKey key, std::string_view value);
  // A number: every option takes one (a limit clamps it), so nothing fails.
  void ApplyOption(OptionKey key, std::int32_t value);
  // The speed scroll bar: SpeedMultiplier follows it, within the speed range.
  void SetSpeedScroll(std::int32_t position);
  // The window's place and size while it is not full screen.
  void SetWindowGeometry(std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height);

  // --- Start-up and shutdown (app/start_up.cpp) ---
  // The start-up sequence of the program, in its order (see the function),
  // as one batch of view changes: the window lays itself out once.
  void StartUp() { StartUpProgram(); }
  void StartUp(const StartUpPlan& plan, const ProgramStart& start = {});
  // The program's own start-up: its settings file is read when one exists;
  // with none there is nothing to report (it is made at the first save).
  // openFile, when given, is opened in place of the last text.
  // textLater: the text is not opened here but left as startupText(), for
  // the window to open once it is shown.
  void StartUpProgram(std::optional<std::string> openFile = std::nullopt, bool textLater = false);
  // Closing the main window: the schedule stops, the options window goes,
  // AutoSave pauses, the current folder goes back to the program's and the
  // settings are written.
  void Close();
  // Whether the exit lets the localizer write its choice into the settings
  // file: while the settings are saved, and with saving off only when the
  // interface language changed since the start-up.
  bool LocaleWantedAtExit() const;
  // Minimizing: PauseOnMinimize pauses, and the options window goes.
  void Minimize();

  // --- Opening a text (app/open_text.cpp) ---
  // Opens a text as every way of choosing one does: an empty name, a missing
  // file, a folder, a pipe or a device does nothing; a file past the 32-bit
  // positions is refused with a message. The session reopens on the file,
  // the history resumes its record or makes one (detecting the table when
  // asked), and the file's name is shown.
  // With a sample of the text's start (OpeningSample, read beforehand), the
  // table detection and the byte-order-mark check take it instead of the file.
  bool OpenText(const std::string& path, const TextSample* sample = nullptr);
  // Chooses the table of the file by letter frequencies, with the status
  // line saying so meanwhile.
  void DetectFileTable(const std::string& path, const TextSample* sample = nullptr);
  // What a sample must hold for OpenText under the current options.
  TextSampleSize OpeningSample() const;
  // The text the start-up leaves for later (textLater): the command line's
  // or the last one, or nothing. Until it is opened or another text is, the
  // settings written keep it as LastFile.
  const std::optional<std::string>& startupText() const { return startupText_; }
  // The file menu's history entries, which a start-up with textLater leaves
  // for later: made now, once (nothing when made already). Opening a text,
  // a history entry, "Load settings ..." and a synchronization make them
  // first; the window makes them once it is on screen and before it shows
  // the file menu.
  void BuildStartupFileMenu();
  // Opens startupText() (unless another text was opened since) and forgets
  // it; false when nothing was opened.
  bool OpenStartupText(const TextSample* sample);
  // The start-up's text could not be read in time: it stays unopened, and
  // the status line says so.
  void StartupTextUnanswered();
  // --- Books (app/open_book.cpp) ---
  // The open text's chapters when it is a book (none for a text file), in
  // reading order with their positions in the book's text.
  const std::vector<books::BookChapter>& chapters() const;
  // The chapter the reading position is in; -1 before the first or without any.
  int CurrentChapter() const;
  // Moves the reading position to the start of a chapter, as the position bar
  // does; the run goes on there when reading. False for no such chapter.
  bool GoToChapter(int index);
  // PageDown and PageUp: the next chapter, and the one before the current.
  bool NextChapter();
  bool PreviousChapter();
  // The file label follows the chapter being read: "file · chapter".
  void FollowChapter();

  // The click on the history entry at this index of the file menu: pause,
  // tick it, open its file. False when it names no entry or no record.
  bool OpenHistoryEntry(std::size_t menuIndex);
  // A file the user chose (the open dialog, a file dropped on the window, one
  // handed over by a second start): a running reading pauses first, then the
  // file opens. Opened from the file browser or the library, a text is read
  // on where the reading runs (OpenText).
  bool OpenChosenFile(const std::string& path);

  // --- The reading's schedule (app/reading.cpp) ---
  // The single-shot timer that paces the reading and the monotonic clock its
  // deadlines run on (engine/reading_driver.h): a precise QTimer in the
  // program, a scripted timer and clock in tests. Until one is given the
  // schedule arms nothing: StartReading takes the first step and the rest
  // waits for OnStepTimer. None (nullptr) stops the schedule and lets go of
  // the timer given before.
  void UseStepTimer(StepTimer* timer, ReadingDriver::Clock stepClock = {});
  // The Start command with its schedule: Start below, then the first step at
  // once and each next one when its wait has run out. Ignored while reading.
  // Every operation that stops the reading stops its schedule with it: Pause
  // (and so Minimize with PauseOnMinimize, a history entry, a chosen file, the
  // close with AutoSave), the end of the text and Close. Opening a text from
  // the browser or the library, and "Load settings ...", leave a running
  // reading running.
  bool StartReading();
  // The timer fired.
  void OnStepTimer() { driver_->OnTimer(); }
  // A modal dialog is open: the reading stands still without pausing, its
  // seconds uncounted, until every hold has its release; it then goes on
  // unless the dialog's command stopped it (ReadingDriver::Hold).
  void HoldReading() { driver_->Hold(); }
  void ReleaseReading() { driver_->Release(); }
  // A step is pending.
  bool readingScheduled() const { return driver_->active(); }
  // Whether the statistics timer runs now: while reading and not held.
  bool statisticTimerRuns() const;

  // --- Reading steps (app/reading.cpp) ---
  // The schedule calls these; the tool and tests step a reading by hand
  // through them. Pause stops the schedule as well.
  bool running() const override { return session_->running(); }
  bool Start() override;
  ReadingSession::Step Advance() override;
  std::int64_t Display() override { return session_->Display(); }
  void Pause() override;
  // As many Advance calls with no Display between them (see the session).
  ReadingSession::Unseen AdvanceUnseen(std::int64_t maxSteps);
  // The statistics timer: a second of reading, the record, and autosave.
  void StatisticTimerTick();
  void UpdateTimerTick() { session_->UpdateTimerTick(); }

  // --- Tables ---
  void SelectNextTable();
  void SelectTableByName(const std::string& name);
  // The name of the current table; before any table is loaded (the tool's
  // resave, a test) the name read from the settings file, so it survives.
  std::string CurrentTableName() const;

  // --- The settings file ---
  // The program's ov.ini (see UseLocations). "Load settings ..." and "Save
  // settings ..." pass their own path.
  std::string settingsPath() const;
  // Reads a settings file into the current state, as one batch of view
  // changes. A missing file shows "Cannot open config file"; a rejected value
  // keeps its default and the reading goes on, and one box tells of it with
  // the first conversion message; the file as it was read is then kept as
  // "ov.ini.bak" when the settings are next saved, and it is not written over
  // while that copy cannot be made.
  SettingsReadResult ReadSettingsFile(const std::string& path);
  // The same from a settings file's bytes (a fuzzer's, a test's).
  SettingsReadResult ReadSettingsData(std::string data);
  // Writes the whole state when SaveOptions is on, replacing the file
  // atomically (common/file_replace.h). The first failure is reported; later
  // ones are not, until a write succeeds again. A file made read-only is not
  // written, and that is said once in the run.
  Result WriteSettingsFile(const std::string& path);
  // The program's own file, with LastFile following the open text; its
  // folder is made when missing.
  Result WriteSettingsFile();
  // Off: a settings file read in part is never written over by this core (the
  // tool's resave into another file), so no copy of it is kept or promised.
  void SetBackupOnSave(bool on) { backupOnSave_ = on; }
  // What every save does first: the file at path, when it was read in part,
  // is copied beside it as ".bak" (for a writer of its own, the tool's). A
  // failure says the file must not be written over.
  Result KeepBackupOf(const std::string& path) { return keepBackup(path); }
  // The settings file as the writer would produce it now.
  std::string FormatSettings() const;
  // What the settings file reads into and writes from.
  SettingsModel settingsModel();

  // --- The options window's commands (app/options_commands.cpp) ---
  // "Load settings ...": asks for a file, empties what a settings file fills
  // (the delimiters, the exclusion tags, the playlist, the history and its
  // file-menu entries, the other categories and their books), reads the file
  // and loads its language, selects the category the file was left at,
  // rebuilds the file menu; one batch of view changes. The file chosen; none when the dialog was
  // cancelled.
  std::optional<std::string> LoadSettings();
  // "Save settings ...": asks for a file and writes the settings there (which
  // writes nothing while SaveOptions is off). The file chosen; none when cancelled.
  std::optional<std::string> SaveSettings();
  // "Detect current": the table of the open text, by letter frequencies.
  void DetectCurrentTable();
  // A second of the slow-down timer: the counter's triangle wave.
  void SlowDownTimerTick();
  // --- Synchronization (app/synchronize.cpp) ---
  // The other settings files whose reading history is kept in step with the
  // program's ([SYNCHRONIZATION] of the settings file, one path a line).
  std::vector<std::string> SyncFiles() const;
  // Adds a file to the list; a name with a line break, which the list cannot
  // hold, is refused with a message.
  bool AddSyncFile(const std::string& path);
  void RemoveSyncFile(std::size_t index);
  // "Synchronize": the history merged with every listed file's
  // (settings/history_sync.h); the open text, when it is not being read,
  // moves to its record's new place. One box tells how many files were
  // processed and updated and why any was skipped; quiet shows it only when
  // one was. The program's settings file is written when its records changed.
  HistorySyncResult Synchronize(bool quiet = false);
  // --- The interface language (app/after_translation.cpp) ---
  // The language choice: its file, its stored identifier, the messages'
  // lookups. The files are named "orvandelle_XX.lng", in baseDir or in the
  // data folders of UseLocations.
  Localizer& localizer() { return localizer_; }
  // After a window was translated: every message read again from the
  // language file, the rule descriptions with them, the remaining-time label
  // (its estimate, negative as it is), the file label while no text is open
  // and the status label ("Ready" whatever the reading does). shownOnce: the
  // main window was shown, so the speed-unit list is set again.
  void AfterTranslation(bool shownOnce);

  // --- The reading log (app/reading_log.cpp) ---
  // Each session of reading (a Start to the Pause, the end of the text, the
  // opening of another text or the exit that stops it) of kMinLoggedSeconds
  // or more, while ReadingLog is on, is written to the database at path,
  // opened at the first write. The program's start names the one beside its
  // settings file; without this call nothing is logged.
  void UseReadingLog(std::string path);
  // A log of another kind in place of the database (a test's).
  void UseReadingLog(std::unique_ptr<ReadingLog> log);
  const std::string& readingLogPath() const { return readingLogPath_; }
  // The log, opened when first asked for; none when it is off for the run
  // (why is told once, in a box).
  ReadingLog* readingLog();
  // The log's clock, seconds since the epoch; a session's day is the local
  // calendar day of its start.
  std::function<std::int64_t()> logClock;

  // Puts the four rules in place and, when no delimiter was supplied, the
  // default delimiters with the exclusion tag "SCRIPT" (start-up steps).
  void InstallRules();
  void InstallDefaultDelimitersIfNone();

 private:
  Result applyOption(OptionKey key, std::string_view value);
  SettingsReadResult readSettings(const std::string& path,
                                  const std::function<SettingsReadResult(SettingsModel&)>& read);
  // Before the first write over a settings file that was not read whole, the
  // file as it was read is copied beside it as ".bak". A failure says why;
  // the file must then not be written over.
  Result keepBackup(const std::string& path);
  OptionTarget optionTarget();
  void mirrorRulesToSettings();
  void applyHistory(const std::string& path, const TextSample* sample);
  // The text the settings name as the last one.
  std::string lastFile() const;
  // A file without a record here resumes from the newest record of it in the
  // listed files (with UseHistory on).
  void resumeFromSyncedFiles(const std::string& path);
  void resume(const TBook& book);
  HistorySyncResult synchronize(bool quiet, bool write);
  // Opening a book: its text read (or the one in memory when the file has
  // not changed) and handed to the session. False, with the box shown, when
  // the book is refused.
  bool openBook(const std::string& path);
  // The table a book declares by its encoding wins over detection.
  bool followBookEncoding();
  struct OpenBook {
    books::BookText book;  // its text in memory only when textFile is empty
    std::string textFile;  // the text kept in the books folder
    std::string path;
    books::BookStamp stamp;
  };
  // Where the texts of books are kept: "books" beside the settings file.
  std::string bookCacheDir() const;
  std::optional<OpenBook> book_;
  int shownChapter_ = -2;
  void endOfText();
  // The session of the reading log that a Start began and its end writes.
  void beginLogSession();
  void endLogSession(bool finished);
  void tellLogTrouble(const ReadingLog::Outcome& outcome, bool opening);
  struct LogSession {
    bool open = false;
    std::string path;
    std::int64_t started = 0;
    std::string day;
    std::int32_t seconds = 0;
    std::int64_t position = 0;
    std::int32_t words = 0;
  };
  LogSession logSession_;
  std::string readingLogPath_;
  std::unique_ptr<ReadingLog> readingLog_;
  // The log is opened (checked, migrated) on a thread of its own from the
  // first Start on, so that the pause that first writes to it does not wait.
  std::future<std::pair<std::unique_ptr<ReadingLog>, ReadingLog::Outcome>> readingLogOpening_;
  void startOpeningReadingLog();
  bool readingLogTried_ = false;
  bool readingLogTold_ = false;
  ReadingProgress progress() const;
  void setStatus(const std::string& text);

  // Every dialog goes through the translation of the file dialogs' texts.
  TranslatedFileDialogs translatedDialogs_;
  UserDialogs& dialogs_;
  FileSystem* files_;
  std::string baseDir_;
  std::string settingsPath_;
  ViewNotifier views_;
  ReaderSettings& settings_;  // *settingsRecord_
  DelimiterList delimiters_;
  RuleList rules_;
  MessageCatalogue messages_;
  OptionControls& optionControls_;  // *optionControlsRecord_
  TLibrary library_;
  Playlist playlist_;
  WindowPort noWindow_;
  WindowPort* window_ = &noWindow_;
  std::unique_ptr<ReadingSession> session_;
  std::unique_ptr<TableRegistry> tables_;
  std::unique_ptr<ReadingHistory> history_;
  std::unique_ptr<LibraryCommands> libraryCommands_;
  std::unique_ptr<Music> music_;
  // The schedule of the reading, over the step timer given (UseStepTimer) or
  // one that arms nothing.
  std::unique_ptr<StepTimer> noTimer_;
  std::unique_ptr<ReadingDriver> driver_;
  bool writeFailureReported_ = false;
  std::string otherSections_;               // what the settings file holds that is not ours
  std::optional<std::string> startupText_;  // see startupText()
  bool fileMenuOwed_ = false;               // see BuildStartupFileMenu()
  std::string backupOf_;                    // a settings file read in part
  SettingsReadResult backupRead_;           // how far it was read
  bool backupFailureReported_ = false;
  bool backupOnSave_ = true;
  Localizer localizer_;
  // The interface language's identifier, kept in the LOCALE section of every
  // settings file written, once the localizer has one.
  std::optional<std::int32_t> keptLocale_;
  std::int32_t localeAtStart_ = -1;
  void keepLocaleSection();
  DateOrder dateOrder_;
  std::set<std::string> readOnlyReported_;
  // The slow-down's direction, one for the whole run.
  bool slowDownRising_ = true;
  // Last of the members: it leaves the view subscribers before they go.
  // Every move of the position bar (a step, the wheel, Home, a drag, a
  // resumed record) lets the file label follow the chapter.
  class ChapterFollower : public ViewSubscriber {
   public:
    explicit ChapterFollower(ReaderCore& core) : core_(core) {}
    ~ChapterFollower() override { core_.views_.Unsubscribe(this); }
    // The bar is told before the session seeks to it: it says where reading is.
    void ViewChanged(unsigned) override { core_.followChapterAt(core_.session_->positionBar()); }

   private:
    ReaderCore& core_;
  };
  std::unique_ptr<ChapterFollower> chapterFollower_;
  void followChapterAt(std::int64_t position);
  int chapterAt(std::int64_t position) const;
};

}  // namespace orv
