#pragma once
// The catalogue of every text the program composes at run time: status words,
// message-box texts and captions, statistics lines, unit suffixes, the rule
// descriptions and the words of the library panel. Each message has a fixed key
// and an English default; the current texts are refreshed from the language
// file after every translation, so a change of language changes every message.
// Texts keep their own leading and trailing blanks: callers concatenate them
// with numbers and names without separators of their own.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The messages in the order in which they are refreshed.
enum class Msg : std::size_t {
  LoadingFile,
  OVMessage,
  SpecifyFile,
  CannotOpenFile,
  OVError,
  ReadingFile,
  Coding,
  TotalSymbols,
  TotalWords,
  AverageWordLength,
  ReadingTime,
  sec,
  AverageSpeed,
  Statistics,
  CharSec,
  WordMin,
  PageHour,
  CannotOpenDataFile,
  TryToDetectCharacterTable,
  Paused,
  BytesRead,
  EndOfFileReached,
  EndOfFile,
  CannotOpenConfigFile,
  DetectingTable,
  NoFreqDistribution,
  FileLoaded,
  Ready,
  NoFileLoaded,
  FileLoadedHistory,
  CannotOpen,
  DataFile,
  OVWarning,
  AlreadyHasFreq,
  File,
  TooSmall,
  InfoGenerationSuccess,
  OVQuestion,
  SureClearHistory,
  SynchronizationDone,
  FilesProcessedAnd,
  FilesUpdated,
  TotalLanguagesFound,
  SecondsLeft,
  Hyphens,
  HtmlTags,
  Underscores,
  Emdashes,
  Sound,
  SongInfo,
  Information,
  SongFile,
  SongName,
  SongFileSize,
  SongLength,
  SongCount,
  Play,
  Times,
  Unknown,
  kb,
  CategoryIsEmpty,
  Created,
  Unsorted,
  History,
  Yes,
  No,
  SelectDirectory,
  CannotSaveConfigFile,
  SyncCannotOpen,
  SyncNotAFile,
  SyncOwnFile,
  SyncListedTwice,
  SyncInUse,
  SyncUnmatched,
  SyncNotWritten,
  SyncLineBreak,
  // The reading log's troubles, each followed by the database's path.
  ReadingLogLocked,
  ReadingLogReadOnly,
  ReadingLogNewer,
  ReadingLogDamaged,
  ReadingLogRowDropped,
  kCount
};

inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(Msg::kCount);

struct MessageDefinition {
  std::string_view key;
  std::string_view englishDefault;
};

class MessageCatalogue {
 public:
  // Every message starts with its English default.
  MessageCatalogue();

  // The definitions in refresh order.
  static const std::array<MessageDefinition, kMessageCount>& Definitions();
  // The message with this key, exactly as written; nothing for an unknown key.
  static std::optional<Msg> FindKey(std::string_view key);

  const std::string& Text(Msg id) const { return texts_[static_cast<std::size_t>(id)]; }
  // The current text of the message with this key; empty for an unknown key.
  const std::string& Text(std::string_view key) const;
  void SetText(Msg id, std::string text) { texts_[static_cast<std::size_t>(id)] = std::move(text); }

  // Every current text becomes the English default again.
  void SetDefaults();
  // For each message in order, the current text becomes translate(key, default):
  // the language file's entry, or the default when it has none.
  void RefreshMessages(
      const std::function<std::string(std::string_view key, std::string_view def)>& translate);

 private:
  std::array<std::string, kMessageCount> texts_;
};

}  // namespace orv
