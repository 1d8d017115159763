/*
 * Maps between locale numbers, POSIX names and language files by linear search through one
 * constant table. The table's order is part of the behaviour: where several rows fit, the first
 * one wins. A file name is built from the abbreviation of a row and tested through the caller's
 * exists function, and EnumerateLocales runs that same test for each row to find the locales that
 * can be offered.
 */
#include "localization/locale_table.h"

#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/ascii.h"

namespace orv {

namespace {

// The first row of a language stands for it when a name gives no known territory, so "en" leads to
// en_US and "de" to de_DE. A new row of a language belongs after the one that should keep that
// role.
constexpr LocaleInfo kLocales[] = {
    {0x0402, "BGR", "Bulgarian", "bg_BG", 1251},
    {0x0405, "CSY", "Czech", "cs_CZ", 1250},
    {0x0406, "DAN", "Danish", "da_DK", 1252},
    {0x0407, "DEU", "German (Germany)", "de_DE", 1252},
    {0x0807, "DES", "German (Switzerland)", "de_CH", 1252},
    {0x0C07, "DEA", "German (Austria)", "de_AT", 1252},
    {0x0408, "ELL", "Greek", "el_GR", 1253},
    {0x0409, "ENU", "English (United States)", "en_US", 1252},
    {0x0809, "ENG", "English (United Kingdom)", "en_GB", 1252},
    {0x0C09, "ENA", "English (Australia)", "en_AU", 1252},
    {0x1009, "ENC", "English (Canada)", "en_CA", 1252},
    {0x1409, "ENZ", "English (New Zealand)", "en_NZ", 1252},
    {0x1809, "ENI", "English (Ireland)", "en_IE", 1252},
    {0x0C0A, "ESN", "Spanish (Spain)", "es_ES", 1252},
    {0x080A, "ESM", "Spanish (Mexico)", "es_MX", 1252},
    {0x0425, "ETI", "Estonian", "et_EE", 1257},
    {0x040B, "FIN", "Finnish", "fi_FI", 1252},
    {0x040C, "FRA", "French (France)", "fr_FR", 1252},
    {0x080C, "FRB", "French (Belgium)", "fr_BE", 1252},
    {0x0C0C, "FRC", "French (Canada)", "fr_CA", 1252},
    {0x100C, "FRS", "French (Switzerland)", "fr_CH", 1252},
    {0x041A, "HRV", "Croatian", "hr_HR", 1250},
    {0x040E, "HUN", "Hungarian", "hu_HU", 1250},
    {0x040F, "ISL", "Icelandic", "is_IS", 1252},
    {0x0410, "ITA", "Italian (Italy)", "it_IT", 1252},
    {0x0810, "ITS", "Italian (Switzerland)", "it_CH", 1252},
    {0x043F, "KKZ", "Kazakh", "kk_KZ", 1251},
    {0x0427, "LTH", "Lithuanian", "lt_LT", 1257},
    {0x0426, "LVI", "Latvian", "lv_LV", 1257},
    {0x0413, "NLD", "Dutch (Netherlands)", "nl_NL", 1252},
    {0x0813, "NLB", "Dutch (Belgium)", "nl_BE", 1252},
    {0x0414, "NOR", "Norwegian (Bokmal)", "nb_NO", 1252},
    {0x0415, "PLK", "Polish", "pl_PL", 1250},
    {0x0416, "PTB", "Portuguese (Brazil)", "pt_BR", 1252},
    {0x0816, "PTG", "Portuguese (Portugal)", "pt_PT", 1252},
    {0x0418, "ROM", "Romanian", "ro_RO", 1250},
    {0x0419, "RUS", "Russian", "ru_RU", 1251},
    {0x0819, "RUM", "Russian (Moldova)", "ru_MD", 1251},
    {0x041B, "SKY", "Slovak", "sk_SK", 1250},
    {0x0424, "SLV", "Slovenian", "sl_SI", 1250},
    {0x081A, "SRL", "Serbian (Latin)", "sr_RS@latin", 1250},
    {0x0C1A, "SRB", "Serbian (Cyrillic)", "sr_RS", 1251},
    {0x041D, "SVE", "Swedish", "sv_SE", 1252},
    {0x041F, "TRK", "Turkish", "tr_TR", 1254},
    {0x0422, "UKR", "Ukrainian", "uk_UA", 1251},
    {0x0423, "BEL", "Belarusian", "be_BY", 1251},
};

std::string_view language(std::string_view posix) {
  // Without a separator find_first_of gives npos and substr keeps the whole name: "en" stays "en",
  // "sr_RS@latin" becomes "sr".
  return posix.substr(0, posix.find_first_of("_.@"));
}

}  // namespace

std::span<const LocaleInfo> KnownLocales() {
  return kLocales;
}

const LocaleInfo* FindLocale(std::int32_t id) {
  for (const LocaleInfo& l : kLocales) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

std::string LocaleAbbreviation(std::int32_t id) {
  const LocaleInfo* l = FindLocale(id);
  return l ? std::string(l->abbreviation) : std::string("*");
}

std::int32_t LocaleIdForPosixName(std::string_view name) {
  // "ru_RU.UTF-8@modifier": the codeset goes, the modifier stays, because it
  // can tell two scripts of a language apart (sr_RS@latin).
  std::string base(name.substr(0, name.find('.')));
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    // sr_RS.UTF-8@latin loses the modifier with the codeset and gets it back here; de_AT@euro has
    // no dot and still carries it.
    if (base.find('@') == std::string::npos) base += name.substr(at);
  }
  if (base == "C" || base == "POSIX") return 0x0409;
  const std::string_view lang = language(base);
  if (lang.empty()) return -1;
  // From narrow to wide: the full name, then without the modifier, then the language alone.
  // sr_RS@latin stops at the first, de_AT@euro at the second with de_AT, en_ZA at the third with
  // en_US.
  for (const LocaleInfo& l : kLocales) {
    if (l.posix == base) return l.id;
  }
  const std::string noModifier = base.substr(0, base.find('@'));
  for (const LocaleInfo& l : kLocales) {
    if (l.posix == noModifier) return l.id;
  }
  for (const LocaleInfo& l : kLocales) {
    if (language(l.posix) == lang) return l.id;
  }
  return -1;
}

std::int32_t UserDefaultLocaleId(const std::function<const char*(const char*)>& getenv) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv ? getenv(variable) : std::getenv(variable);
    // The first variable with a value settles it, even when the table does not know it:
    // LC_ALL=xx_YY gives -1 though LANG is ru_RU.
    if (value && *value) return LocaleIdForPosixName(value);
  }
  return -1;
}

