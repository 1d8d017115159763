/*
 * Carries out the steps of the delimiter editor on a list the caller owns, and converts codes
 * between text and number. The symbol is derived from the code on saving, so the two stay in step.
 */
#include "engine/delimiter_editor.h"

#include <cstdio>

#include "common/integer_text.h"

namespace orv {

std::string FormatDelimiterCode(std::int32_t code) {
  char buf[16];
  // A negative code gives eight digits, so the longest text is 10 characters and the end mark,
  // within the 16 bytes.
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(code));
  return buf;
}

std::int32_t ParseDelimiterCode(std::string_view text) {
  return ParseInteger(text, true).value_or(0);
}

std::string SymbolCodeText(unsigned char symbol) {
  return FormatDelimiterCode(static_cast<std::int32_t>(static_cast<signed char>(symbol)));
}

std::size_t NewDelimiter(DelimiterList& delimiters) {
  delimiters.push_back(TDelim{"NEW", 0, 0, 100});
  return delimiters.size() - 1;
}

Result SaveDelimiter(DelimiterList& delimiters, std::size_t index, std::string_view name,
                     std::string_view codeText, std::string_view delayText) {
  // An index past the end, as when nothing is selected, changes nothing and counts as success.
  if (index >= delimiters.size()) return Result::Ok();
  TDelim& d = delimiters[index];
  d.name = std::string(name);
  d.code = ParseDelimiterCode(codeText);
  // The low byte of the 32-bit pattern: code -56 gives byte 200.
  d.symbol = static_cast<char>(static_cast<std::uint32_t>(d.code) & 0xFF);
  const auto delay = ParseInteger(delayText);
  if (!delay) return Result::Fail(NotAnIntegerMessage(delayText));
  d.delay = *delay;
  return Result::Ok();
}

int DeleteDelimiter(DelimiterList& delimiters, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= delimiters.size()) return -1;
  delimiters.erase(delimiters.begin() + index);
  return index - 1;
}

}  // namespace orv
