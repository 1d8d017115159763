#pragma once
// Language files (*.lng): the 8-bit profile-file text that holds one section
// per window (property paths as keys) and the section "Custom-Messages" (the
// message catalogue's keys). Section and key names compare without regard to
// ASCII case; a value loses its leading and trailing blanks, then one pair of
// quotes around it (" sec" is written with its quotes); the first section
// of a name and the first key of a name in it count. The file is taken in the
// Windows code page of its language (from its name) and handed on as UTF-8;
// a file that already is UTF-8 (with or without a byte-order mark) is taken
// as it is. Any bytes read: nothing here fails on a malformed file. A value
// longer than kLanguageValueLimit bytes (in UTF-8) is skipped, as if its line
// were not there: no caption or message needs it, and a window would take
// seconds to lay out such a text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The longest value a language file may give, in bytes of UTF-8.
inline constexpr std::size_t kLanguageValueLimit = 8192;

// The message section of a language file.
inline constexpr std::string_view kMessagesSection = "Custom-Messages";

// Blanks (space, tab) off both ends.
std::string_view TrimBlanks(std::string_view text);

// The escapes of a value, in place: every "||" becomes CR LF (the search goes
// on after them); then every "^" followed by a character whose upper-case
// code lies in 64..95 becomes the control character of that code minus 64.
// A caret followed by anything else, or by nothing, stays.
void ReplaceControlChars(std::string& text);

// Splits the first name off a dotted property path: without a ".", first is
// the whole path and the path becomes empty; otherwise first is the text
// before the first "." and the path loses it and the ".". Both are trimmed.
void GetFirstPart(std::string& path, std::string& first);

// The code page a language file's bytes are in, from its name
// (..._RUS.lng, ..._RU.lng): the Windows code page of that language, 1252
// when the name names none the program knows.
int LanguageFileCodePage(std::string_view fileName);

class LanguageFile {
 public:
  struct Entry {
    std::string key;    // trimmed, as written
    std::string value;  // trimmed, escapes not yet replaced
  };

  // The file's bytes, in the given Windows code page.
  static LanguageFile Parse(std::string_view bytes, int codePage);
  // The file at path; nothing when it cannot be read as a regular file.
  static std::optional<LanguageFile> Read(const std::string& path);

  // The keys of the section, in file order, duplicates included (the first
  // one's value counts for every one of them); empty when there is no such
  // section.
  std::vector<std::string> SectionKeys(std::string_view section) const;
  // The value of the first key of that name in the first section of that
  // name, as written (trimmed, escapes not replaced).
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

 private:
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* find(std::string_view section) const;
  std::vector<Section> sections_;
};

}  // namespace orv
