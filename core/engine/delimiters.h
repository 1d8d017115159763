#pragma once
// Delimiters and text rules: what ends a word and how long the word after it
// waits, and the four switchable rules of the scanner. Both lists are owned by
// the main window; the options window edits them in place and the settings
// file stores them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class MessageCatalogue;

struct TDelim {
  std::string name;  // shown in the options window, e.g. "SPACE"
  char symbol = 0;   // the low byte of the code; for display only
  // The character as a signed 8-bit number widened to 32 bits: bytes 128-255
  // have codes -128..-1. A code outside -128..127 never matches a character.
  std::int32_t code = 0;
  std::int32_t delay = 0;  // milliseconds
};

using DelimiterList = std::vector<TDelim>;

// The delimiter code of a byte: the byte taken as a signed 8-bit number.
constexpr std::int32_t DelimiterCode(unsigned char byte) {
  return byte < 128 ? byte : static_cast<std::int32_t>(byte) - 256;
}

// The nine default delimiters, in order.
DelimiterList DefaultDelimiters();
// Appends the default delimiters and the exclusion tag "SCRIPT"; used when the
// settings file supplied no delimiter at all.
void InstallDefaultDelimiters(DelimiterList& delimiters, std::vector<std::string>& exclusionTags);

struct TRule {
  std::string name;
  bool enabled = true;
  std::string description;
};

// The rules are addressed by position.
enum RulePosition : std::size_t { kHyphens = 0, kUnderscores = 1, kEmdashes = 2, kHtmlTags = 3 };
inline constexpr std::size_t kRuleCount = 4;
using RuleList = std::vector<TRule>;

// Appends the four rules, enabled, with their descriptions from the catalogue.
void InstallDefaultRules(RuleList& rules, const MessageCatalogue& messages);
// Refreshes the rule descriptions after a change of language.
void RefreshRuleDescriptions(RuleList& rules, const MessageCatalogue& messages);
// The rule with this name (exact), or -1.
int FindRule(const RuleList& rules, const std::string& name);
// Whether the rule at this position exists and is enabled.
bool RuleEnabled(const RuleList& rules, std::size_t position);

}  // namespace orv
