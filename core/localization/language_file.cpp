/*
 * Turns the bytes of a language file into sections of key and value pairs and answers lookups on
 * them. Read() loads the file and takes the code page from its name; Parse() first brings the
 * bytes to UTF-8, then goes through them line by line. Lookups walk the stored lists in file
 * order, which is what makes the first match count. Values are kept with their escapes, so a
 * caller that wants line breaks or control characters runs ReplaceControlChars() on its copy.
 */
#include "localization/language_file.h"

#include <cstdio>

#include "common/ascii.h"
#include "common/code_page_text.h"
#include "common/file_names.h"
#include "common/file_system.h"
#include "localization/locale_table.h"

namespace orv {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// Whole, well-formed UTF-8 with at least one byte past ASCII: no 8-bit
// language file of the program's looks like that.
bool isUtf8Text(std::string_view s) {
  bool wide = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // n is the number of continuation bytes, min the smallest code point that needs this length.
    // The bytes C0 AF decode to 0x2F, below 0x80, and are rejected as overlong.
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if ((c & 0xE0) == 0xC0) {
      n = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      // This is where 8-bit text usually drops out: in code page 1252 "é" is E9, which looks like
      // the lead of three bytes, but a following blank (20) is no continuation byte.
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    wide = true;
    i += n + 1;
  }
  // Plain ASCII ends here with false and so takes the code page path in Parse().
  return wide;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void ReplaceControlChars(std::string& text) {
  // Going on at + 2 passes over the CR LF just written; of "|||" the third bar stays.
  for (std::size_t at = text.find("||"); at != std::string::npos; at = text.find("||", at + 2)) {
    text.replace(at, 2, "\r\n");
  }
  for (std::size_t at = text.find('^'); at != std::string::npos; at = text.find('^', at + 1)) {
    if (at + 1 >= text.size()) break;
    // "^M" gives 77 - 64 = 13, a carriage return, while "^1" gives 49 - 64 = -15 and stays as
    // written. The unsigned cast keeps bytes past ASCII above 31, so they stay too.
    const int code = static_cast<unsigned char>(UpperAscii(text[at + 1])) - 64;
    if (code >= 0 && code <= 31) {
      text[at] = static_cast<char>(code);
      text.erase(at + 1, 1);
    }
  }
}

void GetFirstPart(std::string& path, std::string& first) {
  const std::size_t dot = path.find('.');
  if (dot == std::string::npos) {
    first = std::string(TrimBlanks(path));
    path.clear();
    return;
  }
  first = std::string(TrimBlanks(std::string_view(path).substr(0, dot)));
  // The right side is copied into a new string before the assignment, since the view points into
  // path itself. "Font.Size.X" leaves "Font" in first and "Size.X" in path.
  path = std::string(TrimBlanks(std::string_view(path).substr(dot + 1)));
}

int LanguageFileCodePage(std::string_view fileName) {
  std::string name = WithoutExtension(FileNamePart(std::string(fileName)));
  const std::size_t cut = name.rfind('_');
  if (cut != std::string::npos) {
    const std::string abbreviation = UpperAsciiCopy(std::string_view(name).substr(cut + 1));
    for (const LocaleInfo& l : KnownLocales()) {
      const std::string_view a = l.abbreviation;
      // Two letters match the first locale in table order that begins with them: "_RU" finds "RUS"
      // and gives 1251.
      if (abbreviation == a || (abbreviation.size() == 2 && a.substr(0, 2) == abbreviation)) {
        return l.ansiCodePage;
      }
    }
  }
  return 1252;
}

LanguageFile LanguageFile::Parse(std::string_view bytes, int codePage) {
  std::string utf8;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8 = bytes.substr(3);
  } else if (isUtf8Text(bytes)) {
    utf8 = bytes;
  } else {
    CodePageDecoder decoder;
    utf8 = decoder.Decode(bytes, codePage);
  }

  LanguageFile file;
  // Points at the newest section, or is null while lines are to be ignored. Adding a section may
  // move the others in the vector, so the pointer is set anew after every push_back.
  Section* current = nullptr;
  std::string_view rest(utf8);
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without "]" takes the rest of the line as its name; with one, whatever follows
      // the bracket is ignored.
      const std::string_view name =
          TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      if (!file.find(name)) {
        file.sections_.push_back(Section{std::string(name), {}});
        current = &file.sections_.back();
      } else {
        // A section written twice is read as its first appearance.
        current = nullptr;
      }
      continue;
    }
    // Drops lines before the first header and those of a repeated section.
    if (!current) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    // As the profile functions read it: one pair of quotes around a value is
    // dropped, so a translation can keep blanks at its ends (" sec").
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    // Measured after the quotes are gone. A skipped entry leaves no trace, so a later line with
    // the same key can supply the value.
    if (value.size() > kLanguageValueLimit) continue;
    current->entries.push_back(
        Entry{std::string(TrimBlanks(line.substr(0, eq))), std::string(value)});
  }
  return file;
}

std::optional<LanguageFile> LanguageFile::Read(const std::string& path) {
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return Parse(bytes, LanguageFileCodePage(path));
}

// The pointer leads into sections_ and holds only as long as this object is neither changed nor
// destroyed.
const LanguageFile::Section* LanguageFile::find(std::string_view section) const {
  for (const Section& s : sections_) {
    if (equalNoCase(s.name, section)) return &s;
  }
  return nullptr;
}

std::vector<std::string> LanguageFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = find(section)) {
    for (const Entry& e : s->entries) keys.push_back(e.key);
  }
  return keys;
}

std::optional<std::string> LanguageFile::Value(std::string_view section,
                                               std::string_view key) const {
  const Section* s = find(section);
  if (!s) return std::nullopt;
  // Only the key is trimmed here; the section name must come without blanks around it, as stored
  // names have none.
  const std::string_view k = TrimBlanks(key);
  for (const Entry& e : s->entries) {
    if (equalNoCase(e.key, k)) return e.value;
  }
  return std::nullopt;
}

}  // namespace orv
