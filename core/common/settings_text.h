#pragma once
// How a text stands in the settings file. The file is read in text mode
// (carriage returns dropped, a Ctrl-Z ends the data) and its fields end at a
// line end or at a separator byte, so a text that holds one of those bytes
// would be read back cut or split. Such a byte is written as the escape byte
// 0x1B followed by its value in two upper-case hexadecimal digits ("\x1B" "0A"
// for a line feed); 0x1B itself is escaped the same way, so every escape the
// reader meets is one the writer made. A reader that knows no escape reads
// the three bytes as ordinary characters of the field, and the file as a
// whole still reads. An 0x1B that is not followed by one of the escaped
// values (a file written before) stays as it stands.
//
// A section header is a whole line "[NAME]" with no bracket or separator
// inside; the settings reader and the language choice's in-place update
// both take a section by this test alone.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

inline constexpr char kStoredEscape = 0x1B;

// Appends v with each byte of `cutting` and every 0x1B escaped. At most
// limit bytes are appended, and an escape is never split: what does not fit
// is left out. With escapeLeading, the first byte is escaped as well (an
// option value that starts with ";", which the reader takes for a comment).
void AppendStoredText(std::string& out, std::string_view v, std::string_view cutting,
                      std::size_t limit, bool escapeLeading = false);
// The text of a field as read: every escape the writer makes is undone.
void UnescapeStoredText(std::string& s);

// Whether a line (without its line end) is a section header.
bool IsSectionHeaderLine(std::string_view line);

}  // namespace orv
