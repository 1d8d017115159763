// Any bytes as a language file (*.lng), in the code page the first byte picks.
// Every key listed has a value, every value's escapes are replaced without a
// "||" left over or the text growing, every key splits into names down to
// nothing, and the same bytes as a settings file take a LocaleID in place that
// reads back as written, a second time without a change.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "localization/language_file.h"
#include "localization/localizer.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_language_file: %s\n", what);
    __builtin_trap();
  }
}

constexpr int kCodePages[] = {1251, 1252, 1250, 1253};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const orv::LanguageFile file = orv::LanguageFile::Parse(bytes, kCodePages[data[0] % 4]);
  for (const char* section : {"MainForm", "OptionsForm", "HelpForm", "Custom-Messages"}) {
    for (const std::string& key : file.SectionKeys(section)) {
      auto value = file.Value(section, key);
      Check(value.has_value(), "a listed key without a value");
      const std::size_t before = value->size();
      orv::ReplaceControlChars(*value);
      Check(value->size() <= before, "escapes made the text longer");
      Check(value->find("||") == std::string::npos, "a line break left as written");
      std::string path = key, first;
      for (std::size_t parts = 0; !path.empty(); ++parts) {
        Check(parts <= key.size(), "a path that never ends");
        orv::GetFirstPart(path, first);
      }
    }
  }

  const std::string once = orv::SetProfileValue(bytes, "LOCALE", "LocaleID", "1049");
  Check(orv::ProfileInteger(once, "LOCALE", "LocaleID") == 1049, "LocaleID does not read back");
  Check(orv::SetProfileValue(once, "LOCALE", "LocaleID", "1049") == once,
        "a second write changed the file");
  return 0;
}
