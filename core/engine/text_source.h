#pragma once
// TText: the buffered reader through which the reading engine takes the open
// text one character at a time. It reads the file in blocks of the cache size
// and applies the text-mode translation itself: every carriage return is
// dropped and a byte 26 ends the text; every other byte, 0 to 255, is delivered
// unchanged. get and peek are memory accesses while the cache holds characters;
// nothing is allocated per character.
//
// Given a Unicode key map, it reads the text as Unicode instead (UTF-8, or
// UTF-16 when the text starts with that byte-order mark; see
// engine/unicode_text.h): each character is delivered as its key, codes()
// holds the characters themselves, and the count stays in bytes of the file.
//
// A text may also be held in memory (a book's text, books/book_text.h): it is
// read exactly as a file of those bytes would be.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/unicode_text.h"

namespace orv {

class UserDialogs;

// The characters a Unicode text holds as the reading takes them through keys
// (a carriage return is none, and U+001A ends the text); -1 when the file
// cannot be opened.
std::int64_t CountUnicodeCharacters(const std::string& fileName, const UnicodeKeyMap& keys);

class TText {
 public:
  static constexpr int kEnd = -1;
  static constexpr const char* kErrorCaption = "Orvandelle::Error";
  static constexpr const char* kOpenError = "TText::open() - cannot open file";
  static constexpr const char* kSeekError = "TText::seekg() - no file open";
  // A cache is at least one byte; a huge setting is held to this, so a stray
  // value in a settings file cannot make the reader allocate gigabytes.
  static constexpr std::int32_t kMaxCacheSize = 16 * 1024 * 1024;

  explicit TText(UserDialogs* dialogs = nullptr) : dialogs_(dialogs) {}
  ~TText();
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;

  void setDialogs(UserDialogs* dialogs) { dialogs_ = dialogs; }

  // Opens the file; on failure shows the open error and stays not open. Either
  // way a fresh cache of cacheSize bytes replaces the old one and the count is 0.
  void open(const std::string& fileName, std::int32_t cacheSize);
  // Opens a text held in memory, as open does a file of the same bytes. The
  // reader shares the bytes until it is closed or opened again.
  void open(std::shared_ptr<const std::string> text, std::int32_t cacheSize);
  void close();
  bool is_open() const { return file_ != nullptr || memory_ != nullptr; }

  // The next character (0-255), or kEnd at the end of the text.
  int get() {
    if (index_ >= fill_ && !readBlock()) return kEnd;
    ++count_;
    return cache_[static_cast<std::size_t>(index_++)];
  }
  // The character the next get would return, without taking it.
  int peek() {
    if (index_ >= fill_ && !readBlock()) return kEnd;
    return cache_[static_cast<std::size_t>(index_)];
  }
  // True when no further character can be delivered. May read the next block.
  bool eof() { return peek() == kEnd; }

  // Positions the file at a byte offset from its start; the count becomes the
  // offset. Without an open file shows the seek error and changes nothing.
  void seekg(std::int64_t offset);

  // The characters of the cache not yet taken, for a caller that takes a run
  // of them at once; skip(n) then takes the first n.
  const unsigned char* buffered() const { return cache_.get() + index_; }
  std::int32_t bufferedCount() const { return fill_ - index_; }
  void skip(std::int32_t n) {
    index_ += n;
    count_ += n;
  }
  // Names the bytes the cache holds now: it changes whenever the cache is
  // filled anew, and no two fillings in the process share a name. A caller
  // that keeps facts about the buffered bytes checks it before using them.
  std::uint64_t block() const { return block_; }

  // Characters taken since open, or since the last seek plus its offset; in
  // a Unicode text, the bytes of the characters taken.
  std::int64_t count() const { return unicode_ ? unicodeCount() : count_; }
  // Characters get and skip took since open (a seek takes none): in a
  // Unicode text the count above is in bytes, this in characters.
  std::int64_t taken() const { return takenBefore_ + (count_ - countMark_); }
  // Where the next character stands in the file. The count leaves out the
  // carriage returns dropped since the last seek; this does not, so a seek to
  // it comes back to the same character.
  std::int64_t fileOffset() const;
  std::int32_t cacheSize() const { return cacheSize_; }

  // Reads the text as Unicode through keys (null: as 8-bit bytes). A change
  // goes on at the same count; the map must outlive its use here.
  void setUnicode(const UnicodeKeyMap* keys);
  const UnicodeKeyMap* unicode() const { return unicode_; }
  // In a Unicode text: the characters of the buffered keys, and the one the
  // last get took.
  const char32_t* codesBuffered() const { return codes_.get() + index_; }
  char32_t lastCode() const { return codes_[static_cast<std::size_t>(index_ - 1)]; }

