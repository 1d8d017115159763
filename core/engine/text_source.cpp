#include "engine/text_source.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/file_system.h"
#include "common/text_mode.h"
#include "common/user_interface.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orv {

namespace {

#if defined(__x86_64__)
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// Which of 32 keys are in a set of bytes given as two tables of 16: entry L
// of the low table has bit h set when byte 16 h + L is in it (h below 8), the
// high table the same for h from 8 on.
[[gnu::target("avx2")]] inline __m256i inSet32(__m256i v, __m256i low, __m256i high) {
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  const __m256i bitOf =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i lo = _mm256_and_si256(v, nibble);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const __m256i row =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, lo), v);
  const __m256i bit = _mm256_shuffle_epi8(bitOf, hi);
  return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
}

// The counts of keys[0..n) 32 at a time, as far as whole groups of 32 go,
// each key taking one byte, one more in the first set and one more in the
// second: counts[k + 1] = sum + the bytes of keys 0 to k. Returns the keys
// counted; sum becomes the bytes up to them.
[[gnu::target("avx2")]] std::size_t countKeysAvx2(const unsigned char* keys, std::size_t n,
                                                  const std::array<unsigned char, 64>& sets,
                                                  std::uint32_t& sum, std::uint32_t* counts) {
  const __m128i* tables = reinterpret_cast<const __m128i*>(sets.data());
  const __m256i twoLow = _mm256_broadcastsi128_si256(_mm_loadu_si128(tables));
  const __m256i twoHigh = _mm256_broadcastsi128_si256(_mm_loadu_si128(tables + 1));
  const __m256i threeLow = _mm256_broadcastsi128_si256(_mm_loadu_si128(tables + 2));
  const __m256i threeHigh = _mm256_broadcastsi128_si256(_mm_loadu_si128(tables + 3));
  std::size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + k));
    __m256i w = _mm256_sub_epi8(_mm256_sub_epi8(_mm256_set1_epi8(1), inSet32(v, twoLow, twoHigh)),
                                inSet32(v, threeLow, threeHigh));
    // The sums from the first key on: within each half of 16, then the first
    // half's total added to the second.
    w = _mm256_add_epi8(w, _mm256_slli_si256(w, 1));
    w = _mm256_add_epi8(w, _mm256_slli_si256(w, 2));
    w = _mm256_add_epi8(w, _mm256_slli_si256(w, 4));
    w = _mm256_add_epi8(w, _mm256_slli_si256(w, 8));
    const __m256i firstHalf = _mm256_permute2x128_si256(w, w, 0x08);
    w = _mm256_add_epi8(w, _mm256_shuffle_epi8(firstHalf, _mm256_set1_epi8(15)));
    const __m256i base = _mm256_set1_epi32(static_cast<int>(sum));
    const __m128i low = _mm256_castsi256_si128(w);
    const __m128i high = _mm256_extracti128_si256(w, 1);
    std::uint32_t* out = counts + k + 1;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_add_epi32(base, _mm256_cvtepu8_epi32(low)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8),
                        _mm256_add_epi32(base, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                        _mm256_add_epi32(base, _mm256_cvtepu8_epi32(high)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 24),
                        _mm256_add_epi32(base, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8))));
    sum += static_cast<std::uint32_t>(_mm_extract_epi8(high, 15));
  }
  return k;
}
#else
const bool kHaveAvx2 = false;
#endif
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

void TText::resetForOpen(std::int32_t cacheSize) {
  cacheSize_ = std::clamp(cacheSize, 1, kMaxCacheSize);
  cache_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(cacheSize_));
  cacheCapacity_ = static_cast<std::size_t>(cacheSize_);
  fill_ = 0;
  index_ = 0;
  count_ = countMark_ = takenBefore_ = 0;
  end_ = false;
  restartOffsets(0);
  returns_.reserve(static_cast<std::size_t>(cacheSize_));
  newBlock();
  close();
  unicodeBase_ = 0;
  restartCount();
  if (unicode_) allocateUnicode();
}

void TText::open(std::shared_ptr<const std::string> text, std::int32_t cacheSize) {
  resetForOpen(cacheSize);
  if (!text) {
    report(kOpenError);
    return;
  }
  memory_ = std::move(text);
  memoryAt_ = 0;
  if (unicode_) {
    findMark();
    end_ = !startUnicodeAt(0);
  }
}

std::size_t TText::readRaw(unsigned char* into, std::size_t n) {
  if (memory_) {
    const std::size_t left = memoryAt_ < memory_->size() ? memory_->size() - memoryAt_ : 0;
    const std::size_t got = std::min(n, left);
    std::memcpy(into, memory_->data() + memoryAt_, got);
    memoryAt_ += got;
    return got;
  }
  return std::fread(into, 1, n, file_);
}

