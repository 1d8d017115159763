#pragma once
// The integer parser of the settings file and of every numeric field, with
// the run-time library's messages for a rejected number or date.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Optional leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$" or "0x" (also a bare "x" when allowBareX), and
// nothing after them. Decimal values must fit 32 bits; up to eight hexadecimal
// digits wrap into them ("0xFFFFFFFF" is -1).
std::optional<std::int32_t> ParseInteger(std::string_view text, bool allowBareX = false);
// The run-time library's message for a rejected number or date; it quotes the text.
std::string NotAnIntegerMessage(std::string_view text);
std::string NotADateMessage(std::string_view text);

}  // namespace orv