 private:
  bool readBlock();
  void noteReturns(const unsigned char* data, std::size_t n);
  // The file's or the memory text's bytes from where the last read or seek left.
  std::size_t readRaw(unsigned char* into, std::size_t n);
  bool seekRaw(std::int64_t offset);
  void resetForOpen(std::int32_t cacheSize);
  bool readUnicodeBlock();
  void newBlock();
  void report(const char* text);
  void allocateUnicode();
  std::int64_t unicodeCount() const {
    if (countsBlock_ != block_ || !counts_) [[unlikely]]
      return countBlock();
    return unicodeBase_ + counts_[static_cast<std::size_t>(index_)];
  }
  // A new block, or none after a seek: count() starts from unicodeBase_.
  void restartCount() {
    blockCounted_ = blockLead_ = 0;
    countsBlock_ = 0;
  }
  // Makes the block's counts; returns unicodeCount().
  std::int64_t countBlock() const;
  void findMark();
  // Puts the Unicode reading at a byte offset of the file.
  bool startUnicodeAt(std::int64_t offset);

  UserDialogs* dialogs_;
  std::FILE* file_ = nullptr;
  std::shared_ptr<const std::string> memory_;
  std::size_t memoryAt_ = 0;
  std::unique_ptr<unsigned char[]> cache_;
  std::unique_ptr<char[]> streamBuffer_;
  std::int32_t cacheSize_ = 0;
  std::int32_t fill_ = 0;
  std::int32_t index_ = 0;
  std::int64_t count_ = 0;
  // The characters taken before the last time the count was set, and that count.
  std::int64_t takenBefore_ = 0;
  std::int64_t countMark_ = 0;
  void setCount(std::int64_t count) {
    takenBefore_ += count_ - countMark_;
    count_ = countMark_ = count;
  }
  std::uint64_t block_ = 0;
  bool end_ = false;
  // The file offset of the 8-bit block in the cache, the offset the next
  // block starts at, and where the block's dropped carriage returns stood
  // (each as the index of the character that followed it).
  std::int64_t blockOffset_ = 0;
  std::int64_t nextBlockOffset_ = 0;
  std::vector<std::int32_t> returns_;
  // A Unicode text's: a byte each of the returns before the block's keys
  // (the indices of the keys after them), and the bytes of those of the blocks
  // before since the last seek.
  std::vector<std::uint32_t> unicodeReturns_;
  std::int64_t returnsBefore_ = 0;
  void restartOffsets(std::int64_t offset) {
    blockOffset_ = nextBlockOffset_ = offset;
    returns_.clear();
    unicodeReturns_.clear();
    returnsBefore_ = 0;
  }

  const UnicodeKeyMap* unicode_ = nullptr;
  UnicodeDecoder decoder_;
  ByteOrderMark mark_;
  // Beside the keys of the cache: for the `other` keys their characters and
  // the bytes they took; every other key takes keyWidths_ bytes.
  std::unique_ptr<char32_t[]> codes_;
  std::unique_ptr<unsigned char[]> widths_;
  std::array<unsigned char, 256> keyWidths_{};
  // The keys of at least two bytes and of three as the two pairs of tables of
  // a vector lookup (low and high half each), and whether they tell every
  // key's bytes but `other`'s.
  struct WidthSets {
    std::array<unsigned char, 64> tables{};
    bool usable = false;
  };
  std::unique_ptr<WidthSets> widthSets_ = std::make_unique<WidthSets>();
  std::unique_ptr<unsigned char[]> raw_;
  std::size_t rawHeld_ = 0;  // bytes of raw_ that wait for the rest of their character
  // The count at the start of the cache's block, and the bytes its
  // characters count (lead of them before the first).
  std::int64_t unicodeBase_ = 0;
  std::uint32_t blockCounted_ = 0;
  std::uint32_t blockLead_ = 0;
  // What count() adds to the base before each key of the block: 0 before the
  // first, the lead and the bytes of the keys before it from then on. Made
  // the first time the count is asked for in a block (countsBlock_, 0: none),
  // so that each key is summed once and each count is one look.
  mutable std::unique_ptr<std::uint32_t[]> counts_;
  mutable std::uint64_t countsBlock_ = 0;
  std::int32_t unicodeSize_ = 0;  // the cache size the Unicode buffers were made for
  std::size_t cacheCapacity_ = 0;
  // The bytes of a Unicode block: twice the cache size, so that a block of
  // letters of two bytes holds about as many characters as an 8-bit one.
  std::size_t unicodeBlockSize() const { return 2 * static_cast<std::size_t>(cacheSize_); }
};

}  // namespace orv
