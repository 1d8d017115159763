#pragma once
// The option table: one row per key of the [OPTIONS] section of ov.ini, in the
// order the settings file writes them. A row names the key (which is also the
// field of ReaderSettings and the OptionKey), how its value is stored, whether
// ApplyOption and the writer give it a rule of its own, the view bits a change
// redraws, and the options-window control bound to it. The settings reader,
// the writer, the apply path and the options window's bindings all come from
// this table, so a new option is one row here plus its field.
//
// A key's default is its field's initializer in ReaderSettings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/integer_text.h"
#include "common/reader_settings.h"
#include "common/result.h"
#include "common/view_change.h"
#include "engine/delimiters.h"

namespace orv {

// The state of options-window controls that is not an option in itself.
struct OptionControls {
  std::int32_t SpeedScroll = 250;           // kMin/kMaxSpeedMultiplier
  std::string RemindRestEdit = "30";        // text as typed or as read
  std::int64_t RemindIntervalMs = 1800000;  // the rest reminder's interval
  std::string SlowDownPeriodEdit = "20";
  std::string SlowDownAmountEdit = "50";
  std::string DetectionExactnessEdit = "10";
  std::string RewindWordsEdit = "0";
};

// The words a start after a pause goes back, at most.
inline constexpr std::int32_t kMaxRewindWords = 20;

// Short names of the view bits, for the table below.
inline constexpr unsigned kCtl = kViewOptionControls;

// X(Key, Storage, Rule, ViewBits, Control, ControlKind)
//   Storage: Integer, Flag (0 or 1; any non-zero number read is on), Text, Edit
//            (the edit's text kept as typed in OptionControls::<Key>Edit, the
//            number parsed from it into the field), Tags (a comma list);
//   Rule:    Plain, or Own when ApplyOption and the writer have a case of
//            their own for the key (the speed bar, an edit of another name, a
//            limit, a rule switch, a value taken from the live state);
//   Control: the objectName of the options-window control bound to the key.
#define ORV_OPTION_TABLE(X)                                                                    \
  X(Language, Text, Plain, kCtl, "LanguageCombo", kComboBox)                                   \
  X(SpeedMultiplier, Integer, Own, kViewSpeed, "SpeedScroll", kScrollBar)                      \
  X(MainTop, Integer, Plain, 0, "", kNone)                                                     \
  X(MainLeft, Integer, Plain, 0, "", kNone)                                                    \
  X(MainHeight, Integer, Plain, 0, "", kNone)                                                  \
  X(MainWidth, Integer, Plain, 0, "", kNone)                                                   \
  X(PrevNext, Flag, Plain, kCtl | kViewThreeWords, "PrevNextCheck", kCheckBox)                 \
  X(RemindRest, Flag, Plain, kCtl, "RemindRestCheck", kCheckBox)                               \
  X(RemindPeriod, Integer, Own, kCtl, "RemindRestEdit", kEdit)                                 \
  X(LongWord, Flag, Plain, kCtl, "LongWordCheck", kCheckBox)                                   \
  X(ShortWord, Flag, Plain, kCtl, "ShortWordCheck", kCheckBox)                                 \
  X(LengthSensitive, Flag, Plain, kCtl, "LengthSensitiveCheck", kCheckBox)                     \
  X(SlowDown, Flag, Plain, kCtl, "SlowDownCheck", kCheckBox)                                   \
  X(SlowDownPeriod, Edit, Plain, kCtl, "SlowDownPeriodEdit", kEdit)                            \
  X(SlowDownAmount, Edit, Plain, kCtl, "SlowDownAmountEdit", kEdit)                            \
  X(HideCursor, Flag, Plain, kCtl | kViewCursor, "HideCursorCheck", kCheckBox)                 \
  X(ShowHint, Flag, Plain, kCtl | kViewHints, "ShowHintCheck", kCheckBox)                      \
  X(FullScreen, Flag, Plain, kCtl | kViewFullScreen, "StayOnTopCheck", kCheckBox)              \
  X(PauseOnMinimize, Flag, Plain, kCtl, "PauseOnMinimizeCheck", kCheckBox)                     \
  X(MinimizeOnDeactivate, Flag, Plain, kCtl, "MinimizeOnDeactivateCheck", kCheckBox)           \
  X(AutoHidePanel, Flag, Plain, kCtl | kViewPanelLock, "AutoHidePanelCheck", kCheckBox)        \
  X(MultipleDelimiters, Flag, Plain, kCtl, "MultipleDelimCheck", kCheckBox)                    \
  X(FontColor, Integer, Plain, kViewFont, "FontButton", kFontButton)                           \
  X(FontName, Text, Plain, kViewFont, "FontButton", kFontButton)                               \
  X(FontSize, Integer, Own, kViewFont, "FontButton", kFontButton)                              \
  X(FirstGradientColor, Integer, Plain, kViewColors, "Gradient1Button", kColorButton)          \
  X(SecondGradientColor, Integer, Plain, kViewColors, "Gradient2Button", kColorButton)         \
  X(OptionsWindowColor, Integer, Plain, kViewColors, "OptionsWindowColorButton", kColorButton) \
  X(DetectTable, Flag, Plain, kCtl, "TableAutodetectCheck", kCheckBox)                         \
  X(DontCorrect, Flag, Plain, kCtl, "DontCorrectCheck", kCheckBox)                             \
  X(ShowStatistics, Flag, Plain, kCtl, "ShowStatisticCheck", kCheckBox)                        \
  X(LoadLast, Flag, Plain, kCtl, "LastFileCheck", kCheckBox)                                   \
  X(LastFile, Text, Own, 0, "", kNone)                                                         \
  X(ShowClock, Flag, Plain, kCtl | kViewClock, "ShowClockCheck", kCheckBox)                    \
  X(AutoSave, Flag, Plain, kCtl, "AutoSaveCheck", kCheckBox)                                   \
  X(SpeedUnit, Integer, Own, kCtl | kViewInfo, "SpeedUnitCombo", kComboBox)                    \
  X(UseHistory, Flag, Plain, kCtl, "UseHistoryCheck", kCheckBox)                               \
  X(SaveOptions, Flag, Plain, kCtl, "SaveOptionsCheck", kCheckBox)                             \
  X(EnableSound, Flag, Plain, kCtl, "", kNone)                                                 \
  X(SoundPosition, Integer, Plain, kViewPlaylist, "SoundList", kList)                          \
  X(SoundRepeat, Flag, Plain, kCtl, "", kNone)                                                 \
  X(SoundShuffle, Flag, Plain, kCtl, "", kNone)                                                \
  X(DefaultCoding, Text, Own, 0, "CodingList", kList)                                          \
  X(Hyphens, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                        \
  X(Underscores, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                    \
  X(Emdashes, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                       \
  X(HTMLTags, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                       \
  X(MinLength, Integer, Plain, 0, "", kNone)                                                   \
  X(MaxLength, Integer, Plain, 0, "", kNone)                                                   \
  X(AutoSavePeriod, Integer, Plain, 0, "", kNone)                                              \
  X(DetectionExactness, Integer, Own, kCtl, "DetectionExactnessEdit", kEdit)                   \
  X(Charset, Integer, Plain, 0, "", kNone)                                                     \
  X(CacheBufferSize, Integer, Plain, 0, "", kNone)                                             \
  X(StepSize, Integer, Plain, 0, "", kNone)                                                    \
  X(BrowseHidden, Flag, Plain, kCtl | kViewBrowser, "", kNone)                                 \
  X(LibraryHidden, Flag, Plain, kCtl | kViewBrowser, "", kNone)                                \
  X(LastCategory, Text, Plain, 0, "", kNone)                                                   \
  X(LastDirectory, Text, Plain, kViewBrowser, "", kNone)                                       \
  X(FileFilterIndex, Integer, Plain, kViewBrowser, "", kNone)                                  \
  X(TimesRun, Integer, Plain, 0, "", kNone)                                                    \
  X(ExclusionTags, Tags, Own, 0, "", kNone)                                                    \
  X(SyncAuto, Flag, Plain, kCtl, "SyncAutoCheck", kCheckBox)                                   \
  X(ReadingLog, Flag, Plain, kCtl, "ReadingLogCheck", kCheckBox)                               \
  X(FocusLetter, Flag, Plain, kCtl | kViewAids, "FocusLetterCheck", kCheckBox)                 \
  X(FocusColor, Integer, Plain, kViewAids, "FocusColorButton", kColorButton)                   \
  X(ContextOnPause, Flag, Plain, kCtl | kViewAids, "ContextOnPauseCheck", kCheckBox)           \
  X(RewindWords, Edit, Own, kCtl, "RewindWordsEdit", kEdit)

enum class OptionKey : std::size_t {
#define ORV_OPTION_KEY(key, ...) key,
  ORV_OPTION_TABLE(ORV_OPTION_KEY)
#undef ORV_OPTION_KEY
      kCount
};

inline constexpr std::size_t kOptionKeyCount = static_cast<std::size_t>(OptionKey::kCount);

enum class OptionStorage : std::uint8_t { kInteger, kFlag, kText, kEdit, kTags };
enum class OptionRule : std::uint8_t { kPlain, kOwn };
enum class ControlKind : std::uint8_t {
  kNone,
  kCheckBox,
  kEdit,
  kScrollBar,
  kComboBox,
  kList,
  kColorButton,
  kFontButton,
};

struct OptionRow {
  OptionKey key;
  std::string_view name;  // as written in the file
  OptionStorage storage;
  OptionRule rule;
  unsigned view;
  std::string_view control;  // empty: no control of its own
  ControlKind controlKind;
  // The field the value lives in; exactly one is set, as the storage says.
  std::int32_t ReaderSettings::*integer = nullptr;
  bool ReaderSettings::*flag = nullptr;
  std::string ReaderSettings::*text = nullptr;
  std::vector<std::string> ReaderSettings::*tags = nullptr;
  std::string OptionControls::*editText = nullptr;  // kEdit only
};

namespace option_table_detail {
#define ORV_OPTION_FIELD_Integer(key) .integer = &ReaderSettings::key
#define ORV_OPTION_FIELD_Flag(key) .flag = &ReaderSettings::key
#define ORV_OPTION_FIELD_Text(key) .text = &ReaderSettings::key
#define ORV_OPTION_FIELD_Tags(key) .tags = &ReaderSettings::key
#define ORV_OPTION_FIELD_Edit(key) \
  .integer = &ReaderSettings::key, .editText = &OptionControls::key##Edit
#define ORV_OPTION_ROW(key_, storage_, rule_, view_, control_, controlKind_) \
  OptionRow{.key = OptionKey::key_,                                          \
            .name = #key_,                                                   \
            .storage = OptionStorage::k##storage_,                           \
            .rule = OptionRule::k##rule_,                                    \
            .view = view_,                                                   \
            .control = control_,                                             \
            .controlKind = ControlKind::controlKind_,                        \
            ORV_OPTION_FIELD_##storage_(key_)},
inline constexpr std::array<OptionRow, kOptionKeyCount> kRows = {
    {ORV_OPTION_TABLE(ORV_OPTION_ROW)}};
#undef ORV_OPTION_ROW
#undef ORV_OPTION_FIELD_Integer
#undef ORV_OPTION_FIELD_Flag
#undef ORV_OPTION_FIELD_Text
#undef ORV_OPTION_FIELD_Tags
#undef ORV_OPTION_FIELD_Edit
}  // namespace option_table_detail

// Every row, in file order; row i is OptionKey i.
inline constexpr const std::array<OptionRow, kOptionKeyCount>& kOptionTable =
    option_table_detail::kRows;

constexpr const OptionRow& OptionRowOf(OptionKey key) {
  return kOptionTable[static_cast<std::size_t>(key)];
}
inline std::string_view OptionKeyName(OptionKey key) {
  return OptionRowOf(key).name;
}
// The key whose upper-case name equals the text exactly (the settings reader
// upper-cases what it reads); nothing for an unknown key.
std::optional<OptionKey> FindOptionKey(std::string_view upperCaseKey);

// The integer parser (ParseInteger) and its messages are in
// common/integer_text.h.

// The sizes FontSize may hold, as the font dialog offers them; a stored size
// outside is clamped into them.
inline constexpr std::int32_t kMinReadingFontSize = 2;
inline constexpr std::int32_t kMaxReadingFontSize = 90;

// What applying an option changes.
struct OptionTarget {
  ReaderSettings& settings;
  RuleList& rules;
  OptionControls& controls;
  ViewNotifier& views;
};

// Applies the key's value as the settings file reads it and as the control
// bound to the key does when it changes (a check box passes "0" or "1", an edit
// its text). A rejected number leaves the option as it was and returns the
// conversion message.
Result ApplyOption(OptionTarget& target, OptionKey key, std::string_view value);
// The speed scroll bar moved: it holds the position within
// kMinSpeedMultiplier..kMaxSpeedMultiplier, and
// SpeedMultiplier follows it (and with it the speed factor).
void SetSpeedScroll(OptionTarget& target, std::int32_t position);

// Values the writer takes from the live state rather than from the record.
struct LiveOptionValues {
  std::string_view LastFile;       // the full path of the open text, empty when none
  std::string_view DefaultCoding;  // the name of the current character table
};
// Appends the key's value as the settings file writes it.
void AppendOptionValue(std::string& out, OptionKey key, const ReaderSettings& settings,
                       const RuleList& rules, const LiveOptionValues& live);

}  // namespace orv
