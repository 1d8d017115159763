#pragma once
// The table-file reader. A table file (*.data) is 8-bit text read in text mode
// (CR bytes dropped, a Ctrl-Z byte ends the data) with these sections:
//   [LANGUAGE]   next line: the language's display name
//   [TABLE]      next line: the table's name, then 256 values
//   [FREQUENCY]  the same layout; the name line is a label
//   [CODEPAGES]  lines "OEM=n" and "WINDOWS=n": the language's code-page pair
// Outside sections a ";" starts a comment to the end of the line and every
// byte other than "[" is ignored, so an unknown section is skipped, and older
// readers skip [CODEPAGES] the same way. Stored files depend on the reader's
// exact byte rules, which are kept as they are:
//   - a section name and a name line hold at most 199 bytes; a longer one ends
//     the reading of the file there (what was read before stays);
//   - the byte after "]" is skipped, and one empty line right after a name line;
//   - a value is exactly two digits and one separator byte of any kind; a digit
//     that is not hexadecimal counts as its own byte code, the entry being the
//     low eight bits of first * 16 + second; after the 256th value one more
//     byte is skipped;
//   - digits missing at the end of the data count as 255, so missing values
//     become 239;
//   - a later FREQUENCY section replaces an earlier one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/coding.h"

namespace orv {

struct TableFileContents {
  std::string languageName;  // of the last LANGUAGE section; empty when none
  std::vector<TCoding> tables;
  std::optional<TCoding> frequency;
  CodePagePair codePages;  // members 0 where the file names none
};

inline constexpr std::size_t kTableNameLimit = 199;

// Reads data that has already been through the text-mode translation.
TableFileContents ParseTableData(std::string_view data);

}  // namespace orv
