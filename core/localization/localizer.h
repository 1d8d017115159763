#pragma once
// The language choice of the program, without a window: the active locale,
// the current language file, where the choice is stored, and the lookups that
// the window translation and the message catalogue make. Changing the file
// asks the owner to translate every window (translateAll); the GUI's
// TLocalizer sets the hook and applies the window sections.
//
// The choice is kept as "LocaleID" in the section "LOCALE" of the settings
// file, which is updated in place: the rest of the file stays byte for byte.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"
#include "common/storage_limits.h"
#include "localization/language_file.h"
#include "localization/locale_table.h"

namespace orv {

// The settings file's text with key=value set in the section (names compared
// without regard to case): the value of an existing key is replaced, a
// missing key is added at the end of its section, a missing section at the
// end of the text. Every other byte stays; new lines take the text's own line
// end (CR LF for an empty text), or lineEnd when one is given.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view lineEnd = {});
// The integer of key in the section of that text; nothing when absent or no
// number (decimal, or hexadecimal after "0x" or "$").
std::optional<std::int32_t> ProfileInteger(std::string_view text, std::string_view section,
                                           std::string_view key);
// The largest settings file the language choice is written into in place.
inline constexpr std::int64_t kProfileRewriteLimit = 256 << 20;
// The longest line the file reader looks at, as long as the settings file's
// longest field; a longer one is cut there.
inline constexpr std::size_t kProfileLineLimit = kSettingsFieldLimit;
// The same for a file read in text mode; nothing when it cannot be read or
// is no regular file.
std::optional<std::int32_t> ProfileIntegerOfFile(const std::string& path, std::string_view section,
                                                 std::string_view key);
// The same from an open file, read from where it stands to its end (or to
// the answer); the file stays open.
std::optional<std::int32_t> ProfileIntegerOfStream(std::FILE* file, std::string_view section,
                                                   std::string_view key);

inline constexpr std::string_view kLocaleSection = "LOCALE";
inline constexpr std::string_view kLocaleKey = "LocaleID";

class Localizer {
 public:
  // base: the program's path without extension; the language files are
  // base + "_" + abbreviation + ".lng".
  explicit Localizer(std::string base);

  std::int32_t LocaleID() const { return localeId_; }
  const std::string& LangFile() const { return langFile_; }
  // Looks the language files up in these folders, in order (the program's,
  // the user's, the installed data folder): the first folder holding a file
  // of a locale gives it. The files keep the base's name.
  void setLanguageFolders(const std::vector<std::string>& dirs);

  // Where the choice is stored (the settings file).
  std::string IniPath;
  // The stored LocaleID as a reading already under way found it in the
  // file (an empty one when the file names none); nothing when there is no
  // such reading, and the file is read then. Unset: the file is read.
  std::function<std::optional<std::optional<std::int32_t>>(const std::string& iniPath)>
      storedLocaleId;
  // Runs when the language file changed, to translate every window.
  std::function<void()> translateAll;
  // Told whenever LocaleID changes, so a settings writer can keep it.
  std::function<void(std::int32_t)> localeChanged;
  // The user's locale comes from here (tests give their own environment).
  std::function<const char*(const char*)> getenv;
  // While set, a new language file is taken without translating (the
  // component being loaded with its window).
  bool loading = false;

  // Nothing when id is the active one; otherwise the locale's file becomes
  // the current one (its three-letter name first, then two letters), or,
  // with neither, LocaleID becomes -1 and the current file stays.
  void SetLocaleID(std::int32_t id);
  // A different, existing file becomes the current one and every window is
  // translated (unless loading).
  void SetLangFile(const std::string& name);
  // SetLocaleID with the user's locale.
  void FindLocaleDefaultFile();
  // The stored choice from IniPath (-1 when absent or unreadable): -1 looks
  // for the user's locale, another identifier is set.
  void LoadSettings();
  // Writes LocaleID into IniPath's section LOCALE, in place (the file is
  // made when missing, unless there is no choice, -1, to keep). A file that
  // holds the choice already is not read whole; one larger than
  // kProfileRewriteLimit is left as it is. Errors are ignored; false says
  // one happened.
  bool SaveSettings() const;

  // The current language file as it is on disk now; nothing without one.
  // The file is read again only when it changed (its identity, see
  // common/file_system.h): a start-up's translations and messages read it
  // once.
  std::optional<LanguageFile> ReadCurrent() const;
  // The message's text in "Custom-Messages", escapes replaced; def when
  // there is no file or no such key.
  std::string TranslateMessage(std::string_view key, std::string_view def) const;
  // The locales with a language file in any folder, sorted by name, each
  // once.
  std::vector<SupportedLocale> EnumerateLocales() const;

 private:
  std::string name_;  // the file name part of a base: "orvandelle"
  std::vector<std::string> bases_;
  std::int32_t localeId_ = -1;
  std::string langFile_;
  // The last file read, with the identity it had.
  mutable struct {
    std::string path;
    FileIdentity identity;
    std::optional<LanguageFile> file;
  } lastRead_;
};

// A message from an already read file (one read for a whole refresh).
std::string TranslateMessage(const std::optional<LanguageFile>& file, std::string_view key,
                             std::string_view def);

}  // namespace orv
