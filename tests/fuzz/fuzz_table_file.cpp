// Any bytes as a table file (*.data), read as the program reads one: text mode,
// so a Ctrl-Z byte ends it. When the file gives tables and frequency data, the
// bytes after the Ctrl-Z are a text to detect the table of: the first of them
// is the detection exactness (signed), the rest the text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_mode.h"
#include "support/temp_dir.h"
#include "tables/detection.h"
#include "tables/table_file.h"
#include "tables/table_registry.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_table_file: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string file(bytes, size);
  orv::TextModeFilter(file);
  const orv::TableFileContents contents = orv::ParseTableData(file);
  Check(contents.languageName.size() <= orv::kTableNameLimit, "a language name past the limit");
  for (const orv::TCoding& t : contents.tables) {
    Check(t.name.size() <= orv::kTableNameLimit, "a table name past the limit");
  }
  if (contents.tables.empty() || !contents.frequency) return 0;

  const void* ctrlZ = std::memchr(bytes, 0x1A, size);
  if (!ctrlZ) return 0;
  const std::size_t after = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - bytes) + 1;
  if (after >= size) return 0;
  const auto exactness = static_cast<std::int8_t>(data[after]);
  static const orv::test::TempDir dir;
  const std::string text =
      dir.write("text.txt", std::string_view(bytes + after + 1, size - after - 1));
  std::vector<std::unique_ptr<orv::TCoding>> tables;
  for (const orv::TCoding& t : contents.tables) tables.push_back(std::make_unique<orv::TCoding>(t));
  const int winner = orv::DetectTableIndex(text, tables, *contents.frequency, exactness);
  Check(winner >= -1 && winner < static_cast<int>(tables.size()),
        "detection chose no table of the file");
  return 0;
}