std::optional<std::string> LocaleLanguageFile(std::span<const std::string> bases, std::int32_t id,
                                              const FileExists& exists) {
  // For 0x0C07 and the base app this leads to app_DEA.lng, then app_DE.lng. An unknown id gives
  // "*", so the literal name app_*.lng is tried.
  const std::string abbreviation = LocaleAbbreviation(id);
  // Folder by folder: a file in an earlier folder hides the later ones'.
  for (const std::string& base : bases) {
    const std::string three = base + "_" + abbreviation + ".lng";
    if (exists(three)) return three;
    const std::string two = base + "_" + abbreviation.substr(0, 2) + ".lng";
    if (exists(two)) return two;
  }
  return std::nullopt;
}

std::optional<std::string> LocaleLanguageFile(const std::string& base, std::int32_t id,
                                              const FileExists& exists) {
  return LocaleLanguageFile(std::span(&base, 1), id, exists);
}

std::vector<SupportedLocale> EnumerateLocales(std::span<const std::string> bases,
                                              const FileExists& exists) {
  std::vector<SupportedLocale> out;
  for (const LocaleInfo& l : kLocales) {
    // A single app_EN.lng lets all six English rows pass, so the list gets six entries from that
    // one file.
    if (!LocaleLanguageFile(bases, l.id, exists)) continue;
    const bool known = std::any_of(out.begin(), out.end(),
                                   [&](const SupportedLocale& s) { return s.name == l.name; });
    if (!known) out.push_back({std::string(l.name), l.id});
  }
  std::stable_sort(out.begin(), out.end(), [](const SupportedLocale& a, const SupportedLocale& b) {
    return a.name < b.name;
  });
  return out;
}

std::vector<SupportedLocale> EnumerateLocales(const std::string& base, const FileExists& exists) {
  return EnumerateLocales(std::span(&base, 1), exists);
}

bool RegularFileExists(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts. A folder, or a path stat
  // fails on for whatever reason, gives false.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace orv