bool TText::seekRaw(std::int64_t offset) {
  if (memory_) {
    if (offset < 0) return false;
    memoryAt_ = static_cast<std::size_t>(offset);
    return true;
  }
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

void TText::open(const std::string& fileName, std::int32_t cacheSize) {
  resetForOpen(cacheSize);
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
  if (unicode_) {
    findMark();
    end_ = !startUnicodeAt(0);
  }
}

void TText::allocateUnicode() {
  // A block's characters, and the bytes kept from the block before.
  const std::size_t n = unicodeBlockSize() + 4;
  if (cacheCapacity_ < n) {
    cache_ = std::make_unique<unsigned char[]>(n);
    cacheCapacity_ = n;
  }
  unicodeReturns_.reserve(n);
  decoder_.setReturns(&unicodeReturns_);
  if (codes_ && unicodeSize_ == cacheSize_) return;
  codes_ = std::make_unique<char32_t[]>(n);
  widths_ = std::make_unique<unsigned char[]>(n);
  counts_ = std::make_unique<std::uint32_t[]>(n + 1);
  countsBlock_ = 0;
  raw_ = std::make_unique<unsigned char[]>(n);
  unicodeSize_ = cacheSize_;
}

void TText::findMark() {
  unsigned char head[3];
  if (memory_) {
    const std::size_t n = std::min(memory_->size(), sizeof head);
    std::memcpy(head, memory_->data(), n);
    mark_ = FindByteOrderMark(head, n);
    return;
  }
  const ssize_t got = pread(fileno(file_), head, sizeof head, 0);
  mark_ = FindByteOrderMark(head, got > 0 ? static_cast<std::size_t>(got) : 0);
}

bool TText::startUnicodeAt(std::int64_t offset) {
  rawHeld_ = 0;
  restartCount();
  if (offset < 0) return false;
  std::int64_t at = offset;
  std::uint32_t skip = 0;
  bool resync = false;
  if (offset < mark_.length) {
    // The byte-order mark is no character: its bytes count with the first one.
    at = mark_.length;
    skip = static_cast<std::uint32_t>(mark_.length - offset);
  } else if (offset > mark_.length) {
    resync = true;
    if (mark_.form != UnicodeForm::kUtf8 && (offset - mark_.length) % 2 != 0) {
      at = offset + 1;  // the second byte of a unit
      skip = 1;
    }
  }
  decoder_.Restart(mark_.form, skip, resync);
  keyWidths_ = KeyWidths(*unicode_, mark_.form);
  // The keys of two and three bytes as the sets of the vector count, where
  // every key but `other` takes one to three.
  WidthSets& sets = *widthSets_;
  sets.tables.fill(0);
  sets.usable = kHaveAvx2;
  for (int b = 0; b < 256; ++b) {
    const unsigned w = keyWidths_[static_cast<std::size_t>(b)];
    if (b == unicode_->other) continue;
    if (w < 1 || w > 3) sets.usable = false;
    const auto bit = static_cast<unsigned char>(1u << ((b >> 4) & 7));
    const std::size_t entry = static_cast<std::size_t>(b & 15) + (b < 128 ? 0 : 16);
    if (w >= 2) sets.tables[entry] |= bit;
    if (w >= 3) sets.tables[32 + entry] |= bit;
  }
  return seekRaw(at);
}

void TText::setUnicode(const UnicodeKeyMap* keys) {
  if (keys == unicode_) return;
  const std::int64_t at = count();
  const bool was = unicode_ != nullptr;
  unicode_ = keys;
  if (!cache_) return;  // never opened: open sets everything up
  if (keys) allocateUnicode();
  setCount(at);
  restartOffsets(at);
  unicodeBase_ = at;
  restartCount();
  fill_ = 0;
  index_ = 0;
  newBlock();
  if (!is_open()) return;
  if (keys && !was) findMark();
  end_ = at < 0 || (keys ? !startUnicodeAt(at) : !seekRaw(at));
}

void TText::close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  memory_.reset();
}

void TText::seekg(std::int64_t offset) {
  if (!is_open()) {
    report(kSeekError);
    return;
  }
  setCount(offset);
  restartOffsets(offset);
  fill_ = 0;
  index_ = 0;
  newBlock();
  if (unicode_) {
    unicodeBase_ = offset;
    restartCount();
    end_ = !startUnicodeAt(offset);
    return;
  }
  // An offset before the start can only be a stray value: it reads as the end.
  end_ = offset < 0 || !seekRaw(offset);
}

