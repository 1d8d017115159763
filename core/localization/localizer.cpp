#include "localization/localizer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "common/ascii.h"
#include "common/file_replace.h"
#include "common/file_system.h"
#include "common/settings_text.h"
#include "common/text_mode.h"

namespace orv {

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EqualsUpperAscii(UpperAsciiCopy(a), b);
}

struct Line {
  std::size_t begin, end, next;  // the content, and where the next line starts
};

Line lineAt(std::string_view text, std::size_t at) {
  std::size_t lf = text.find('\n', at);
  const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
  std::size_t end = lf == std::string_view::npos ? text.size() : lf;
  if (end > at && text[end - 1] == '\r') --end;
  return {at, end, next};
}

// The section name of a header line, or nothing: a header is a whole line
// "[NAME]", by the test the settings reader makes, so a category line
// "[Locale] old books" is no section of the language choice's.
std::optional<std::string_view> headerName(std::string_view line) {
  if (!IsSectionHeaderLine(line)) return std::nullopt;
  return line.substr(1, line.size() - 2);
}

}  // namespace

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view lineEnd) {
  std::string eol(lineEnd);
  if (eol.empty())
    eol = text.empty() || text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  std::size_t insertAt = std::string_view::npos;  // after the section's last entry
  for (std::size_t at = 0; at < text.size();) {
    const Line l = lineAt(text, at);
    const std::string_view content = text.substr(l.begin, l.end - l.begin);
    if (const auto name = headerName(content)) {
      if (inSection) break;  // the section ended without the key
      if (equalNoCase(*name, section)) {
        inSection = true;
        insertAt = l.next;
      }
    } else if (inSection) {
      const std::size_t eq = content.find('=');
      if (eq != std::string_view::npos && equalNoCase(TrimBlanks(content.substr(0, eq)), key)) {
        std::string out(text.substr(0, l.begin));
        out += content.substr(0, eq + 1);
        out += value;
        out += text.substr(l.end);
        return out;
      }
      if (!TrimBlanks(content).empty()) insertAt = l.next;
    }
    at = l.next;
  }
  std::string out(text);
  if (insertAt != std::string_view::npos) {
    // The header may be the file's last line, without a line end, or with
    // only the carriage return of one: the line end is completed first.
    std::string add = entry + eol;
    if (insertAt > 0 && out[insertAt - 1] != '\n') {
      add = (out[insertAt - 1] == '\r' ? std::string("\n") : eol) + entry;
    }
    out.insert(insertAt, add);
    return out;
  }
  if (!out.empty() && out.back() != '\n') out += eol;
  out += '[';
  out += section;
  out += ']';
  out += eol;
  out += entry;
  out += eol;
  return out;
}

namespace {

// ProfileInteger line by line: each line's content (no line end) in order,
// until done.
class ProfileIntegerScan {
 public:
  ProfileIntegerScan(std::string_view section, std::string_view key)
      : section_(section), key_(key) {}
  // False once the answer is known: the key met, or the section over.
  bool Line(std::string_view content) {
    if (const auto name = headerName(content)) {
      // inSection_ stays true here, so a caller must stop at the first false; otherwise entries of
      // the next section could be taken for this one's.
      if (inSection_) return false;
      inSection_ = equalNoCase(*name, section_);
      return true;
    }
    const std::size_t eq = content.find('=');
    if (!inSection_ || eq == std::string_view::npos) return true;
    if (!equalNoCase(TrimBlanks(content.substr(0, eq)), key_)) return true;
    // The first entry of the name settles it: a value that is no integer leaves the result empty,
    // and a later duplicate is not tried.
    result_ = parse(TrimBlanks(content.substr(eq + 1)));
    return false;
  }
  std::optional<std::int32_t> result() const { return result_; }

 private:
  static std::optional<std::int32_t> parse(std::string_view v) {
    int radix = 10;
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
      negative = v.front() == '-';
      v.remove_prefix(1);
    }
    // from_chars takes no 0x prefix, so it is removed by hand: "0x419" and "$419" both give 1049.
    if (v.substr(0, 2) == "0x" || v.substr(0, 2) == "0X") {
      v.remove_prefix(2), radix = 16;
    } else if (!v.empty() && v.front() == '$') {
      v.remove_prefix(1), radix = 16;
    }
    // 64 bits leave room for -2147483648, whose digits alone exceed INT32_MAX; 0xFFFFFFFF parses
    // and is then turned down by the range check.
    std::int64_t n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n, radix);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
  }

  std::string_view section_, key_;
  bool inSection_ = false;
  std::optional<std::int32_t> result_;
};

}  // namespace

std::optional<std::int32_t> ProfileInteger(std::string_view text, std::string_view section,
                                           std::string_view key) {
  ProfileIntegerScan scan(section, key);
  for (std::size_t at = 0; at < text.size();) {
    const Line l = lineAt(text, at);
    at = l.next;
    if (!scan.Line(text.substr(l.begin, l.end - l.begin))) break;
  }
  return scan.result();
}

std::optional<std::int32_t> ProfileIntegerOfFile(const std::string& path, std::string_view section,
                                                 std::string_view key) {
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return std::nullopt;
  const std::optional<std::int32_t> value = ProfileIntegerOfStream(f, section, key);
  std::fclose(f);
  return value;
}

