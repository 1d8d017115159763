#include "tables/detection.h"

#include "common/file_system.h"
#include "common/text_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

constexpr std::int64_t kSampleCharsPerCount = 400;

// One table's count over the text; it stops once its most frequent counted
// code has passed the exactness.
struct Trial {
  const TCoding* table = nullptr;
  std::array<std::int64_t, 256> h{};
  std::int64_t m = 0;
  bool done = false;

  void take(const unsigned char* text, std::size_t n, const TCoding& frequency,
            std::int32_t exactness) {
    const auto& map = table->entries;
    const auto& f = frequency.entries;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = text[i];
      const std::int64_t count = ++h[map[c]];
      if (count > m && f[c] != kIgnoreCode) m = count;
      if (m / 254 > exactness) {
        done = true;
        return;
      }
    }
  }

  // The same count as take, from the block's histogram of source bytes: when
  // each drawn code the block touches comes only from counted source bytes or
  // only from ignored ones, the maximum after the block is known without
  // walking it, and so is whether the trial stops inside it. Otherwise, or
  // when it stops inside, the block is walked.
  void takeBlock(const unsigned char* text, std::size_t n,
                 const std::array<std::uint32_t, 256>& sources, const TCoding& frequency,
                 std::int32_t exactness) {
    const auto& map = table->entries;
    const auto& f = frequency.entries;
    std::array<std::int64_t, 256> added{};
    std::array<unsigned char, 256> kinds{};  // 1: from a counted byte, 2: from an ignored one
    for (std::size_t c = 0; c < 256; ++c) {
      if (sources[c] == 0) continue;
      added[map[c]] += sources[c];
      kinds[map[c]] |= f[c] == kIgnoreCode ? 2 : 1;
    }
    std::int64_t after = m;
    for (std::size_t t = 0; t < 256; ++t) {
      if (kinds[t] == 3) return take(text, n, frequency, exactness);
      if (kinds[t] == 1) after = std::max(after, h[t] + added[t]);
    }
    if (after / 254 > exactness) return take(text, n, frequency, exactness);
    for (std::size_t t = 0; t < 256; ++t) h[t] += added[t];
    m = after;
  }

  std::int64_t distance(const TCoding& frequency) const {
    const auto& f = frequency.entries;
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
};

// Takes the text once, in text mode (carriage returns dropped, a byte 26
// ends it), from read (up to n bytes into a buffer; 0 at the end), and hands
// each block to the trials still counting, until all are done or the sample
// is taken.
template <typename Read>
void runTrials(Read&& read, std::vector<Trial>& trials, const TCoding& frequency,
               std::int32_t exactness) {
  std::int64_t left = DetectionSampleSize(exactness);
  // The blocks start small, since most texts end their trials within a few
  // kilobytes, and grow for the texts that run on to the end of the sample.
  std::vector<unsigned char> block(1 << 16);
  unsigned char* const buffer = block.data();
  std::size_t blockSize = 1 << 13;
  bool ended = false;
  std::size_t running = trials.size();
  while (!ended && running > 0 && left > 0) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(blockSize), left));
    blockSize = std::min(blockSize * 2, block.size());
    const std::size_t got = read(buffer, want);
    if (got == 0) break;
    const std::size_t n = TextModeFilter(buffer, got, ended);
    left -= static_cast<std::int64_t>(n);
    // Four partial counts, so that runs of one byte do not wait on each other.
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      ++partial[0][buffer[i]];
      ++partial[1][buffer[i + 1]];
      ++partial[2][buffer[i + 2]];
      ++partial[3][buffer[i + 3]];
    }
    for (; i < n; ++i) ++partial[0][buffer[i]];
    std::array<std::uint32_t, 256> sources{};
    for (std::size_t c = 0; c < 256; ++c) {
      sources[c] = partial[0][c] + partial[1][c] + partial[2][c] + partial[3][c];
    }
    for (Trial& t : trials) {
      if (t.done) continue;
      t.takeBlock(buffer, n, sources, frequency, exactness);
      if (t.done) --running;
    }
  }
}

// The same from the file at path; one that cannot be opened counts nothing.
void runTrials(const std::string& path, std::vector<Trial>& trials, const TCoding& frequency,
               std::int32_t exactness) {
  // Only a regular file: a pipe would block the detection for ever.
  int error = 0;
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return;
  runTrials([file](unsigned char* to, std::size_t n) { return std::fread(to, 1, n, file); }, trials,
            frequency, exactness);
  std::fclose(file);
}

// The same from a sample of the text's start.
void runTrials(const TextSample& sample, std::vector<Trial>& trials, const TCoding& frequency,
               std::int32_t exactness) {
  std::size_t at = 0;
  runTrials(
      [&sample, &at](unsigned char* to, std::size_t n) {
        n = std::min(n, sample.bytes.size() - at);
        std::memcpy(to, sample.bytes.data() + at, n);
        at += n;
        return n;
      },
      trials, frequency, exactness);
}

template <typename Text>
int detect(const Text& text, const std::vector<std::unique_ptr<TCoding>>& tables,
           const TCoding& frequency, std::int32_t exactness) {
  std::vector<Trial> trials;
  std::vector<int> indexOf;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    if (tables[k]->unicode) continue;
    trials.emplace_back().table = tables[k].get();
    indexOf.push_back(static_cast<int>(k));
  }
  runTrials(text, trials, frequency, exactness);
  std::int64_t best = 65536;
  int winner = -1;
  for (std::size_t k = 0; k < trials.size(); ++k) {
    const std::int64_t d = trials[k].distance(frequency);
    if (d < best) {
      best = d;
      winner = indexOf[k];
    }
  }
  return winner;
}

}  // namespace

std::int64_t DetectionSampleSize(std::int32_t exactness) {
  const std::int64_t steps = static_cast<std::int64_t>(std::max(exactness, 0)) + 1;
  return steps * 254 * kSampleCharsPerCount;
}

std::int64_t TrialDistance(const std::string& path, const TCoding& table, const TCoding& frequency,
                           std::int32_t exactness) {
  std::vector<Trial> trials(1);
  trials[0].table = &table;
  runTrials(path, trials, frequency, exactness);
  return trials[0].distance(frequency);
}

int DetectTableIndex(const std::string& path, const std::vector<std::unique_ptr<TCoding>>& tables,
                     const TCoding& frequency, std::int32_t exactness) {
  return detect(path, tables, frequency, exactness);
}

int DetectTableIndex(const TextSample& sample, const std::vector<std::unique_ptr<TCoding>>& tables,
                     const TCoding& frequency, std::int32_t exactness) {
  return detect(sample, tables, frequency, exactness);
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
