#pragma once
// The first bytes of a text, read once when it is opened at start-up: what
// the table detection and the byte-order-mark check look at, so that neither
// goes back to the file. The read may take long (a folder on a network that
// does not answer), so the window has it done on a thread of its own.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orv {

struct TextSample {
  std::string bytes;   // the file's first bytes as they stand
  bool whole = false;  // the file ends within them
};

// How much of a text a sample must hold: chars bytes after the text-mode
// translation (carriage returns dropped, the text ends at a Ctrl-Z), and at
// least raw bytes as they stand.
struct TextSampleSize {
  std::size_t chars = 0;
  std::size_t raw = 0;
};

// The sample of the text at path; nothing when it is no regular file or
// cannot be read. It is read in a few large reads, and progress (when given)
// is called after the file is opened and after each of them, so that a
// waiting caller can tell a slow file from one that does not answer.
std::optional<TextSample> ReadTextSample(const std::string& path, TextSampleSize size,
                                         const std::function<void()>& progress = {});

}  // namespace orv
