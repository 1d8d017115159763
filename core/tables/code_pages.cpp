/*
 * Maps languages and font character sets to code pages, and builds the byte tables that go with
 * those pages. A locale name is cut down to its language and looked up in a fixed list, which
 * gives an OEM and a Windows page. Callers pass such a pair back in when a charset code has to
 * become one page, and screen text is decoded through that page. The two table builders convert
 * one byte at a time through iconv and fill the caller's output even when they return false.
 */
#include "tables/code_pages.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace orv {

namespace {

// The key is the bare lower-case language code, compared exactly; the pair holds the OEM page
// first, so "ru" draws in 866 and has 1251 as its Windows page.
struct LocalePair {
  const char* language;
  CodePagePair pages;
};

// The OEM and ANSI pages Windows gives each language.
constexpr LocalePair kLocalePairs[] = {
    {"ru", {866, 1251}},  {"be", {866, 1251}}, {"uk", {866, 1251}}, {"bg", {866, 1251}},
    {"sr", {855, 1251}},  {"mk", {866, 1251}}, {"kk", {866, 1251}}, {"ky", {866, 1251}},
    {"tt", {866, 1251}},  {"mn", {866, 1251}}, {"en", {437, 1252}}, {"de", {850, 1252}},
    {"fr", {850, 1252}},  {"es", {850, 1252}}, {"it", {850, 1252}}, {"pt", {850, 1252}},
    {"nl", {850, 1252}},  {"da", {850, 1252}}, {"sv", {850, 1252}}, {"nb", {850, 1252}},
    {"nn", {850, 1252}},  {"no", {850, 1252}}, {"fi", {850, 1252}}, {"is", {850, 1252}},
    {"ca", {850, 1252}},  {"eu", {850, 1252}}, {"gl", {850, 1252}}, {"ga", {850, 1252}},
    {"af", {850, 1252}},  {"id", {850, 1252}}, {"ms", {850, 1252}}, {"sw", {437, 1252}},
    {"cs", {852, 1250}},  {"sk", {852, 1250}}, {"pl", {852, 1250}}, {"hu", {852, 1250}},
    {"sl", {852, 1250}},  {"hr", {852, 1250}}, {"bs", {852, 1250}}, {"ro", {852, 1250}},
    {"sq", {852, 1250}},  {"el", {737, 1253}}, {"tr", {857, 1254}}, {"az", {857, 1254}},
    {"uz", {857, 1254}},  {"he", {862, 1255}}, {"ar", {720, 1256}}, {"fa", {720, 1256}},
    {"ur", {720, 1256}},  {"et", {775, 1257}}, {"lv", {775, 1257}}, {"lt", {775, 1257}},
    {"vi", {1258, 1258}}, {"th", {874, 874}},  {"ja", {932, 932}},  {"zh", {936, 936}},
    {"ko", {949, 949}},
};

// Equal numbers but different meanings: this pair stands in for an unknown language or an unset
// locale, while kEnglishPair is a real match that KnownCodePagesForLocale reports as known.
constexpr CodePagePair kFallbackPair{437, 1252};
constexpr CodePagePair kEnglishPair{437, 1252};

}  // namespace

std::optional<CodePagePair> KnownCodePagesForLocale(std::string_view locale) {
  // Cuts at the first separator: "ru_RU.UTF-8" gives "ru" and "C.UTF-8" gives "C". Without a
  // separator find_first_of returns npos and the whole name stays.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  // The C library's own locale is English.
  if (language.empty() || language == "C" || language == "POSIX") return kEnglishPair;
  for (const auto& entry : kLocalePairs) {
    if (language == entry.language) return entry.pages;
  }
  return std::nullopt;
}

CodePagePair CodePagesForLocale(std::string_view locale) {
  return KnownCodePagesForLocale(locale).value_or(kFallbackPair);
}

std::string UserLanguageLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

CodePagePair UserLocaleCodePages() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is set decides, even when its language is unknown; later ones are
    // not tried then.
    if (value && *value) return CodePagesForLocale(value);
  }
  return kFallbackPair;
}

