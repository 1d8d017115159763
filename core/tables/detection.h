#pragma once
// Table detection by letter frequencies, and the making of the frequency data.
//
// A trial reads the text through one table and counts the drawn codes until
// the most frequent counted code has been seen 254 * (exactness + 1) times, so
// its cost stops growing with the file's length. Whether a code counts towards
// that maximum is decided by the frequency value of the source byte, while the
// histogram counts the drawn code; the scaled histogram's distance to the
// frequency table decides, and on equal distances the earlier table wins.
//
// A text with few letters the frequency data counts (plain ASCII, say) never
// reaches that maximum, so a trial also ends after the sample size: 400
// characters for each occurrence the maximum needs. The trials of one
// detection run side by side over a single reading of the file.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/text_sample.h"
#include "tables/coding.h"

namespace orv {

// The most characters (after the text-mode translation) a trial takes at the
// given exactness; a negative exactness counts as 0.
std::int64_t DetectionSampleSize(std::int32_t exactness);

// Sum of |scaled histogram - frequency| over the codes that are not ignored,
// for the text at path read in text mode through table. A file that cannot be
// opened counts nothing.
std::int64_t TrialDistance(const std::string& path, const TCoding& table, const TCoding& frequency,
                           std::int32_t exactness);

// The index of the table whose trial comes closest, or -1 when there is none.
// The Unicode table takes no part: its text is no 8-bit text.
int DetectTableIndex(const std::string& path, const std::vector<std::unique_ptr<TCoding>>& tables,
                     const TCoding& frequency, std::int32_t exactness);
// The same over a sample of the text's start that holds at least
// DetectionSampleSize(exactness) characters, or the whole text: the same
// winner, without going back to the file.
int DetectTableIndex(const TextSample& sample, const std::vector<std::unique_ptr<TCoding>>& tables,
                     const TCoding& frequency, std::int32_t exactness);

using ByteHistogram = std::array<std::uint64_t, 256>;

// The number of upper-half occurrences a sample needs: its most frequent byte
// of 128..255 must reach 254 * 10 of them.
inline constexpr std::uint64_t kMinimumSampleMaximum = 2540;

// The bytes of a sample, without the zero bytes.
ByteHistogram CountSample(const std::string& bytes);

// The text of a FREQUENCY section for the histogram, labelled label: "\n[FREQUENCY]\n",
// the label line, then 16 lines of 16 two-digit lower-case hexadecimal values.
// Empty when the sample is too small (see kMinimumSampleMaximum).
std::string FrequencySection(const ByteHistogram& histogram, const std::string& label);

}  // namespace orv
