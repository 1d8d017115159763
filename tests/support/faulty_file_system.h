#pragma once
// The real file system with one step made to fail on request, for the tests
// of everything that writes through the FileSystem port: the creation of the
// temporary file, the n-th write, the sync, the close, the rename or the
// folder sync answers with an errno value instead of doing its work. Writes
// can also be cut short, as a full pipe or a signal cuts them, so a save is
// seen taking several writes.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace orv::test {

class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Step { kNone, kCreate, kWrite, kSync, kClose, kRename, kFolderSync };

  // Fails the step (for kWrite, the failAtWrite-th write to a temporary file
  // and every later one, counted from 1) with error, every time until cleared.
  void FailAt(Step step, int error = EIO, int failAtWrite = 1) {
    failing_ = step;
    error_ = error;
    failAtWrite_ = failAtWrite;
    writes_ = 0;
  }
  void Clear() { FailAt(Step::kNone); }

  // At most this many bytes per write (0: no limit).
  std::size_t maxWrite = 0;
  // The clock the age of a temporary file is measured with, when set.
  std::optional<std::int64_t> now;
  // The temporary files made so far, by name, for checking that none is left.
  std::vector<std::string> created;
  // The writes to the last temporary file, the failed one included.
  int writes() const { return writes_; }

  int CreateUnique(const std::string& prefix, std::uint32_t mode, std::string& path,
                   int& handle) override {
    if (failing_ == Step::kCreate) return error_;
    writes_ = 0;  // the writes are counted per file
    const int error = PosixFileSystem::CreateUnique(prefix, mode, path, handle);
    if (!error) created.push_back(path);
    return error;
  }
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
    ++writes_;
    if (failing_ == Step::kWrite && writes_ >= failAtWrite_) return error_;
    if (maxWrite && size > maxWrite) size = maxWrite;
    return PosixFileSystem::Write(handle, data, size, written);
  }
  int Sync(int handle) override {
    return failing_ == Step::kSync ? error_ : PosixFileSystem::Sync(handle);
  }
  int Close(int handle) override {
    // The descriptor is released either way, as close does.
    const int error = PosixFileSystem::Close(handle);
    return failing_ == Step::kClose ? error_ : error;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return failing_ == Step::kRename ? error_ : PosixFileSystem::Rename(from, to);
  }
  std::int64_t Now() override { return now ? *now : PosixFileSystem::Now(); }
  int SyncFolder(const std::string& dir) override {
    return failing_ == Step::kFolderSync ? error_ : PosixFileSystem::SyncFolder(dir);
  }

 private:
  Step failing_ = Step::kNone;
  int error_ = EIO;
  int failAtWrite_ = 1;
  int writes_ = 0;
};

}  // namespace orv::test
