// Any bytes as a LastOpened date of the settings file. Whatever the reader
// accepts, the writer's form of it must read back as the same date and time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<orv::DateTime> read = orv::ParseDateTime(text);
  if (!read) return 0;
  const std::string written = orv::FormatDateTime(*read);
  const std::optional<orv::DateTime> again = orv::ParseDateTime(written);
  if (!again || !(*again == *read)) {
    std::fprintf(stderr, "fuzz_date: %04d-%02d-%02d %02d:%02d:%02d written as \"%s\" reads %s\n",
                 read->year, read->month, read->day, read->hour, read->minute, read->second,
                 written.c_str(), again ? "as another date" : "as no date");
    __builtin_trap();
  }
  return 0;
}
