#include "common/text_sample.h"

#include <algorithm>
#include <cstdio>

#include "common/file_system.h"

namespace orv {

namespace {
// The least a read asks for; a read asks for all that is still missing.
constexpr std::size_t kMinimumRead = 1 << 16;
}  // namespace

std::optional<TextSample> ReadTextSample(const std::string& path, TextSampleSize size,
                                         const std::function<void()>& progress) {
  int error = 0;
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return std::nullopt;
  // Unbuffered: each read goes to the file as one request of its size.
  std::setvbuf(f, nullptr, _IONBF, 0);
  if (progress) progress();
  TextSample out;
  std::size_t chars = 0;
  bool ended = false;  // a Ctrl-Z was met: no more characters follow
  while ((chars < size.chars && !ended) || out.bytes.size() < size.raw) {
    // At least what is missing: every byte still to come may be a character.
    const std::size_t missing =
        std::max(size.chars > chars && !ended ? size.chars - chars : 0,
                 size.raw > out.bytes.size() ? size.raw - out.bytes.size() : 0);
    const std::size_t want = std::max(missing, kMinimumRead);
    const std::size_t at = out.bytes.size();
    out.bytes.resize(at + want);
    const std::size_t got = std::fread(out.bytes.data() + at, 1, want, f);
    out.bytes.resize(at + got);
    if (progress) progress();
    if (got == 0) {
      out.whole = std::feof(f) != 0;
      if (std::ferror(f)) {
        std::fclose(f);
        return std::nullopt;
      }
      break;
    }
    for (std::size_t i = at; i < at + got && !ended; ++i) {
      const char c = out.bytes[i];
      if (c == 26) {
        ended = true;
      } else if (c != '\r') {
        ++chars;
      }
    }
  }
  std::fclose(f);
  return out;
}

}  // namespace orv
