#pragma once
// What the library takes of a text the user types into it: a category name
// stands on a line of its own and begins every line of its books, a file
// name, title and comment are fields of a book line. The settings file
// escapes a line break, a carriage return, the two separator bytes and a
// Ctrl-Z, so they would read back; but a typed one is a slip that the lists,
// which show a text on one line, would hide, so the editors refuse it. A name
// in square brackets would read back as a section header and gets a blank
// after it, so it is refused too; and no field is longer than
// kSettingsFieldLimit bytes, so a longer text is cut. Each says why.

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
