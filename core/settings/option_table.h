#pragma once
// The option table: one row per key of the [OPTIONS] section of ov.ini, in the
// order the settings file writes them, made from the rows of ORV_OPTION_TABLE
// (settings/option_keys.h). A row names the key (which is also the field of
// ReaderSettings and the OptionKey), how its value is stored, whether
// ApplyOption and the writer give it a rule of its own, the view bits a change
// redraws, and the options-window control bound to it. The settings reader,
// the writer, the apply path and the options window's bindings all come from
// this table, so a new option is one row in option_keys.h plus its field.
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
#include "settings/option_keys.h"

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

// Short names of the view bits, for the rows of ORV_OPTION_TABLE.
inline constexpr unsigned kCtl = kViewOptionControls;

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
