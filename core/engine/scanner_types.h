#pragma once
// What the word scanner shares with the rest of the engine: the options it
// takes at every slice, the state it leaves for the word timing, and the size
// of a word's buffer.

#include <cstddef>
#include <cstdint>

namespace orv {

// A word never outgrows this many bytes (see WordScanner::kForcedCut).
inline constexpr std::size_t kWordBufferSize = 200;

// State that the scanner sets and other parts read; it outlives a run.
struct ScannerShared {
  std::int32_t currentDelimiterDelay = 0;  // ms; set by every lookup that finds a delimiter
  bool pause = true;                       // the word timing waits only when on
};

// What the scanner needs to know about the display and the options; taken
// afresh at every slice.
struct ScannerOptions {
  std::int32_t minLength = 2;
  std::int32_t maxLength = 30;
  std::int32_t charsPerLine = 91;  // screen width / font size
  bool multipleDelimiters = false;
  bool hyphens = true;
  bool underscores = true;
  bool emdashes = true;
  bool htmlTags = true;
  bool operator==(const ScannerOptions&) const = default;
  // The four rule switches as one number, for a cheap check of whether they changed.
  std::uint32_t ruleKey() const {
    return (hyphens ? 1u : 0u) | (underscores ? 2u : 0u) | (emdashes ? 4u : 0u) |
           (htmlTags ? 8u : 0u);
  }
};

}  // namespace orv
