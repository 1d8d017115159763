/*
 * Drops carriage returns and cuts the data at byte 26. One in-place block filter does the work for
 * strings and whole files alike. The file reader passes the same ended flag with each block, so it
 * stops reading once a block held the end byte.
 */
#include "common/text_mode.h"

#include <cstdio>
#include <cstring>

#include "common/file_system.h"

namespace orv {

std::size_t TextModeFilter(unsigned char* data, std::size_t n, bool& ended) {
  // The cut comes first, so nothing after byte 26 is scanned or moved.
  if (const void* eof = std::memchr(data, 26, n)) {
    n = static_cast<std::size_t>(static_cast<const unsigned char*>(eof) - data);
    ended = true;
  }
  // Most blocks hold no carriage return; the runs between those that do move
  // as blocks.
  auto* w = static_cast<unsigned char*>(std::memchr(data, 13, n));
  if (!w) return n;
  unsigned char* const end = data + n;
  // w is where the next kept byte goes, r the next unread one. For "a\rb\rc", b moves to 1 and c
  // to 2, and 3 is returned. The ranges can overlap, hence memmove.
  for (unsigned char* r = w + 1; r < end;) {
    auto* cr = static_cast<unsigned char*>(std::memchr(r, 13, static_cast<std::size_t>(end - r)));
    if (!cr) cr = end;
    std::memmove(w, r, static_cast<std::size_t>(cr - r));
    w += cr - r;
    r = cr + 1;
  }
  return static_cast<std::size_t>(w - data);
}

void TextModeFilter(std::string& data) {
  bool ended = false;
  data.resize(TextModeFilter(reinterpret_cast<unsigned char*>(data.data()), data.size(), ended));
}

std::optional<std::string> ReadTextModeFile(const std::string& path, int* error) {
  int openError = 0;
  std::FILE* f = OpenRegularFile(path, openError);
  if (error) *error = openError;
  if (!f) return std::nullopt;
  std::string out;
  unsigned char buffer[1 << 16];
  bool ended = false;
  while (!ended) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    // This tests the count before filtering, so a block of nothing but carriage returns doesn't
    // end the loop.
    if (n == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), TextModeFilter(buffer, n, ended));
  }
  std::fclose(f);
  return out;
}

}  // namespace orv
