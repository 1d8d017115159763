#pragma once
// ov.ini: every option, the delimiters, the library's categories and books
// (the history first) and the playlist, in one 8-bit text file. The reader
// takes the file as the program always has (a doubled delimiter consumed, keys
// and section names matched in upper case, unknown keys skipped) and hands
// every option to the one apply path, so a load has the effect of a click.
// What the writer writes reads back to the same state: fields up to
// kSettingsFieldLimit bytes, the bytes that would cut a field (a line end, a
// carriage return, a Ctrl-Z, the field's separator; common/settings_text.h
// escapes them), a field that starts with its own delimiter (the writer
// doubles it), names that start with "[" (a header is a whole "[NAME]"
// line), song paths with ";" (the numbers are taken from the line's end), and
// sections the reader does not know, which are carried over. A rejected value
// costs that value alone; the reading goes on, and so does a line of
// [OPTIONS] without "=", which is reported as one. Two lines of one file meet
// in one record with the reading state of the one opened last, and keep
// every title and comment the user gave them. The
// writer produces the whole file from the live state; it is replaced
// atomically, so a failed write leaves the previous file in place.
//
// A read is done in two steps: the file is taken apart (ParsedSettings)
// without touching the program's state, then applied to the model. At
// start-up the first step runs ahead on a thread of its own while the
// window is being made (PrefetchSettingsFile), and the read takes its work
// when the file is still the one parsed.

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "common/result.h"
#include "common/storage_limits.h"
#include "engine/delimiters.h"
#include "library/library.h"
#include "sound/song.h"

namespace orv {

class MessageCatalogue;
class ViewNotifier;
struct LiveOptionValues;
struct ReaderSettings;
enum class OptionKey : std::size_t;  // settings/option_keys.h

// kSettingsFieldLimit, the longest field the file holds, is in
// common/storage_limits.h.

// Everything the settings file reads into and writes from.
struct SettingsModel {
  const ReaderSettings& settings;
  const RuleList& rules;
  DelimiterList& delimiters;
  TLibrary& library;  // category 0, the history, exists before reading
  Playlist& playlist;
  // The apply path every option line goes through; a failure is reported.
  std::function<Result(OptionKey, std::string_view)> applyOption;
  // Told once, at the end, what the lists that were read changed.
  ViewNotifier& views;
  // The sections the reader does not know, as read, header lines included
  // (LF line ends); the writer puts them after its own.
  std::string& otherSections;
  // How a new record's comment starts ("Created: "): such a comment is no
  // edit of the user's.
  std::string createdPrefix;
  // Which of day and month a date with "/" or "." gives first.
  DateOrder dateOrder = DateOrder::kMonthFirst;
};

struct SettingsReadResult {
  enum Status {
    kComplete,      // read to the end of the data (rejected values aside)
    kMissing,       // no such file (or it cannot be opened): nothing changed
    kFieldTooLong,  // a field of kSettingsFieldLimit bytes was not followed by
                    // its delimiter: the reading ended there
    kCtrlZ,         // a Ctrl-Z (0x1A) ended the data with bytes after it,
                    // which were not read
  } status = kComplete;
  // Values rejected as numbers or dates; each kept what it held. error is the
  // first one's message.
  int rejected = 0;
  std::string error;
  // The bytes the reading took, after the text-mode translation: the whole
  // data, or up to the end of the field that was too long.
  std::uint64_t textRead = 0;
  bool whole() const { return status == kComplete && rejected == 0; }
};

// A settings file taken apart, nothing of it applied yet.
struct ParsedSettings {
  // What must reach the model in the file's order.
  enum class Kind : std::uint8_t { kOption, kDelimiter, kSong, kReject };
  struct Event {
    Kind kind;
    std::uint32_t index;  // into the list of its kind
  };
  struct Delimiter {
    bool complete = false;  // false: the file ended inside it (made, not saved)
    std::string name, code, delay;
  };
  struct BookLine {
    std::uint32_t category;  // index into categoryNames
    TBook* book;             // its own record, in books
    // The first line of the history's category with this file name (maybe
    // this one), or -1.
    std::int32_t historyLine;
    // Another line than historyLine that says all it says: the record they
    // share is that line's, unchanged.
    bool sameAsHistoryLine = false;
    // Such a line read after its history line by ParseSettingsFile: book is
    // that line's record, and the line has none of its own.
    bool repeat = false;
  };
  SettingsReadResult::Status status = SettingsReadResult::kComplete;
  std::uint64_t textRead = 0;  // see SettingsReadResult
  DateOrder dateOrder = DateOrder::kMonthFirst;
  std::vector<Event> events;
  std::vector<std::pair<OptionKey, std::string>> options;
  std::vector<Delimiter> delimiters;
  std::vector<TSong> songs;
  std::vector<std::string> rejects;
  // Every category named, once, in the order of first mention.
  std::vector<std::string> categoryNames;
  std::int32_t historyCategory = -1;  // the index of the history's name, or -1
  std::unique_ptr<std::deque<TBook>> books = std::make_unique<std::deque<TBook>>();
  std::vector<BookLine> bookLines;
  // The lines joined as into an empty history (the start-up's read): each
  // category's records in order, by category index, and the lines that meet
  // an earlier line's record, in the order they are joined.
  std::vector<std::vector<TBook*>> categoryRecords;
  std::vector<std::uint32_t> joinedLines;
  std::string otherSections;
  // The file read: device, inode, size and modification time.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const Identity&) const = default;
  } identity;
};

