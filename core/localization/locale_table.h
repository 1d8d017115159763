#pragma once
// The locales the program knows: identifier (the Windows locale number the
// settings file keeps), three-letter language abbreviation, the name the
// language list shows, the POSIX language and territory, and the Windows code
// page of the language. A locale's language file is base + "_" + abbreviation
// + ".lng", or base + "_" + the abbreviation's first two letters + ".lng", so
// one two-letter file serves every locale of its language. With several bases
// (one per data folder) the first base holding either file gives it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct LocaleInfo {
  std::int32_t id;
  std::string_view abbreviation;  // "RUS", "ENU"
  std::string_view name;          // "Russian", "English (United States)"
  std::string_view posix;         // "ru_RU", "en_US"
  int ansiCodePage;               // 1251, 1252
};

std::span<const LocaleInfo> KnownLocales();
const LocaleInfo* FindLocale(std::int32_t id);
// The three-letter abbreviation, "*" for a locale the program does not know.
std::string LocaleAbbreviation(std::int32_t id);

// The locale of a POSIX locale name ("ru_RU.UTF-8", "de_AT@euro", "en"): the
// entry of its language and territory, else the first of its language; "C"
// and "POSIX" are English (United States). -1 when none fits.
std::int32_t LocaleIdForPosixName(std::string_view name);
// The user's locale from the environment: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty. -1 when none names a known locale.
std::int32_t UserDefaultLocaleId(const std::function<const char*(const char*)>& getenv = nullptr);

using FileExists = std::function<bool(const std::string&)>;
// The language file of the locale under base (the three-letter name first),
// or nothing when neither exists.
std::optional<std::string> LocaleLanguageFile(const std::string& base, std::int32_t id,
                                              const FileExists& exists);
// The same under the first of bases that holds a file of the locale.
std::optional<std::string> LocaleLanguageFile(std::span<const std::string> bases, std::int32_t id,
                                              const FileExists& exists);

struct SupportedLocale {
  std::string name;
  std::int32_t id;
};
// The locales with a language file under base, sorted by name, each name
// once (the first locale of a name counts).
std::vector<SupportedLocale> EnumerateLocales(const std::string& base, const FileExists& exists);
// The locales with a language file under any of bases, each name once.
std::vector<SupportedLocale> EnumerateLocales(std::span<const std::string> bases,
                                              const FileExists& exists);

// Whether a regular file exists at path.
bool RegularFileExists(const std::string& path);

}  // namespace orv
