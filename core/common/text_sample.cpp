#include "common/text_sample.h"

#include <cstdio>

#include "common/file_system.h"

namespace orv {

std::optional<TextSample> ReadTextSample(const std::string& path, TextSampleSize size) {
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return std::nullopt;
  TextSample out;
  std::size_t chars = 0;
  bool ended = false;  // a Ctrl-Z was met: no more characters follow
  char buffer[1 << 16];
  while ((chars < size.chars && !ended) || out.bytes.size() < size.raw) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    if (got == 0) {
      out.whole = std::feof(f) != 0;
      if (std::ferror(f)) {
        std::fclose(f);
        return std::nullopt;
      }
      break;
    }
    for (std::size_t i = 0; i < got && !ended; ++i) {
      if (buffer[i] == 26) {
        ended = true;
      } else if (buffer[i] != '\r') {
        ++chars;
      }
    }
    out.bytes.append(buffer, got);
  }
  std::fclose(f);
  return out;
}

}  // namespace orv
