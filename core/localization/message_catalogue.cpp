/*
 * Pairs each message key with its English default in one constant table and fills the catalogue's
 * current texts from it. The numeric value of a Msg is the shared index: it selects the same
 * message in the table and in texts_, so a key is resolved to a Msg first and the text is then
 * read by position. Construction loads the defaults, and a later refresh passes each key and
 * default through the caller's translate function and stores what comes back. The table itself
 * never changes, so the defaults stay available after any number of refreshes.
 */
#include "localization/message_catalogue.h"

namespace orv {

namespace {

// Entries must stand in the order of the Msg enumerators, since nothing but position links the
// two: "Coding" is entry 6 because Msg::Coding is 6. Inserting a message in one place only shifts
// all later texts onto the wrong identifiers. One entry too many fails to compile, but one too few
// compiles and leaves an empty key and default at the end.
constexpr std::array<MessageDefinition, kMessageCount> kDefinitions = {{
    {"LoadingFile", "Loading file"},
    {"OVMessage", "Orvandelle :: Message"},
    {"SpecifyFile", "Specify file before reading - use 'open' button"},
    {"CannotOpenFile", "Cannot open specified file"},
    {"OVError", "Orvandelle :: Error"},
    {"ReadingFile", "Reading file"},
    {"Coding", "Coding: "},
    {"TotalSymbols", "Total symbols: "},
    {"TotalWords", "Total words: "},
    {"AverageWordLength", "Average word length: "},
    {"ReadingTime", "ReadingTime: "},
    {"sec", " sec"},
    {"AverageSpeed", "Average speed: "},
    {"Statistics", "Statistics"},
    {"CharSec", " char/sec"},
    {"WordMin", " word/min"},
    {"PageHour", " page/hour"},
    {"CannotOpenDataFile", "Cannot open data file: "},
    {"TryToDetectCharacterTable", "Try to detect character table: "},
    {"Paused", "Paused"},
    {"BytesRead", " bytes read"},
    {"EndOfFileReached", "End of file reached"},
    {"EndOfFile", "<< End of file >>"},
    {"CannotOpenConfigFile", "Cannot open config file"},
    {"DetectingTable", "Detecting table..."},
    {"NoFreqDistribution",
     "There's no frequency distribution data presented. \n          Would you like to generate "
     "it?"},
    {"FileLoaded", "File loaded"},
    {"Ready", "Ready"},
    {"NoFileLoaded", "No file loaded"},
    {"FileLoadedHistory", "File loaded (history)"},
    {"CannotOpen", "Cannot open "},
    {"DataFile", ".data file"},
    {"OVWarning", "Orvandelle :: Warning"},
    {"AlreadyHasFreq",
     ".data already has [FREQUENCY] section.\n Are you sure you want to generate new autodetection "
     "info?"},
    {"File", "   File "},
    {"TooSmall", "File you've specified is too small to generate valid autodetection info"},
    {"InfoGenerationSuccess", "Coding autodetection info was successfully generated"},
    {"OVQuestion", "Orvandelle :: Question"},
    {"SureClearHistory", "    Are you sure you want to clear history?  \n"},
    {"SynchronizationDone", "               Synchroniztion done.         \n"},
    {"FilesProcessedAnd", " files processed and "},
    {"FilesUpdated", " files updated."},
    {"TotalLanguagesFound", "Total languages found: "},
    {"SecondsLeft", " seconds left"},
    {"Hyphens",
     "  Handle hyphens. If program meets '-' sign and next symbol is 'New line' then it removes "
     "this two symbols and displays parts of hyphened word as whole."},
    {"HtmlTags",
     "  Handle HTML tags. Remove any characters enclosed within '<' and '>' angle brackets and all "
     "symbols between <script> and </script> tags. Use this rule for simple HTML files only."},
    {"Underscores",
     "  Handle underscores. In some texts words like \"t_h_i_s\" are used for attracting attention "
     "of reader - program displays this words spaced, like \"t h i s\"."},
    {"Emdashes",
     "  Handle emdashes. Use '--' signs when dash sign is met at the beginning of the string. This "
     "rule is intended for easier distgunishing of dashes into dialogs before each phrase."},
    {"Sound", ""},
    {"SongInfo", "  Song info  "},
    {"Information", "Information"},
    {"SongFile", "File name"},
    {"SongName", "Title"},
    {"SongFileSize", "File size"},
    {"SongLength", "Length"},
    {"SongCount", "Play times"},
    {"Play", "play"},
    {"Times", "times"},
    {"Unknown", "Unknown"},
    {"kb", "kbytes"},
    {"CategoryIsEmpty", " -- Category is empty --"},
    {"Created", "Created: "},
    {"Unsorted", "Unsorted"},
    {"History", "History"},
    {"Yes", "Yes"},
    {"No", "No"},
    {"SelectDirectory", "Please, select directory:"},
    {"CannotSaveConfigFile", "Cannot save config file "},
    {"SyncCannotOpen", ": cannot be opened"},
    {"SyncNotAFile", ": is no file (a folder, a pipe or a device)"},
    {"SyncOwnFile", ": is this program's own settings file"},
    {"SyncListedTwice", ": is listed twice"},
    {"SyncInUse", ": is in use by another running Orvandelle, not written"},
    {"SyncUnmatched", ": its books could not be told apart line by line, not written"},
    {"SyncNotWritten", ": could not be written: "},
    {"SyncLineBreak", "A file whose name holds a line break cannot be listed: "},
    {"ReadingLogLocked", "The reading log is in use by another program; it is off for this run: "},
    {"ReadingLogReadOnly", "The reading log cannot be written; it is off for this run: "},
    {"ReadingLogNewer",
     "The reading log was written by a newer version of the program; it is off for this run: "},
    {"ReadingLogDamaged",
     "The reading log was damaged; a new one is started. The old one is kept as "},
    {"ReadingLogRowDropped", "A reading session could not be written to the reading log: "},
}};

}  // namespace

// The strings of texts_ start out empty, so the defaults are loaded here, before a caller can read
// one.
MessageCatalogue::MessageCatalogue() {
  SetDefaults();
}

// The reference stays valid for the whole run, as the table is a constant with static storage and
// its views point at string literals.
const std::array<MessageDefinition, kMessageCount>& MessageCatalogue::Definitions() {
  return kDefinitions;
}

// Scans the table from the start and turns the position of the first match into the Msg, so a
// repeated key would only ever yield its earlier entry. Case counts: "sec" gives Msg 11, "Sec"
// gives nothing.
std::optional<Msg> MessageCatalogue::FindKey(std::string_view key) {
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    if (kDefinitions[i].key == key) return static_cast<Msg>(i);
  }
  return std::nullopt;
}

const std::string& MessageCatalogue::Text(std::string_view key) const {
  // The function returns a reference, so the text for an unknown key must outlive the call; a
  // temporary string would leave the caller with a dangling reference.
  static const std::string kEmpty;
  const auto id = FindKey(key);
  // Both branches are lvalues of the same const string type, so no copy is made. The reference for
  // a known key points into texts_ and shows a different text after a refresh or SetText.
  return id ? Text(*id) : kEmpty;
}

// Also discards texts put in by SetText or an earlier refresh.
void MessageCatalogue::SetDefaults() {
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    texts_[i] = std::string(kDefinitions[i].englishDefault);
  }
}

// The function must hold a target, or the first call throws std::bad_function_call. If translate
// throws midway, the messages before that one keep their new texts and the rest their old ones.
void MessageCatalogue::RefreshMessages(
    const std::function<std::string(std::string_view, std::string_view)>& translate) {
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    // The fallback handed over is the English default, not the current text, so a key missing from
    // the new language does not keep the previous language's wording.
    texts_[i] = translate(kDefinitions[i].key, kDefinitions[i].englishDefault);
  }
}

}  // namespace orv
