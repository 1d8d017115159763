#include "common/text_mode.h"

#include <cstdio>
#include <cstring>

#include "common/file_system.h"

namespace orv {

std::size_t TextModeFilter(unsigned char* data, std::size_t n, bool& ended) {
  // Most blocks hold neither a carriage return nor a byte 26.
  const void* cr = std::memchr(data, 13, n);
  const void* eof = std::memchr(data, 26, n);
  if (!cr && !eof) return n;
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = data[i];
    if (c == 13) continue;
    if (c == 26) {
      ended = true;
      break;
    }
    data[out++] = c;
  }
  return out;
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
    if (n == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), TextModeFilter(buffer, n, ended));
  }
  std::fclose(f);
  return out;
}

}  // namespace orv
