#pragma once
// The delimiter editor: New, Save and Del on the delimiter list, and the code
// field's text both ways. The options window's Delimiters page and the
// settings reader's [DELIMITER] sections use the same steps, so a delimiter
// read from ov.ini is exactly the one a user would have typed in.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/delimiters.h"

namespace orv {

// "0x" and the code in upper-case hexadecimal, at least two digits; a negative
// code shows its 32-bit pattern (-128 is "0xFFFFFF80").
std::string FormatDelimiterCode(std::int32_t code);
// The code field read as Save reads it: decimal, or hexadecimal after "0x",
// "x" or "$", leading blanks ignored; 0 when it is no number.
std::int32_t ParseDelimiterCode(std::string_view text);
// What the code field shows for a character typed into the symbol field: its
// byte taken as a signed 8-bit number ("+" gives "0x2B", byte 200 "0xFFFFFFC8").
std::string SymbolCodeText(unsigned char symbol);

// "New": appends "NEW" with symbol 0, code 0 and delay 100 ms; returns its index.
std::size_t NewDelimiter(DelimiterList& delimiters);
// "Save" of the delimiter at index: name, code (and the symbol, its low byte)
// are stored, then the delay; a delay that is no number reports the
// conversion message and keeps the old delay (name and code stay stored).
Result SaveDelimiter(DelimiterList& delimiters, std::size_t index, std::string_view name,
                     std::string_view codeText, std::string_view delayText);
// "Del" of the delimiter at index; returns the entry selected afterwards, the
// one before it, or -1 when the first was removed (or index named none).
int DeleteDelimiter(DelimiterList& delimiters, int index);

}  // namespace orv
