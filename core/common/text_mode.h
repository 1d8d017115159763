#pragma once
// Text mode, as the program has always read its texts and files: every
// carriage return is dropped and a byte 26 (Ctrl-Z) ends the data. Every other
// byte, 0 to 255, passes unchanged.

#include <cstddef>
#include <optional>
#include <string>

namespace orv {

// Filters n bytes in place and returns how many are left. ended is set when a
// byte 26 was met: it and everything after it are gone.
std::size_t TextModeFilter(unsigned char* data, std::size_t n, bool& ended);
// The same for a whole string.
void TextModeFilter(std::string& data);

// A whole file in text mode, or nothing when it cannot be opened or is no
// regular file (a folder, a pipe, a device), which is never opened at all.
// error, when given, says why (see OpenRegularFile).
std::optional<std::string> ReadTextModeFile(const std::string& path, int* error = nullptr);

}  // namespace orv
