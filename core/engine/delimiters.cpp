/*
 * Builds the default delimiters and rules, and looks rules up by name. Rules are tied to their
 * texts by position alone, so a rule list has to keep the order in which it was installed. The
 * install functions append without looking at what is there, so a second call would duplicate
 * entries.
 */
#include "engine/delimiters.h"

#include "localization/message_catalogue.h"

namespace orv {

namespace {

TDelim makeDelim(const char* name, char symbol, std::int32_t delay) {
  // The symbol goes through unsigned char because DelimiterCode takes a byte; bytes from 128 up
  // then get negative codes.
  return TDelim{name, symbol, DelimiterCode(static_cast<unsigned char>(symbol)), delay};
}

// Both tables must keep the order of RulePosition, since the rules are installed from them by
// index.
constexpr std::array<const char*, kRuleCount> kRuleNames = {"HYPHENS", "UNDERSCORES", "EMDASHES",
                                                            "HTMLTAGS"};
constexpr std::array<Msg, kRuleCount> kRuleDescriptions = {Msg::Hyphens, Msg::Underscores,
                                                           Msg::Emdashes, Msg::HtmlTags};

}  // namespace

DelimiterList DefaultDelimiters() {
  return {
      makeDelim("TAB", '\t', 120),     makeDelim("ENTER", '\n', 100),
      makeDelim("SPACE", ' ', 100),    makeDelim("COMMA", ',', 120),
      makeDelim("STOP", '.', 130),     makeDelim("SEMICOLON", ';', 110),
      makeDelim("COLON", ':', 120),    makeDelim("EXCLAMATION", '!', 120),
      makeDelim("QUESTION", '?', 130),
  };
}

void InstallDefaultDelimiters(DelimiterList& delimiters, std::vector<std::string>& exclusionTags) {
  const DelimiterList defaults = DefaultDelimiters();
  for (const auto& d : defaults) delimiters.push_back(d);
  exclusionTags.emplace_back("SCRIPT");
}

void InstallDefaultRules(RuleList& rules, const MessageCatalogue& messages) {
  // The list should be empty here: rules already in it would push these away from the positions
  // that RuleEnabled is asked about.
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    rules.push_back(TRule{kRuleNames[i], true, messages.Text(kRuleDescriptions[i])});
  }
}

void RefreshRuleDescriptions(RuleList& rules, const MessageCatalogue& messages) {
  // A list shorter than four is refreshed as far as it goes; names and switches stay as they are.
  for (std::size_t i = 0; i < kRuleCount && i < rules.size(); ++i) {
    rules[i].description = messages.Text(kRuleDescriptions[i]);
  }
}

int FindRule(const RuleList& rules, const std::string& name) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace orv
