#pragma once
// Delimiters and text rules: what ends a word and how long the word after it
// waits, and the four switchable rules of the scanner. Both lists are owned by
// the main window; the options window edits them in place and the settings
// file stores them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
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

// The ordered delimiter list. It reads like a vector; every access that could
// change it (the non-const ones) moves its revision on, so the scanner rebuilds
// its lookup tables only when the list may have changed. Take a fresh element
// reference for each edit rather than keeping one across reading steps.
class DelimiterList {
 public:
  using value_type = TDelim;
  using iterator = std::vector<TDelim>::iterator;
  using const_iterator = std::vector<TDelim>::const_iterator;

  DelimiterList() = default;
  DelimiterList(std::initializer_list<TDelim> items) : items_(items) {}
  explicit DelimiterList(std::vector<TDelim> items) : items_(std::move(items)) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TDelim& operator[](std::size_t i) const { return items_[i]; }
  TDelim& operator[](std::size_t i) { return touch()[i]; }
  const TDelim& at(std::size_t i) const { return items_.at(i); }
  TDelim& at(std::size_t i) { return touch().at(i); }
  const TDelim& front() const { return items_.front(); }
  const TDelim& back() const { return items_.back(); }
  TDelim& front() { return touch().front(); }
  TDelim& back() { return touch().back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  iterator begin() { return touch().begin(); }
  iterator end() { return touch().end(); }

  void push_back(TDelim d) { touch().push_back(std::move(d)); }
  template <class... A>
  TDelim& emplace_back(A&&... args) {
    return touch().emplace_back(std::forward<A>(args)...);
  }
  iterator insert(const_iterator pos, TDelim d) { return touch().insert(pos, std::move(d)); }
  iterator erase(const_iterator pos) { return touch().erase(pos); }
  void clear() { touch().clear(); }

  const std::vector<TDelim>& items() const { return items_; }
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<TDelim>& touch() {
    ++revision_;
    return items_;
  }
  std::vector<TDelim> items_;
  std::uint64_t revision_ = 0;
};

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
inline bool RuleEnabled(const RuleList& rules, std::size_t position) {
  return position < rules.size() && rules[position].enabled;
}

}  // namespace orv
