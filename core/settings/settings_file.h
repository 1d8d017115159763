#pragma once
// ov.ini: every option, the delimiters, the library's categories and books
// (the history first) and the playlist, in one 8-bit text file. The reader
// takes the file as the program always has (a doubled delimiter consumed, keys
// and section names matched in upper case, unknown keys skipped) and hands
// every option to the one apply path, so a load has the effect of a click.
// What the writer writes reads back to the same state: fields up to
// kSettingsFieldLimit bytes, a field that starts with its own delimiter (the
// writer doubles it), names that start with "[" (a header is a whole
// "[NAME]" line), song paths with ";" (the numbers are taken from the line's
// end), and sections the reader does not know, which are carried over. A
// rejected value costs that value alone; the reading goes on. Two lines of one
// file meet in one record with the reading state of the one opened last. The
// writer produces the whole file from the live state; it is replaced
// atomically, so a failed write leaves the previous file in place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/result.h"
#include "engine/delimiters.h"
#include "settings/option_table.h"

namespace orv {

class MessageCatalogue;
class TLibrary;
struct Playlist;
struct ReaderSettings;

// The longest field the file holds (a path is at most 4 095 bytes).
inline constexpr std::size_t kSettingsFieldLimit = 65535;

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
  } status = kComplete;
  // Values rejected as numbers or dates; each kept what it held. error is the
  // first one's message.
  int rejected = 0;
  std::string error;
  bool whole() const { return status == kComplete && rejected == 0; }
};

// Reads the file into the model. Everything applied before a fault stays.
SettingsReadResult ReadSettingsFile(const std::string& path, SettingsModel& model);
// The same, from bytes already in memory (CR bytes are dropped and a Ctrl-Z
// ends the data, as the file is read in text mode).
SettingsReadResult ReadSettingsData(std::string data, SettingsModel& model);
// The same, from bytes already through the text-mode translation.
SettingsReadResult ReadSettingsText(std::string_view text, SettingsModel& model);

// The whole file as the writer produces it, CR LF line ends.
std::string FormatSettingsFile(const SettingsModel& model, const LiveOptionValues& live);
// The writer's bytes replace the file through ReplaceFileAtomically
// (common/file_replace.h).

}  // namespace orv