bool BuildConversionTable(int from, int to, std::array<unsigned char, 256>& out) {
  // The identity goes in first, so the early return leaves a usable table and the bytes below 128
  // stay as they are.
  for (int b = 0; b < 256; ++b) out[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  Iconv cd(IconvCodePageName(to) + "//TRANSLIT", IconvCodePageName(from));
  if (!cd.ok()) return false;
  std::string converted;
  for (int b = 128; b < 256; ++b) {
    const char in = static_cast<char>(b);
    const bool done = cd.convert(std::string_view(&in, 1), converted);
    // Transliteration may give several characters for one byte; those become "?", as a failed
    // conversion does. From 1251 to 866, byte 0xC0 becomes 0x80.
    out[static_cast<std::size_t>(b)] =
        done && converted.size() == 1 ? static_cast<unsigned char>(converted[0]) : '?';
  }
  return true;
}

bool BuildUnicodeKeyMap(int windowsPage, UnicodeKeyMap& out) {
  std::array<char32_t, 256> codeOf{};
  std::array<bool, 256> defined{};
  for (int b = 0; b < 128; ++b) {
    codeOf[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    defined[static_cast<std::size_t>(b)] = true;
  }
  // Naming the byte order keeps iconv from writing a byte-order mark, so one character is exactly
  // four bytes, lowest first.
  Iconv cd("UTF-32LE", IconvCodePageName(windowsPage));
  const bool known = cd.ok() && !IsMultiByteCodePage(windowsPage);
  if (known) {
    std::string converted;
    for (int b = 128; b < 256; ++b) {
      const char in = static_cast<char>(b);
      if (cd.convert(std::string_view(&in, 1), converted) && converted.size() == 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(converted.data());
        codeOf[static_cast<std::size_t>(b)] =
            static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
        defined[static_cast<std::size_t>(b)] = true;
      }
    }
  }
  // The lowest undefined byte serves as the other key. When iconv does not know the page, or it is
  // multi-byte, nothing above 127 is defined and this is 128.
  out.other = 0xFF;
  for (int b = 128; b < 256; ++b) {
    if (!defined[static_cast<std::size_t>(b)]) {
      out.other = static_cast<unsigned char>(b);
      break;
    }
  }
  out.key.fill(out.other);
  out.codeOf = codeOf;
  // Changes the output copy only; the loop below still reads the local codeOf.
  out.codeOf[out.other] = kReplacementCharacter;
  // From the top down, so that a character two bytes give keeps the lower.
  for (int b = 255; b >= 0; --b) {
    // The limit keeps the index within the 16-bit range of keys. The other byte needs no entry,
    // since the fill already gave its character that key.
    const char32_t c = codeOf[static_cast<std::size_t>(b)];
    if (defined[static_cast<std::size_t>(b)] && c < 0x10000 && b != out.other) {
      out.key[c] = static_cast<unsigned char>(b);
    }
  }
  return known;
}

// Only 255, 1 and unlisted codes depend on the pair; a 0 (not known) in it is returned unchanged.
int CodePageForCharset(int charset, CodePagePair pages) {
  switch (charset) {
    case 255:
      return pages.oem;
    case 1:
      return pages.windows;
    case 0:
      return 1252;  // ANSI
    case 2:
      return 1252;  // symbol fonts map their own glyphs onto these codes
    case 77:
      return 10000;  // Mac
    case 128:
      return 932;  // Shift JIS
    case 129:
      return 949;  // Hangul
    case 130:
      return 1361;  // Johab
    case 134:
      return 936;  // GB 2312
    case 136:
      return 950;  // Big5
    case 161:
      return 1253;  // Greek
    case 162:
      return 1254;  // Turkish
    case 163:
      return 1258;  // Vietnamese
    case 177:
      return 1255;  // Hebrew
    case 178:
      return 1256;  // Arabic
    case 186:
      return 1257;  // Baltic
    case 204:
      return 1251;  // Russian
    case 222:
      return 874;  // Thai
    case 238:
      return 1250;  // East European
    default:
      return pages.windows;
  }
}

std::string ScreenTextDecoder::Decode(std::string_view drawn, int charset, CodePagePair pages) {
  return decoder_.Decode(drawn, CodePageForCharset(charset, pages));
}

}  // namespace orv
