#include "common/integer_text.h"

namespace orv {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view s, bool allowBareX) {
  // What the settings file holds nearly always: up to nine plain digits,
  // which no rule below reads otherwise.
  if (!s.empty() && s.size() <= 9) {
    std::int32_t v = 0;
    std::size_t k = 0;
    for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) v = v * 10 + (s[k] - '0');
    if (k == s.size()) return v;
  }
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
  if (i >= s.size()) return std::nullopt;
  std::uint64_t v = 0;
  if (hex) {
    std::size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
      const int d = hexDigit(s[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    auto u = static_cast<std::uint32_t>(v);
    if (negative) u = 0u - u;
    return static_cast<std::int32_t>(u);
  }
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    if (v > 2147483648u) return std::nullopt;
  }
  if (!negative && v > 2147483647u) return std::nullopt;
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  return static_cast<std::int32_t>(signedValue);
}

namespace {

// The text in quotes, then what is wrong with it. Appended piece by piece:
// a literal put before a temporary string is an insert at its front, which
// GCC 12 warns of as an overlapping copy in an optimised build.
std::string quotedMessage(std::string_view text, std::string_view what) {
  std::string message;
  message.reserve(text.size() + what.size() + 1);
  message += '\'';
  message += text;
  message += what;
  return message;
}

}  // namespace

std::string NotAnIntegerMessage(std::string_view text) {
  return quotedMessage(text, "' is not a valid integer value");
}

std::string NotADateMessage(std::string_view text) {
  return quotedMessage(text, "' is not a valid date and time");
}

}  // namespace orv