std::int64_t TText::countBlock() const {
  if (!counts_) return unicodeBase_;  // never opened
  countsBlock_ = block_;
  std::uint32_t* counts = counts_.get();
  const unsigned char* keys = cache_.get();
  const unsigned char* keyWidths = keyWidths_.data();
  const unsigned char other = unicode_->other;
  const auto n = static_cast<std::size_t>(fill_);
  counts[0] = 0;
  std::uint32_t sum = blockLead_;
  if (std::memchr(keys, other, n) == nullptr) {
    // No key is `other`: every key takes its table's bytes.
    std::size_t k = 0;
#if defined(__x86_64__)
    if (widthSets_->usable) k = countKeysAvx2(keys, n, widthSets_->tables, sum, counts);
#endif
    for (; k < n; ++k) {
      sum += keyWidths[keys[k]];
      counts[k + 1] = sum;
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      const unsigned char key = keys[k];
      sum += key == other ? widths_[k] : keyWidths[key];
      counts[k + 1] = sum;
    }
  }
  return unicodeCount();
}

bool TText::readUnicodeBlock() {
  // The characters of the block before now count in the base, and so do
  // its returns in the file's offsets.
  unicodeBase_ += blockCounted_;
  returnsBefore_ += static_cast<std::int64_t>(unicodeReturns_.size());
  unicodeReturns_.clear();
  restartCount();
  fill_ = 0;
  index_ = 0;
  while (!end_ && is_open()) {
    const std::size_t got = readRaw(raw_.get() + rawHeld_, unicodeBlockSize());
    const bool final = got == 0;
    const std::size_t n = rawHeld_ + got;
    const UnicodeDecoder::Result r =
        decoder_.Decode(raw_.get(), n, final, *unicode_, cache_.get(), codes_.get(), widths_.get());
    rawHeld_ = n - r.used;
    if (rawHeld_ > 0) std::memmove(raw_.get(), raw_.get() + r.used, rawHeld_);
    if (final || r.ended) end_ = true;
    if (r.chars > 0) {
      blockCounted_ = r.counted;
      blockLead_ = r.lead;
      fill_ = static_cast<std::int32_t>(r.chars);
      newBlock();
      return true;
    }
  }
  return false;
}

bool TText::readBlock() {
  if (unicode_) return readUnicodeBlock();
  // Blocks of carriage returns only deliver nothing; read on until a block
  // delivers a character or the text ends.
  while (!end_ && is_open()) {
    const std::size_t got = readRaw(cache_.get(), static_cast<std::size_t>(cacheSize_));
    if (got == 0) {
      end_ = true;
      break;
    }
    blockOffset_ = nextBlockOffset_;
    nextBlockOffset_ += static_cast<std::int64_t>(got);
    returns_.clear();
    noteReturns(cache_.get(), got);
    const std::size_t out = TextModeFilter(cache_.get(), got, end_);
    fill_ = static_cast<std::int32_t>(out);
    index_ = 0;
    newBlock();
    if (out > 0) return true;
  }
  fill_ = 0;
  index_ = 0;
  blockOffset_ = nextBlockOffset_;
  returns_.clear();
  return false;
}

void TText::noteReturns(const unsigned char* data, std::size_t n) {
  if (!std::memchr(data, 13, n)) return;
  std::int32_t kept = 0;
  for (std::size_t i = 0; i < n && data[i] != 26; ++i) {
    if (data[i] == 13) {
      if (returns_.size() < returns_.capacity()) returns_.push_back(kept);
    } else {
      ++kept;
    }
  }
}

std::int64_t TText::fileOffset() const {
  if (unicode_) {
    if (unicodeReturns_.empty()) return unicodeCount() + returnsBefore_;
    const auto here = static_cast<std::uint32_t>(index_);
    const auto dropped = std::upper_bound(unicodeReturns_.begin(), unicodeReturns_.end(), here) -
                         unicodeReturns_.begin();
    return unicodeCount() + returnsBefore_ + dropped;
  }
  const auto before = std::upper_bound(returns_.begin(), returns_.end(), index_) - returns_.begin();
  return blockOffset_ + index_ + before;
}

void TText::report(const char* text) {
  if (dialogs_) dialogs_->ShowMessage(kErrorCaption, text);
}

std::int64_t CountUnicodeCharacters(const std::string& fileName, const UnicodeKeyMap& keys) {
  TText text;
  text.setUnicode(&keys);
  text.open(fileName, 64 * 1024);
  if (!text.is_open()) return -1;
  std::int64_t chars = 0;
  while (!text.eof()) {
    const std::int32_t n = text.bufferedCount();
    chars += n;
    text.skip(n);
  }
  return chars;
}

}  // namespace orv
