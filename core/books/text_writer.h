#pragma once
// Builds a book's text from the character data of its documents: runs of
// white space become one space, a block (a paragraph, a heading, a verse)
// ends in one line feed, and nothing that would end or upset a text is ever
// written (control characters, a byte 26, invisible characters). The text
// is UTF-8, or the bytes of an 8-bit code page when one is given.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv::books {

// The characters of the bytes of a single-byte encoding, as iconv knows it
// (-1: the byte is none). False when iconv knows the name not, or the
// encoding is not single-byte.
bool SingleByteCharacters(const std::string& encoding, std::array<int, 256>& out);

class TextWriter {
 public:
  TextWriter();
  // The text is written in this single-byte encoding from now on (it must
  // be one SingleByteCharacters knows); a character it lacks becomes '?'.
  bool useCodePage(const std::string& encoding);
  // The document's own bytes from now on: its parser reads them as
  // ISO-8859-1, and each character below 256 goes back as the byte it was,
  // whatever that byte means in the code page it really is in.
  void useOwnBytes() {
    useCodePage("ISO-8859-1");
    ownBytes_ = true;
  }

  // UTF-8 character data.
  void text(const char* utf8, std::size_t n);
  void text(const std::string& utf8) { text(utf8.data(), utf8.size()); }
  // The block ends: the next character starts a new line.
  void blockBreak() {
    if (!out_.empty()) pendingBreak_ = true;
  }
  void space() { pendingSpace_ = true; }

  // The position of the next character written (after the separator it
  // brings). A mark asks for it: Resolve(mark) gives it once it is known.
  std::size_t mark();
  std::int64_t resolved(std::size_t markIndex) const { return marks_[markIndex]; }
  // The marks still waiting become the end of the text.
  void closeMarks();

  bool full() const { return full_; }
  std::string& out() { return out_; }

 private:
  void put(char32_t c);
  void resolvePending(std::int64_t at);

  std::string out_;
  bool pendingBreak_ = false;
  bool pendingSpace_ = false;
  bool full_ = false;
  bool codePage_ = false;
  bool ownBytes_ = false;
  std::unordered_map<char32_t, unsigned char> bytes_;
  std::vector<std::int64_t> marks_;
  std::vector<std::size_t> waiting_;
};

}  // namespace orv::books
