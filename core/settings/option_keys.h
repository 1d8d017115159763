#pragma once
// The keys of the [OPTIONS] section of ov.ini, in the order the settings file
// writes them, and the one path that applies a key's value: ApplyOption. The
// options window calls it when a control changes, the settings reader for every
// key it reads, so a load and a click have the same effect. What only a window
// can show (three-word mode, full screen, the clock, hints, the cursor, fonts
// and colours) is set in ReaderSettings and reported as a view change.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/delimiters.h"

namespace orv {

struct ReaderSettings;

enum class OptionKey : std::size_t {
  Language,
  SpeedMultiplier,
  MainTop,
  MainLeft,
  MainHeight,
  MainWidth,
  PrevNext,
  RemindRest,
  RemindPeriod,
  LongWord,
  ShortWord,
  LengthSensitive,
  SlowDown,
  SlowDownPeriod,
  SlowDownAmount,
  HideCursor,
  ShowHint,
  FullScreen,
  PauseOnMinimize,
  MinimizeOnDeactivate,
  AutoHidePanel,
  MultipleDelimiters,
  FontColor,
  FontName,
  FontSize,
  FirstGradientColor,
  SecondGradientColor,
  OptionsWindowColor,
  DetectTable,
  DontCorrect,
  ShowStatistics,
  LoadLast,
  LastFile,
  ShowClock,
  AutoSave,
  SpeedUnit,
  UseHistory,
  SaveOptions,
  EnableSound,
  SoundPosition,
  SoundRepeat,
  SoundShuffle,
  DefaultCoding,
  Hyphens,
  Underscores,
  Emdashes,
  HTMLTags,
  MinLength,
  MaxLength,
  AutoSavePeriod,
  DetectionExactness,
  Charset,
  CacheBufferSize,
  StepSize,
  BrowseHidden,
  LibraryHidden,
  LastCategory,
  LastDirectory,
  FileFilterIndex,
  TimesRun,
  ExclusionTags,
  kCount
};

inline constexpr std::size_t kOptionKeyCount = static_cast<std::size_t>(OptionKey::kCount);

// The key as written in the file.
std::string_view OptionKeyName(OptionKey key);
// The key whose upper-case name equals the text exactly (the settings reader
// upper-cases what it reads); nothing for an unknown key.
std::optional<OptionKey> FindOptionKey(std::string_view upperCaseKey);

// The integer parser of the settings file: optional leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after "$" or "0x"
// (also a bare "x" when allowBareX), and nothing after them. Decimal values must
// fit 32 bits; up to eight hexadecimal digits wrap into them ("0xFFFFFFFF" is -1).
std::optional<std::int32_t> ParseInteger(std::string_view text, bool allowBareX = false);
// The run-time library's message for a rejected number or date; it quotes the text.
std::string NotAnIntegerMessage(std::string_view text);
std::string NotADateMessage(std::string_view text);

// The state of options-window controls that is not an option in itself.
struct OptionControls {
  std::int32_t SpeedScroll = 250;           // 25..1000
  std::string RemindRestEdit = "30";        // text as typed or as read
  std::int64_t RemindIntervalMs = 1800000;  // the rest reminder's interval
  std::string SlowDownPeriodEdit = "20";
  std::string SlowDownAmountEdit = "50";
  std::string DetectionExactnessEdit = "10";
};

// What a change of an option does beyond the record.
class OptionEffects {
 public:
  virtual ~OptionEffects() = default;
  // ViewChange bits (engine/reading_session.h) of what the window has to redo.
  virtual void OptionViewChanged(unsigned /*what*/) {}
  // The slow-down check resets the slow-down counter.
  virtual void ResetSlowDownCounter() {}
};

struct OptionTarget {
  ReaderSettings& settings;
  RuleList& rules;
  OptionControls& controls;
  OptionEffects& effects;
};

// Applies the key's value as the settings file reads it and as the control
// bound to the key does when it changes (a check box passes "0" or "1", an edit
// its text). A rejected number leaves the option as it was and returns the
// conversion message.
Result ApplyOption(OptionTarget& target, OptionKey key, std::string_view value);
// The speed scroll bar moved: it holds the position within 25..1000, and
// SpeedMultiplier follows it (and with it the speed factor).
void SetSpeedScroll(OptionTarget& target, std::int32_t position);

}  // namespace orv
