// Any bytes as a settings file, read as the program's start-up reads ov.ini
// (the rules, then the file, then the default delimiters when it named none)
// and written as `orvandelle-tool resave` writes it. The written file, read
// into a fresh core and written again, must come out the same: what the
// program writes, it reads back. And the same bytes read into a core whose
// history holds a record already (a Load settings ...) must give the same
// file, that record's line aside: the lines meet in records alike. Read from
// a file on disk, as the start-up reads it (its lines that repeat a history
// line share that line's record), the bytes give the same files again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace {

constexpr char kKeptFile[] = "/orvandelle-fuzz/kept.txt";

// From disk: the bytes are written to a file in baseDir and read from there.
std::string ReadAndWrite(const std::string& baseDir, std::string data, bool holding = false,
                         bool fromDisk = false) {
  orv::test::ScriptedDialogs dialogs;
  orv::ReaderCore core(dialogs, baseDir);
  core.InstallRules();
  if (holding) {
    core.ReadSettingsData(std::string("[BOOKS]\nHistory\x1E") + kKeptFile +
                          "\x1DKept\x1E\x1D"
                          "1\x1E"
                          "0\x1D"
                          "250\x1E"
                          "0\x1D"
                          "0\x1E\x1D"
                          "01.02.2024 10:11:12\n");
  }
  if (fromDisk) {
    const std::string path = baseDir + "/ov.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
      __builtin_trap();
    }
    (void)core.ReadSettingsFile(path);  // a failure is told, and is the same for the bytes
  } else {
    core.ReadSettingsData(std::move(data));
  }
  core.InstallDefaultDelimitersIfNone();
  // No text is open: LastFile is written as read.
  const std::string table = core.CurrentTableName();
  const orv::LiveOptionValues live{core.settings.LastFile, table};
  return orv::FormatSettingsFile(core.settingsModel(), live);
}

void PrintEscaped(const char* label, std::string_view line) {
  std::fprintf(stderr, "%s", label);
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      std::fputc(b, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", b);
    }
  }
  std::fputc('\n', stderr);
}

// The first line where the two files differ, for the crash report.
void ReportDifference(const std::string& first, const std::string& second) {
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const std::size_t lineEnd = at == 0 ? std::string::npos : first.rfind('\n', at - 1);
  const std::size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  auto lineOf = [from](const std::string& s) {
    const std::size_t end = s.find('\n', from);
    return std::string_view(s).substr(from, end == std::string::npos ? end : end - from);
  };
  std::fprintf(stderr, "fuzz_settings_file: the written file reads back differently at byte %zu\n",
               at);
  PrintEscaped("  first write:  ", lineOf(first));
  PrintEscaped("  second write: ", lineOf(second));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const orv::test::TempDir dir;
  const std::string first =
      ReadAndWrite(dir.path(), std::string(reinterpret_cast<const char*>(data), size));
  const std::string second = ReadAndWrite(dir.path(), first);
  if (first != second) {
    ReportDifference(first, second);
    __builtin_trap();
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string disk = ReadAndWrite(dir.path(), bytes, false, true);
  if (disk != first) {
    ReportDifference(first, disk);
    __builtin_trap();
  }
  if (first.find(kKeptFile) == std::string::npos) {
    for (const bool fromDisk : {false, true}) {
      std::string held = ReadAndWrite(dir.path(), bytes, true, fromDisk);
      const std::size_t at = held.find(std::string("History\x1E") + kKeptFile);
      if (at == std::string::npos) __builtin_trap();
      held.erase(at, held.find('\n', at) + 1 - at);
      if (held != first) {
        ReportDifference(first, held);
        __builtin_trap();
      }
    }
  }
  return 0;
}
