/*
 * Turns the text value of an option key into a change of the reader's settings, and of the control
 * state and rule list that go with some options. An upper-case key name becomes an OptionKey
 * through the name table, and ApplyOption then picks a helper for that key. Numeric options go
 * through ParseInteger, are stored in their field and, where a view depends on them, are reported
 * to the effects object. A value that is no number comes back as a failed Result and leaves the
 * field as it was, while text and tag options take any value.
 */
#include "settings/option_keys.h"

#include <algorithm>

#include "common/view_change.h"
#include "common/reader_settings.h"

namespace orv {

namespace {

// Indexed by the OptionKey value, so the order must match the enum exactly; two names swapped here
// would send a stored value to the wrong option. The size comes from the enum, so a forgotten name
// would still compile and leave an empty view at the end.
constexpr std::array<std::string_view, kOptionKeyCount> kKeyNames = {
    "Language",
    "SpeedMultiplier",
    "MainTop",
    "MainLeft",
    "MainHeight",
    "MainWidth",
    "PrevNext",
    "RemindRest",
    "RemindPeriod",
    "LongWord",
    "ShortWord",
    "LengthSensitive",
    "SlowDown",
    "SlowDownPeriod",
    "SlowDownAmount",
    "HideCursor",
    "ShowHint",
    "FullScreen",
    "PauseOnMinimize",
    "MinimizeOnDeactivate",
    "AutoHidePanel",
    "MultipleDelimiters",
    "FontColor",
    "FontName",
    "FontSize",
    "FirstGradientColor",
    "SecondGradientColor",
    "OptionsWindowColor",
    "DetectTable",
    "DontCorrect",
    "ShowStatistics",
    "LoadLast",
    "LastFile",
    "ShowClock",
    "AutoSave",
    "SpeedUnit",
    "UseHistory",
    "SaveOptions",
    "EnableSound",
    "SoundPosition",
    "SoundRepeat",
    "SoundShuffle",
    "DefaultCoding",
    "Hyphens",
    "Underscores",
    "Emdashes",
    "HTMLTags",
    "MinLength",
    "MaxLength",
    "AutoSavePeriod",
    "DetectionExactness",
    "Charset",
    "CacheBufferSize",
    "StepSize",
    "BrowseHidden",
    "LibraryHidden",
    "LastCategory",
    "LastDirectory",
    "FileFilterIndex",
    "TimesRun",
    "ExclusionTags",
};

// Only the second argument is raised to upper case, so the first must be upper case already:
// "FONTSIZE" matches "FontSize", "fontsize" does not. The conversion covers a to z alone and does
// not depend on the locale.
bool equalsUpper(std::string_view upper, std::string_view name) {
  if (upper.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper[i] != c) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The key is used as an index without a range check, so kCount must not be passed.
std::string_view OptionKeyName(OptionKey key) {
  return kKeyNames[static_cast<std::size_t>(key)];
}

std::optional<OptionKey> FindOptionKey(std::string_view upperCaseKey) {
  for (std::size_t i = 0; i < kOptionKeyCount; ++i) {
    if (equalsUpper(upperCaseKey, kKeyNames[i])) return static_cast<OptionKey>(i);
  }
  return std::nullopt;
}

// Works in one pass with i as the reading position: blanks, sign, prefix, then digits up to the
// end of the text. Anything left after the digits, a blank included, makes the whole text invalid,
// so " -12" gives -12 and "12 " gives nothing.
std::optional<std::int32_t> ParseInteger(std::string_view s, bool allowBareX) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  } else if (allowBareX && i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  }
  // Catches an empty text, a lone sign and a prefix without digits, such as "-" or "$".
  if (i >= s.size()) return std::nullopt;
  std::uint64_t v = 0;
  if (hex) {
    std::size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
      const int d = hexDigit(s[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<unsigned>(d);
      // Checked after each digit, so v fits 32 bits before the next multiplication and the 64-bit
      // accumulator cannot overflow, however long the text is. Leading zeros do not count against
      // the limit.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    auto u = static_cast<std::uint32_t>(v);
    // Negation is done on the unsigned value, where wrapping is defined: "-0x1" becomes 0xFFFFFFFF
    // and reads as -1, and "-$FFFFFFFF" reads as 1.
    if (negative) u = 0u - u;
    return static_cast<std::int32_t>(u);
  }
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    // The limit is one above the largest positive value because "-2147483648" is a valid number;
    // "2147483648" passes here and is refused after the loop.
    if (v > 2147483648u) return std::nullopt;
  }
  if (!negative && v > 2147483647u) return std::nullopt;
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  return static_cast<std::int32_t>(signedValue);
}

std::string NotAnIntegerMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

std::string NotADateMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid date and time";
}

// The clamped position goes to both the control and the option before the view is told, so a
// handler reading either finds the same number. A position of 10 becomes 25, and 2000 becomes
// 1000.
void SetSpeedScroll(OptionTarget& t, std::int32_t position) {
  t.controls.SpeedScroll = std::clamp(position, 25, 1000);
  t.settings.SpeedMultiplier = t.controls.SpeedScroll;
  t.effects.OptionViewChanged(kViewSpeed);
}

Result ApplyOption(OptionTarget& t, OptionKey key, std::string_view value) {
  ReaderSettings& s = t.settings;
  OptionControls& c = t.controls;
  auto number = [&](std::int32_t& out) -> bool {
    const auto v = ParseInteger(value);
    if (!v) return false;
    out = *v;
    return true;
  };
  auto fail = [&] { return Result::Fail(NotAnIntegerMessage(value)); };
  // A number into a field, with a view change.
  auto integer = [&](std::int32_t ReaderSettings::*field, unsigned view) {
    std::int32_t v = 0;
    if (!number(v)) return fail();
    s.*field = v;
    if (view) t.effects.OptionViewChanged(view);
    return Result::Ok();
  };
  // Any number but zero switches the option on, so "-1" and "$2" count as on. The option controls
  // are reported along with the given view, even when that is 0.
  auto flag = [&](bool ReaderSettings::*field, unsigned view) {
    std::int32_t v = 0;
    if (!number(v)) return fail();
    s.*field = v != 0;
    t.effects.OptionViewChanged(kViewOptionControls | view);
    return Result::Ok();
  };
  auto text = [&](std::string ReaderSettings::*field, unsigned view) {
    s.*field = std::string(value);
    if (view) t.effects.OptionViewChanged(view);
    return Result::Ok();
  };
  // An edit set to the text as written; its change handler parses it.
  auto edit = [&](std::string& editText, std::int32_t ReaderSettings::*field) {
    // The text is kept and reported before it is parsed, so a rejected entry stays visible: with
    // "abc" the edit holds "abc", the field keeps its last number and the caller gets the message.
    editText = std::string(value);
    t.effects.OptionViewChanged(kViewOptionControls);
    std::int32_t v = 0;
    if (!number(v)) return fail();
    s.*field = v;
    return Result::Ok();
  };
  auto rule = [&](std::size_t position) {
    std::int32_t v = 0;
    if (!number(v)) return fail();
    // Each rule has its switch in two places, the rule list and the settings record, and both are
    // set from the same number. A list too short for the position is left alone, while the record
    // is still updated.
    if (position < t.rules.size()) t.rules[position].enabled = v != 0;
    switch (position) {
      case kHyphens:
        s.Hyphens = v != 0;
        break;
      case kUnderscores:
        s.Underscores = v != 0;
        break;
      case kEmdashes:
        s.Emdashes = v != 0;
        break;
      default:
        s.HTMLTags = v != 0;
        break;
    }
    t.effects.OptionViewChanged(kViewDelimiters);
    return Result::Ok();
  };

  using R = ReaderSettings;
  switch (key) {
    case OptionKey::Language:
      return text(&R::Language, kViewOptionControls);
    case OptionKey::SpeedMultiplier: {
      std::int32_t v = 0;
      if (!number(v)) return fail();
      // The call clamps the scroll position and also writes the clamped number to the option; the
      // assignment after it puts back the number as read. For "2000" the control ends at 1000 and
      // the option at 2000, so the order of the two matters.
      SetSpeedScroll(t, v);
      s.SpeedMultiplier = v;
      return Result::Ok();
    }
    case OptionKey::MainTop:
      return integer(&R::MainTop, 0);
    case OptionKey::MainLeft:
      return integer(&R::MainLeft, 0);
    case OptionKey::MainHeight:
      return integer(&R::MainHeight, 0);
    case OptionKey::MainWidth:
      return integer(&R::MainWidth, 0);
    case OptionKey::PrevNext:
      return flag(&R::PrevNext, kViewThreeWords);
    case OptionKey::RemindRest:
      return flag(&R::RemindRest, 0);
    case OptionKey::RemindPeriod: {
      c.RemindRestEdit = std::string(value);
      t.effects.OptionViewChanged(kViewOptionControls);
      std::int32_t v = 0;
      if (!number(v)) return fail();
      // Widened before the multiplication, because long periods exceed a signed 32-bit number: 30
      // gives 1800000, but 40000 gives 2400000000.
      c.RemindIntervalMs = static_cast<std::int64_t>(v) * 60000;
      s.RemindPeriod = v;
      return Result::Ok();
    }
    case OptionKey::LongWord:
      return flag(&R::LongWord, 0);
    case OptionKey::ShortWord:
      return flag(&R::ShortWord, 0);
    case OptionKey::LengthSensitive:
      return flag(&R::LengthSensitive, 0);
    case OptionKey::SlowDown: {
      Result r = flag(&R::SlowDown, 0);
      // A rejected value leaves the counter alone; switching the option off resets it just as
      // switching it on does.
      if (r) t.effects.ResetSlowDownCounter();
      return r;
    }
    case OptionKey::SlowDownPeriod:
      return edit(c.SlowDownPeriodEdit, &R::SlowDownPeriod);
    case OptionKey::SlowDownAmount:
      return edit(c.SlowDownAmountEdit, &R::SlowDownAmount);
    case OptionKey::HideCursor:
      return flag(&R::HideCursor, kViewCursor);
    case OptionKey::ShowHint:
      return flag(&R::ShowHint, kViewHints);
    case OptionKey::FullScreen:
      return flag(&R::FullScreen, kViewFullScreen);
    case OptionKey::PauseOnMinimize:
      return flag(&R::PauseOnMinimize, 0);
    case OptionKey::MinimizeOnDeactivate:
      return flag(&R::MinimizeOnDeactivate, 0);
    case OptionKey::AutoHidePanel:
      return flag(&R::AutoHidePanel, kViewPanelLock);
    case OptionKey::MultipleDelimiters:
      return flag(&R::MultipleDelimiters, 0);
    case OptionKey::FontColor:
      return integer(&R::FontColor, kViewFont);
    case OptionKey::FontName:
      return text(&R::FontName, kViewFont);
    case OptionKey::FontSize:
      return integer(&R::FontSize, kViewFont);
    case OptionKey::FirstGradientColor:
      return integer(&R::FirstGradientColor, kViewColors);
    case OptionKey::SecondGradientColor:
      return integer(&R::SecondGradientColor, kViewColors);
    case OptionKey::OptionsWindowColor:
      return integer(&R::OptionsWindowColor, kViewColors);
    case OptionKey::DetectTable:
      return flag(&R::DetectTable, 0);
    case OptionKey::DontCorrect:
      return flag(&R::DontCorrect, 0);
    case OptionKey::ShowStatistics:
      return flag(&R::ShowStatistics, 0);
    case OptionKey::LoadLast:
      return flag(&R::LoadLast, 0);
    case OptionKey::LastFile:
      return text(&R::LastFile, 0);
    case OptionKey::ShowClock:
      return flag(&R::ShowClock, kViewClock);
    case OptionKey::AutoSave:
      return flag(&R::AutoSave, 0);
    case OptionKey::SpeedUnit: {
      std::int32_t v = 0;
      if (!number(v)) return fail();
      // The combo box has two entries; a value naming none selects nothing.
      s.SpeedUnit = v == 0 || v == 1 ? v : -1;
      t.effects.OptionViewChanged(kViewOptionControls | kViewInfo);
      return Result::Ok();
    }
    case OptionKey::UseHistory:
      return flag(&R::UseHistory, 0);
    case OptionKey::SaveOptions:
      return flag(&R::SaveOptions, 0);
    case OptionKey::EnableSound:
      return flag(&R::EnableSound, 0);
    case OptionKey::SoundPosition:
      return integer(&R::SoundPosition, kViewPlaylist);
    case OptionKey::SoundRepeat:
      return flag(&R::SoundRepeat, 0);
    case OptionKey::SoundShuffle:
      return flag(&R::SoundShuffle, 0);
    case OptionKey::DefaultCoding:
      return text(&R::DefaultCoding, 0);
    case OptionKey::Hyphens:
      return rule(kHyphens);
    case OptionKey::Underscores:
      return rule(kUnderscores);
    case OptionKey::Emdashes:
      return rule(kEmdashes);
    case OptionKey::HTMLTags:
      return rule(kHtmlTags);
    case OptionKey::MinLength:
      return integer(&R::MinLength, 0);
    case OptionKey::MaxLength:
      return integer(&R::MaxLength, 0);
    case OptionKey::AutoSavePeriod:
      return integer(&R::AutoSavePeriod, 0);
    case OptionKey::DetectionExactness: {
      std::int32_t v = 0;
      if (!number(v)) return fail();
      s.DetectionExactness = v;
      c.DetectionExactnessEdit = std::string(value);
      t.effects.OptionViewChanged(kViewOptionControls);
      return Result::Ok();
    }
    case OptionKey::Charset:
      return integer(&R::Charset, 0);
    case OptionKey::CacheBufferSize:
      return integer(&R::CacheBufferSize, 0);
    case OptionKey::StepSize:
      return integer(&R::StepSize, 0);
    case OptionKey::BrowseHidden:
      return flag(&R::BrowseHidden, kViewBrowser);
    case OptionKey::LibraryHidden:
      return flag(&R::LibraryHidden, kViewBrowser);
    case OptionKey::LastCategory:
      return text(&R::LastCategory, 0);
    case OptionKey::LastDirectory:
      return text(&R::LastDirectory, kViewBrowser);
    case OptionKey::FileFilterIndex:
      return integer(&R::FileFilterIndex, kViewBrowser);
    case OptionKey::TimesRun:
      return integer(&R::TimesRun, 0);
    case OptionKey::ExclusionTags: {
      // Every piece between commas is one more tag, empty pieces included; a
      // trailing comma adds nothing, an empty value one empty tag.
      std::size_t start = 0;
      for (;;) {
        const auto comma = value.find(',', start);
        if (comma == std::string_view::npos) {
          // "a,,b," gives "a", an empty tag and "b": after the last comma start equals the length,
          // so nothing more is added. With an empty value start is still 0, which adds the one
          // empty tag. Tags are appended to those already held, so applying the key twice extends
          // the list.
          if (start < value.size() || start == 0) {
            s.ExclusionTags.emplace_back(value.substr(start));
          }
          break;
        }
        s.ExclusionTags.emplace_back(value.substr(start, comma - start));
        start = comma + 1;
      }
      return Result::Ok();
    }
    case OptionKey::kCount:
      break;
  }
  return Result::Ok();
}

}  // namespace orv
