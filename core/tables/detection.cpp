#include "tables/detection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orv {

std::int64_t TrialDistance(const std::string& path, const TCoding& table, const TCoding& frequency,
                           std::int32_t exactness) {
  std::array<std::int64_t, 256> h{};
  std::int64_t m = 0;
  const auto& map = table.entries;
  const auto& f = frequency.entries;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    unsigned char buffer[1 << 13];
    bool done = false;
    while (!done) {
      const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
      if (n == 0) break;
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = buffer[i];
        if (c == '\r') continue;
        if (c == 0x1A) {
          done = true;
          break;
        }
        const unsigned char t = map[c];
        const std::int64_t count = ++h[t];
        if (count > m && f[c] != kIgnoreCode) m = count;
        if (m / 254 > exactness) {
          done = true;
          break;
        }
      }
    }
    std::fclose(file);
  }
  std::int64_t s = m / 254;
  if (s == 0) s = 1;
  std::int64_t d = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    if (f[i] == kIgnoreCode) continue;
    const std::int64_t scaled = std::min<std::int64_t>(h[i] / s, 254);
    d += std::llabs(scaled - f[i]);
  }
  return d;
}

int DetectTableIndex(const std::string& path, const std::vector<std::unique_ptr<TCoding>>& tables,
                     const TCoding& frequency, std::int32_t exactness) {
  std::int64_t best = 65536;
  int winner = -1;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    const std::int64_t d = TrialDistance(path, *tables[k], frequency, exactness);
    if (d < best) {
      best = d;
      winner = static_cast<int>(k);
    }
  }
  return winner;
}

ByteHistogram CountSample(const std::string& bytes) {
  ByteHistogram h{};
  for (const char c : bytes) {
    if (c != 0) ++h[static_cast<unsigned char>(c)];
  }
  return h;
}

std::string FrequencySection(const ByteHistogram& h, const std::string& label) {
  const std::uint64_t m = *std::max_element(h.begin() + 128, h.end());
  const std::uint64_t s = m / 254;
  if (s < 10) return {};
  std::string out = "\n[FREQUENCY]\n" + label + "\n";
  for (std::size_t j = 0; j < 256; ++j) {
    unsigned value = kIgnoreCode;
    if (j >= 128 || (j < 32 && h[j] == 0))
      value = static_cast<unsigned>(std::min<std::uint64_t>(h[j] / s, 254));
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", value);
    out += digits;
    out += j == 255 ? '\n' : (j % 16 == 15 ? '\n' : ',');
  }
  return out;
}

}  // namespace orv
