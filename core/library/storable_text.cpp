/*
 * Tests a typed text and hands back what may be stored: a refused text comes back empty with its
 * reason, one that passes both tests is cut to the byte limit, and a message without refused set
 * means it was shortened.
 */
#include "library/storable_text.h"

#include <string>

#include "common/storage_limits.h"

namespace orv {

namespace {

const char* fieldName(StoredField field) {
  switch (field) {
    case StoredField::kCategoryName:
      return "A category name";
    case StoredField::kBookFile:
      return "A book's file name";
    case StoredField::kBookTitle:
      return "A book's title";
    case StoredField::kBookComment:
      return "A book's comment";
  }
  return "A text";
}

// Cuts at the limit without splitting a UTF-8 character.
std::string_view cutAt(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s;
  // s[n] is the first byte dropped, so n backs up while that byte is a continuation byte: with a
  // limit of 4, "abcé" (5 bytes) is left as "abc".
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

StorableText CheckStorableText(std::string_view input, StoredField field) {
  StorableText out;
  for (const char c : input) {
    if (c == '\n' || c == '\r' || c == 0x1A || c == 0x1D || c == 0x1E) {
      out.refused = true;
      out.message =
          std::string(fieldName(field)) + " cannot hold a line break or a control character.";
      return out;
    }
  }
  // The size test comes first because front() and back() need a non-empty view.
  if (field == StoredField::kCategoryName && input.size() >= 2 && input.front() == '[' &&
      input.back() == ']') {
    out.refused = true;
    out.message =
        "A category name cannot begin with \"[\" and end with \"]\": the settings file would "
        "read it back as the start of a section.";
    return out;
  }
  out.text = cutAt(input, kSettingsFieldLimit);
  if (out.text.size() < input.size()) {
    out.message = std::string(fieldName(field)) + " is cut to " +
                  std::to_string(kSettingsFieldLimit) +
                  " bytes, the longest the settings file holds.";
  }
  return out;
}

}  // namespace orv
