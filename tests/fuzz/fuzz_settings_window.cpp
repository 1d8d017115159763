// A settings file read from disk, where the reader takes it a window of
// 256 KiB at a time, against the same bytes read from memory. The first two
// bytes choose where the rest falls: after about 256 KiB of filler, moved by
// up to 64 KiB, so that every refill of the window (and every field the
// window cuts) meets the file somewhere else; the filler is lines before the
// first section (bit 15 clear) or unknown keys of [OPTIONS] (bit 15 set).
// Both reads must end alike and write the same file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_table.h"
#include "settings/settings_file.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kWindow = 1 << 18;

struct Read {
  orv::SettingsReadResult result;
  std::string written;
};

Read ReadWith(const std::string& baseDir, const std::string* path, const std::string& bytes) {
  orv::test::ScriptedDialogs dialogs;
  orv::ReaderCore core(dialogs, baseDir);
  core.InstallRules();
  Read r;
  r.result = path ? core.ReadSettingsFile(*path) : core.ReadSettingsData(bytes);
  const std::string table = core.CurrentTableName();
  r.written = orv::FormatSettingsFile(core.settingsModel(), {core.settings.LastFile, table});
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const orv::test::TempDir dir;
  const unsigned choice = data[0] | (data[1] << 8);
  const bool inOptions = choice & 0x8000;
  const std::size_t shift = (choice & 0x7FFF) * 2;  // 0 to 64 KiB
  std::string bytes = inOptions ? "[OPTIONS]\r\n" : "";
  const std::string line = (inOptions ? "Pad=" : "") + std::string(1000, 'x') + "\r\n";
  const std::size_t fill = kWindow - 32768 + shift;
  while (bytes.size() + line.size() <= fill) bytes += line;
  bytes.append(fill - bytes.size(), '\n');
  bytes.append(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string path = dir.write("ov.ini", bytes);

  const Read fromMemory = ReadWith(dir.path(), nullptr, bytes);
  const Read fromFile = ReadWith(dir.path(), &path, bytes);
  if (fromMemory.result.status != fromFile.result.status ||
      fromMemory.result.rejected != fromFile.result.rejected ||
      fromMemory.result.error != fromFile.result.error) {
    std::fprintf(stderr,
                 "fuzz_settings_window: the reads end otherwise: memory %d (%d rejected), "
                 "file %d (%d rejected), the data at %zu\n",
                 static_cast<int>(fromMemory.result.status), fromMemory.result.rejected,
                 static_cast<int>(fromFile.result.status), fromFile.result.rejected, fill);
    __builtin_trap();
  }
  if (fromMemory.written != fromFile.written) {
    std::fprintf(stderr, "fuzz_settings_window: the reads write otherwise, the data at %zu\n",
                 fill);
    __builtin_trap();
  }
  return 0;
}