std::optional<std::int32_t> ProfileIntegerOfStream(std::FILE* f, std::string_view section,
                                                   std::string_view key) {
  // A window at a time: a settings file of thousands of books is never held
  // whole for one entry. A line cut by the window's end waits in carry; a
  // line longer than kProfileLineLimit is cut there (the rest of it is
  // passed over), so a line that never ends holds no more than that.
  ProfileIntegerScan scan(section, key);
  std::string carry;
  bool cut = false;  // the line in carry is over the limit: skipped to its end
  unsigned char buffer[1 << 16];
  bool ended = false;
  bool more = true;
  while (more && !ended) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    if (n == 0) break;
    n = TextModeFilter(buffer, n, ended);
    const std::string_view chunk(reinterpret_cast<const char*>(buffer), n);
    for (std::size_t at = 0; more;) {
      const std::size_t lf = chunk.find('\n', at);
      const std::string_view piece =
          chunk.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
      if (carry.empty() && !cut && lf != std::string_view::npos) {
        more = scan.Line(piece.substr(0, kProfileLineLimit));
        at = lf + 1;
        continue;
      }
      if (!cut) carry.append(piece.substr(0, kProfileLineLimit - carry.size()));
      if (carry.size() == kProfileLineLimit) cut = true;
      if (lf == std::string_view::npos) break;
      more = scan.Line(carry);
      carry.clear();
      cut = false;
      at = lf + 1;
    }
  }
  if (more && !carry.empty()) scan.Line(carry);
  return scan.result();
}

// name_ has to be taken from base before base is moved into bases_. Members are initialised in the
// order the class declares them, not in the order written here.
Localizer::Localizer(std::string base)
    : name_(std::filesystem::path(base).filename().string()), bases_{std::move(base)} {}

// Replaces the old bases, the constructor's included. Folders /a and /b with name_ app give /a/app
// and /b/app, searched in that order; the current language file stays as it is.
void Localizer::setLanguageFolders(const std::vector<std::string>& dirs) {
  bases_.clear();
  for (const std::string& dir : dirs)
    bases_.push_back((std::filesystem::path(dir) / name_).string());
}

void Localizer::SetLocaleID(std::int32_t id) {
  if (id == localeId_) return;
  // Set before the lookup so that it already holds the new id when SetLangFile calls translateAll.
  // Without a file it falls back to -1, and asking for the same id again repeats the search.
  localeId_ = id;
  const auto file = LocaleLanguageFile(bases_, id, RegularFileExists);
  if (file) {
    SetLangFile(*file);
  } else {
    localeId_ = -1;
  }
  if (localeChanged) localeChanged(localeId_);
}

void Localizer::SetLangFile(const std::string& name) {
  if (name == langFile_ || !RegularFileExists(name)) return;
  // Stored before translateAll runs, since ReadCurrent opens the file named here. While loading is
  // set the name changes but nothing is translated.
  langFile_ = name;
  if (!loading && translateAll) translateAll();
}

void Localizer::FindLocaleDefaultFile() {
  SetLocaleID(UserDefaultLocaleId(getenv));
}

void Localizer::LoadSettings() {
  const std::optional<std::optional<std::int32_t>> stored =
      storedLocaleId ? storedLocaleId(IniPath) : std::nullopt;
  const std::int32_t id =
      (stored ? *stored : ProfileIntegerOfFile(IniPath, kLocaleSection, kLocaleKey)).value_or(-1);
  if (id == -1) {
    FindLocaleDefaultFile();
  } else {
    SetLocaleID(id);
  }
}

bool Localizer::SaveSettings() const {
  if (IniPath.empty()) return false;
  // Most often the file holds the choice already (the settings write keeps
  // it): found a window at a time, and nothing more is read.
  if (localeId_ != -1 && ProfileIntegerOfFile(IniPath, kLocaleSection, kLocaleKey) == localeId_) {
    return true;
  }
  int error = 0;
  std::string text;
  if (std::FILE* f = OpenRegularFile(IniPath, error)) {
    // The file is rewritten whole for the one line: one past the limit is
    // left as it is rather than held in memory.
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || st.st_size > kProfileRewriteLimit) {
      std::fclose(f);
      return false;
    }
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  } else if (RegularFileExists(IniPath)) {
    return false;  // there, but not to be read: never written over blind
  } else if (localeId_ == -1) {
    return true;  // no choice to keep, and no file to make for it
  }
  const std::string updated =
      SetProfileValue(text, kLocaleSection, kLocaleKey, std::to_string(localeId_));
  if (updated == text) return true;
  return static_cast<bool>(ReplaceFileAtomically(IniPath, updated));
}

std::optional<LanguageFile> Localizer::ReadCurrent() const {
  if (langFile_.empty()) return std::nullopt;
  // Looked at before it is read: a change while it is read shows at the
  // next look, and the file is read again then.
  const std::optional<FileIdentity> identity = RegularFileIdentity(langFile_);
  if (identity && lastRead_.file && lastRead_.path == langFile_ &&
      lastRead_.identity == *identity) {
    return lastRead_.file;
  }
  std::optional<LanguageFile> file = LanguageFile::Read(langFile_);
  lastRead_.path = langFile_;
  lastRead_.identity = identity.value_or(FileIdentity{});
  lastRead_.file = identity ? file : std::nullopt;
  return file;
}

std::string TranslateMessage(const std::optional<LanguageFile>& file, std::string_view key,
                             std::string_view def) {
  if (!file) return std::string(def);
  std::optional<std::string> value = file->Value(kMessagesSection, key);
  // def comes back as given, its escapes not replaced; a key with an empty value gives an empty
  // text, not def.
  if (!value) return std::string(def);
  ReplaceControlChars(*value);
  return *value;
}

std::string Localizer::TranslateMessage(std::string_view key, std::string_view def) const {
  // Reads and parses the whole file for this one message. For many messages, call ReadCurrent once
  // and pass its result to the free function.
  return orv::TranslateMessage(ReadCurrent(), key, def);
}

std::vector<SupportedLocale> Localizer::EnumerateLocales() const {
  return orv::EnumerateLocales(bases_, RegularFileExists);
}

}  // namespace orv
