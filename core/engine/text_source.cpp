#include "engine/text_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/file_system.h"
#include "common/text_mode.h"
#include "common/user_interface.h"

namespace orv {

namespace {
// The stream's own buffer: blocks of the cache size are taken from it, so a
// small cache does not mean one system call per block.
constexpr std::size_t kStreamBufferSize = 64 * 1024;
std::atomic<std::uint64_t> lastBlock{0};
}  // namespace

void TText::newBlock() {
  block_ = lastBlock.fetch_add(1, std::memory_order_relaxed) + 1;
}

TText::~TText() {
  close();
}

void TText::open(const std::string& fileName, std::int32_t cacheSize) {
  cacheSize_ = std::clamp(cacheSize, 1, kMaxCacheSize);
  cache_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(cacheSize_));
  fill_ = 0;
  index_ = 0;
  count_ = 0;
  end_ = false;
  newBlock();
  close();
  // Only a regular file is a text: a folder has no bytes, a device may have
  // endless ones, and a pipe would hold the reader until someone writes.
  int error = 0;
  file_ = OpenRegularFile(fileName, error);
  if (!file_) {
    report(kOpenError);
    return;
  }
  if (!streamBuffer_) streamBuffer_ = std::make_unique<char[]>(kStreamBufferSize);
  std::setvbuf(file_, streamBuffer_.get(), _IOFBF, kStreamBufferSize);
}

void TText::close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

void TText::seekg(std::int64_t offset) {
  if (!file_) {
    report(kSeekError);
    return;
  }
  count_ = offset;
  fill_ = 0;
  index_ = 0;
  newBlock();
  // An offset before the start can only be a stray value: it reads as the end.
  end_ = offset < 0 || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0;
}

bool TText::readBlock() {
  // Blocks of carriage returns only deliver nothing; read on until a block
  // delivers a character or the text ends.
  while (!end_ && file_) {
    const std::size_t got =
        std::fread(cache_.get(), 1, static_cast<std::size_t>(cacheSize_), file_);
    if (got == 0) {
      end_ = true;
      break;
    }
    const std::size_t out = TextModeFilter(cache_.get(), got, end_);
    fill_ = static_cast<std::int32_t>(out);
    index_ = 0;
    newBlock();
    if (out > 0) return true;
  }
  fill_ = 0;
  index_ = 0;
  return false;
}

void TText::report(const char* text) {
  if (dialogs_) dialogs_->ShowMessage(kErrorCaption, text);
}

}  // namespace orv