// The file taken apart; null when it cannot be opened or is no regular file.
std::unique_ptr<ParsedSettings> ParseSettingsFile(const std::string& path, DateOrder order);
// The same from bytes already through the text-mode translation.
std::unique_ptr<ParsedSettings> ParseSettingsText(std::string_view text, DateOrder order);
// Puts what was parsed into the model; the parse is used up.
SettingsReadResult ApplyParsedSettings(ParsedSettings& parsed, SettingsModel& model);
// Starts ParseSettingsFile on a thread of its own. The next ReadSettingsFile
// takes its result when it reads the same path with the same date order and
// the file is still the one parsed (the same inode, size and time);
// otherwise the parse is dropped and the file read then.
void PrefetchSettingsFile(const std::string& path, DateOrder order);
// The LocaleID of the file's [LOCALE] section (the localizer's language
// choice) as the thread PrefetchSettingsFile started for path read it, before
// its parse (this waits for that much, not for the parse); an empty one when
// the file names none. Nothing when no such thread was started for path, or
// when the file changed since. The parse stays for the next ReadSettingsFile.
std::optional<std::optional<std::int32_t>> PrefetchedLocaleId(const std::string& path);

// Reads the file into the model. Everything applied before a fault stays.
SettingsReadResult ReadSettingsFile(const std::string& path, SettingsModel& model);
// The same, from bytes already in memory (CR bytes are dropped and a Ctrl-Z
// ends the data, as the file is read in text mode).
SettingsReadResult ReadSettingsData(std::string data, SettingsModel& model);
// The same, from bytes already through the text-mode translation.
SettingsReadResult ReadSettingsText(std::string_view text, SettingsModel& model);

// The bytes of the settings file that a read took, for the copy kept of a
// file that was not read whole: up to the end of the field where a field too
// long ended the reading (a tail without a line end is not copied, however
// long), else the whole file. Nothing when it cannot be read.
std::optional<std::string> SettingsFileAsRead(const std::string& path,
                                              const SettingsReadResult& read);

// The whole file as the writer produces it, CR LF line ends.
std::string FormatSettingsFile(const SettingsModel& model, const LiveOptionValues& live);
// The writer's bytes replace the file through ReplaceFileAtomically
// (common/file_replace.h).

}  // namespace orv
