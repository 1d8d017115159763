#pragma once
// What the settings file can hold of a text the user types into the library:
// a category name stands on a line of its own and begins every line of its
// books, a file name, title and comment are fields of a book line. A line
// break (or a carriage return, which the file's text mode drops) would split
// the line, the two separator bytes of a book line and the Ctrl-Z that ends a
// text-mode file would cut it short, a name in square brackets would read
// back as a section header, and no field is longer than kSettingsFieldLimit
// bytes. The library's editors refuse the first kinds and cut the last, and
// say why.

#include <string>
#include <string_view>

namespace orv {

enum class StoredField { kCategoryName, kBookFile, kBookTitle, kBookComment };

struct StorableText {
  std::string text;      // what may be stored: the input, cut at the limit if need be
  bool refused = false;  // the input cannot be stored at all
  std::string message;   // why it was refused or cut; empty when taken as it is
};

StorableText CheckStorableText(std::string_view input, StoredField field);

}  // namespace orv
