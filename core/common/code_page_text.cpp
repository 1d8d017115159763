/*
 * Turns code page bytes into UTF-8 with iconv. The decoder converts text of a double-byte page as
 * a whole, and falls back to a table of 256 strings, one per byte value, when that fails; other
 * pages use the table directly. The table is rebuilt when the page changes, so a decoder carries
 * state between calls and must not be shared by threads without a lock.
 */
#include "common/code_page_text.h"

#include <cerrno>
#include <string>

namespace orv {

namespace {
const std::string kReplacement = "\xEF\xBF\xBD";
}  // namespace

std::string IconvCodePageName(int codePage) {
  switch (codePage) {
    case 10000:
      return "MACINTOSH";
    case 10007:
      return "MAC-CYRILLIC";
    case 10017:
      return "MAC-UK";
    case 10029:
      return "MAC-CENTRALEUROPE";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 936:
      return "GBK";
    case 949:
      return "UHC";
    case 950:
      return "BIG5";
    case 1361:
      return "JOHAB";
    default:
      break;
  }
  // The page number minus 28590 is the part of the standard: 28605 gives ISO-8859-15.
  if (codePage >= 28591 && codePage <= 28606) {
    return "ISO-8859-" + std::to_string(codePage - 28590);
  }
  return "CP" + std::to_string(codePage);
}

bool IsMultiByteCodePage(int page) {
  return page == 932 || page == 936 || page == 949 || page == 950 || page == 1361;
}

Iconv::Iconv(const std::string& to, const std::string& from)
    : cd_(iconv_open(to.c_str(), from.c_str())) {}

Iconv::~Iconv() {
  if (ok()) iconv_close(cd_);
}

bool Iconv::convert(std::string_view in, std::string& out) {
  // Returns the descriptor to its initial state, since an earlier call may have failed in the
  // middle of a sequence.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[64];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG means only that the buffer is full, so the loop goes on with the rest. Any other
    // error, including a character cut off at the end, fails and leaves in out what was converted
    // before it.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  // Writes out whatever iconv still holds back once the input is used up.
  iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return true;
}

std::string CodePageDecoder::Decode(std::string_view drawn, int page) {
  if (IsMultiByteCodePage(page)) {
    Iconv cd("UTF-8", IconvCodePageName(page));
    std::string out;
    if (cd.ok() && cd.convert(drawn, out)) return out;
    // Fall through to the byte-wise decoding, which marks what does not decode.
  }
  if (page != cachedPage_) {
    cachedPage_ = page;
    Iconv cd("UTF-8", IconvCodePageName(page));
    std::string out;
    for (int b = 0; b < 256; ++b) {
      const char in = static_cast<char>(b);
      auto& slot = cache_[static_cast<std::size_t>(b)];
      // On a single-byte page the lower half is taken as ASCII without asking iconv, so it
      // survives even when iconv does not know the page.
      if (b < 128 && !IsMultiByteCodePage(page)) {
        slot.assign(1, in);
      } else if (cd.ok() && cd.convert(std::string_view(&in, 1), out) && !out.empty()) {
        slot = out;
      } else {
        slot = kReplacement;
      }
    }
  }
  std::string text;
  text.reserve(drawn.size() * 2);
  // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
  for (const char c : drawn) text += cache_[static_cast<unsigned char>(c)];
  return text;
}

}  // namespace orv
