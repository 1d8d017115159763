#include "settings/option_table.h"

#include <algorithm>
#include <charconv>

#include "common/ascii.h"

namespace orv {

namespace {

// The longest 64-bit value has 20 characters with its sign, so the buffer suffices and the
// conversion cannot fail. The function to_chars writes no terminating zero, hence the append up to
// r.ptr.
void appendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

std::optional<RulePosition> ruleOf(OptionKey key) {
  switch (key) {
    case OptionKey::Hyphens:
      return kHyphens;
    case OptionKey::Underscores:
      return kUnderscores;
    case OptionKey::Emdashes:
      return kEmdashes;
    case OptionKey::HTMLTags:
      return kHtmlTags;
    default:
      return std::nullopt;
  }
}

// The keys with a rule of their own.
Result applyOwn(OptionTarget& t, const OptionRow& row, std::string_view value, std::int32_t v) {
  ReaderSettings& s = t.settings;
  OptionControls& c = t.controls;
  switch (row.key) {
    case OptionKey::SpeedMultiplier:
      SetSpeedScroll(t, v);
      s.SpeedMultiplier = v;
      break;
    case OptionKey::RemindPeriod:
      c.RemindIntervalMs = static_cast<std::int64_t>(v) * 60000;
      s.RemindPeriod = v;
      t.views.Changed(row.view);  // the reminder's timer takes the interval
      break;
    case OptionKey::FontSize:
      // A size no font dialog offers draws nothing readable.
      s.FontSize = std::clamp(v, kMinReadingFontSize, kMaxReadingFontSize);
      t.views.Changed(row.view);
      break;
    case OptionKey::SpeedUnit:
      // The combo box has two entries; a value naming none selects nothing.
      s.SpeedUnit = v == 0 || v == 1 ? v : -1;
      t.views.Changed(row.view);
      break;
    case OptionKey::RewindWords:
      s.RewindWords = std::clamp(v, 0, kMaxRewindWords);
      t.views.Changed(row.view);
      break;
    case OptionKey::DetectionExactness:
      s.DetectionExactness = v;
      c.DetectionExactnessEdit = std::string(value);
      t.views.Changed(row.view);
      break;
    default: {
      const auto rule = ruleOf(row.key);
      if (!rule) break;
      if (*rule < t.rules.size()) t.rules[*rule].enabled = v != 0;
      s.*row.flag = v != 0;
      t.views.Changed(row.view);
      break;
    }
  }
  return Result::Ok();
}

}  // namespace

std::optional<OptionKey> FindOptionKey(std::string_view upperCaseKey) {
  for (const OptionRow& row : kOptionTable) {
    if (EqualsUpperAscii(upperCaseKey, row.name)) return row.key;
  }
  return std::nullopt;
}

void SetSpeedScroll(OptionTarget& t, std::int32_t position) {
  t.controls.SpeedScroll = std::clamp(position, kMinSpeedMultiplier, kMaxSpeedMultiplier);
  t.settings.SpeedMultiplier = t.controls.SpeedScroll;
  t.views.Changed(kViewSpeed);
}

Result ApplyOption(OptionTarget& t, OptionKey key, std::string_view value) {
  const OptionRow& row = OptionRowOf(key);
  ReaderSettings& s = t.settings;
  const auto fail = [&] { return Result::Fail(NotAnIntegerMessage(value)); };

  // The values taken as they are.
  switch (row.storage) {
    case OptionStorage::kText:
      s.*row.text = std::string(value);
      t.views.Changed(row.view);
      return Result::Ok();
    case OptionStorage::kTags: {
      // Every piece between commas is one more tag, empty pieces included; a
      // trailing comma adds nothing, an empty value one empty tag.
      std::vector<std::string>& tags = s.*row.tags;
      std::size_t start = 0;
      for (;;) {
        const auto comma = value.find(',', start);
        if (comma == std::string_view::npos) {
          if (start < value.size() || start == 0) tags.emplace_back(value.substr(start));
          break;
        }
        tags.emplace_back(value.substr(start, comma - start));
        start = comma + 1;
      }
      return Result::Ok();
    }
    case OptionStorage::kEdit:
      // The edit shows the text as written; its change handler parses it.
      t.controls.*row.editText = std::string(value);
      t.views.Changed(row.view);
      break;
    case OptionStorage::kInteger:
    case OptionStorage::kFlag:
      break;
  }

  // The text is kept before parsing, so a rejected entry stays in the edit while the interval and
  // the period keep their values. With a valid number applyOwn reports the view again, once the
  // new interval is in place.
  if (key == OptionKey::RemindPeriod) {
    t.controls.RemindRestEdit = std::string(value);
    t.views.Changed(row.view);
  }
  const auto v = ParseInteger(value);
  if (!v) return fail();
  // Tested before the storage switch, so a row with its own rule never reaches the plain store
  // below, which would skip its limits and side effects.
  if (row.rule == OptionRule::kOwn) return applyOwn(t, row, value, *v);
  switch (row.storage) {
    case OptionStorage::kInteger:
      s.*row.integer = *v;
      t.views.Changed(row.view);
      break;
    case OptionStorage::kFlag:
      s.*row.flag = *v != 0;
      t.views.Changed(row.view);
      break;
    // The view was told when the text went into the edit, so only the number is stored here.
    case OptionStorage::kEdit:
      s.*row.integer = *v;
      break;
    case OptionStorage::kText:
    case OptionStorage::kTags:
      break;
  }
  return Result::Ok();
}

void AppendOptionValue(std::string& out, OptionKey key, const ReaderSettings& s,
                       const RuleList& rules, const LiveOptionValues& live) {
  const OptionRow& row = OptionRowOf(key);
  // This key and DefaultCoding are written from the live values, so the record's fields for them
  // do not reach the output.
  if (key == OptionKey::LastFile) {
    out += live.LastFile;
    return;
  }
  if (key == OptionKey::DefaultCoding) {
    out += live.DefaultCoding;
    return;
  }
  if (const auto rule = ruleOf(key)) {
    // The rule list is what the scanner reads; the record's switches follow it.
    out.push_back(RuleEnabled(rules, *rule) ? '1' : '0');
    return;
  }
  switch (row.storage) {
    case OptionStorage::kInteger:
    // An edit option is written from its parsed number, so rejected text is not saved: after "20"
    // and then "abc" the output is 20.
    case OptionStorage::kEdit:
      appendInt(out, s.*row.integer);
      break;
    case OptionStorage::kFlag:
      out.push_back(s.*row.flag ? '1' : '0');
      break;
    case OptionStorage::kText:
      out += s.*row.text;
      break;
    case OptionStorage::kTags: {
      const std::vector<std::string>& tags = s.*row.tags;
      // For the two tags "a" and an empty one the loop gives "a,"; the extra comma after it makes
      // "a,,", which reads back as the same two tags.
      for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i) out.push_back(',');
        out += tags[i];
      }
      // A trailing comma adds nothing when read: an empty last tag after
      // others needs one more.
      if (tags.size() > 1 && tags.back().empty()) out.push_back(',');
      break;
    }
  }
}

}  // namespace orv
