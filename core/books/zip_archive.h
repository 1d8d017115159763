#pragma once
// A book's zip file, read through libzip: the entries by name, each read in
// bounded chunks. Nothing is ever written, and no entry name becomes a path
// of the file system.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::books {

class ZipArchive {
 public:
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the zip file at path; nothing, with error set, when it is no zip
  // or its directory is damaged.
  static std::unique_ptr<ZipArchive> Open(const std::string& path, std::string& error);
  // The same over bytes in memory, which must outlive the archive.
  static std::unique_ptr<ZipArchive> OpenBytes(const void* data, std::size_t size,
                                               std::string& error);

  std::int64_t entryCount() const;
  std::string entryName(std::int64_t index) const;
  // The index of the entry of that exact name; nothing when there is none.
  std::optional<std::int64_t> find(const std::string& name) const;

  // Hands the entry's bytes to sink in chunks; sink returns false to stop.
  // False with error set when the entry cannot be read, is encrypted, is
  // damaged, or holds more than limit bytes (whatever its header says).
  bool read(std::int64_t index, std::int64_t limit,
            const std::function<bool(const char*, std::size_t)>& sink, std::string& error) const;
  // The bytes all reads together may inflate (book_limits.h by default); a
  // read past them fails as an entry too large does.
  void setTotalLimit(std::int64_t bytes) { totalLimit_ = bytes; }
  // The whole entry, within limit.
  std::optional<std::string> readAll(std::int64_t index, std::int64_t limit,
                                     std::string& error) const;

 private:
  explicit ZipArchive(void* zip);
  void* zip_;
  std::int64_t totalLimit_;
  mutable std::int64_t totalRead_ = 0;
};

}  // namespace orv::books
