#pragma once
// Code pages: which pair a language draws in, the 256-entry conversions built
// with iconv, and the one place where drawn bytes become screen text.
//
// A language's pair comes from its table file when the file names it, and
// otherwise from the user's locale, paired the way Windows pairs them
// (Russian: OEM 866 and Windows 1251; Western: 850 and 1252; ...).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/code_page_text.h"
#include "engine/unicode_text.h"
#include "tables/coding.h"

namespace orv {

// The pair for a locale name such as "ru_RU.UTF-8"; "C", "POSIX" and unknown
// languages give 437 and 1252.
CodePagePair CodePagesForLocale(std::string_view locale);
// The pair of the environment's locale (LC_ALL, then LC_CTYPE, then LANG).
CodePagePair UserLocaleCodePages();
// The pair of a locale whose language the program knows; nothing for
// unknown languages. "C" and "POSIX" (also "C.UTF-8") are English, and so is
// no locale at all (the empty name), which the C library takes as "C".
std::optional<CodePagePair> KnownCodePagesForLocale(std::string_view locale);
// The locale of the user's language: LC_ALL, then LC_MESSAGES, then LANG (the
// first set and not empty); empty when none is.
std::string UserLanguageLocale();

// entry b = the byte of code page `to` for byte b of code page `from` (with
// iconv's transliteration); bytes that have no single-byte counterpart become
// "?". False, with the identity, when iconv knows either page not.
bool BuildConversionTable(int from, int to, std::array<unsigned char, 256>& out);

// The keys of a Unicode text for a language whose Windows (ANSI) code page is
// windowsPage: each character its byte in that page, the rest the map's other
// key, a byte the page leaves undefined (255 where it defines every byte).
// False, with ASCII only, when iconv knows the page not.
bool BuildUnicodeKeyMap(int windowsPage, UnicodeKeyMap& out);

// The code page that a font character-set code draws in: 255 (OEM) the
// language's OEM page, 1 (default) its Windows page, and the other Windows
// character-set codes their own pages.
int CodePageForCharset(int charset, CodePagePair pages);

// Drawn bytes as UTF-8 screen text, decoded through the code page of charset
// (common/code_page_text.h).
class ScreenTextDecoder {
 public:
  std::string Decode(std::string_view drawn, int charset, CodePagePair pages);

 private:
  CodePageDecoder decoder_;
};

}  // namespace orv
