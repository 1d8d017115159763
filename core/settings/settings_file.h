#pragma once
// ov.ini: every option, the delimiters, the library's categories and books
// (the history first) and the playlist, in one 8-bit text file. The reader
// takes the file byte by byte as the program always has (fields of at most 999
// bytes, a doubled delimiter consumed, keys and section names matched in upper
// case, unknown keys and sections skipped) and hands every option to the one
// apply path, so a load has the effect of a click; the writer produces the whole file from the live
// state and replaces the old one atomically, so a failed write leaves the previous file in place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/delimiters.h"
#include "settings/option_table.h"

namespace orv {

class MessageCatalogue;
class TLibrary;
struct Playlist;
struct ReaderSettings;

// Everything the settings file reads into and writes from.
struct SettingsModel {
  const ReaderSettings& settings;
  const RuleList& rules;
  DelimiterList& delimiters;
  TLibrary& library;  // category 0, the history, exists before reading
  Playlist& playlist;
  // The apply path every option line goes through; a failure stops the reading.
  std::function<Result(OptionKey, std::string_view)> applyOption;
  // Told once, at the end, what the lists that were read changed.
  ViewNotifier& views;
};

struct SettingsReadResult {
  enum Status {
    kComplete,      // read to the end of the data
    kMissing,       // no such file (or it cannot be opened): nothing changed
    kStopped,       // a value was rejected: error holds the conversion message
    kFieldTooLong,  // a field of 999 bytes was not followed by its delimiter
  } status = kComplete;
  std::string error;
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
