/*
 * Tells books from other files by their first bytes and passes them to the reader that turns them
 * into text. The sniffing functions only name a kind, while ReadBook and ReadBookBytes test the
 * same four zip bytes for themselves. A zip goes through readZip, which sniffs its entries and
 * picks ReadEpub or ReadFb2; other bytes go straight to ReadFb2 through a ByteFeed, with no test
 * of their root here. The helpers for entities, titles and the finished text keep no state between
 * calls.
 */
#include "books/book_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "books/book_limits.h"
#include "books/book_parts.h"
#include "books/text_writer.h"
#include "books/xml_reader.h"
#include "books/zip_archive.h"
#include "common/file_system.h"

namespace orv::books {

namespace {

// The root element must start within this many bytes, or the document is not taken for an FB2.
constexpr std::size_t kSniffBytes = 64 * 1024;

bool endsWithFb2(const std::string& name) {
  if (name.size() < 4 || name.back() == '/') return false;
  std::string tail = name.substr(name.size() - 4);
  // tolower takes a negative char badly, hence the cast; BOOK.FB2 counts as well.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".fb2";
}

// Nothing stands for two cases, no .fb2 entry and more than one, since with two there is no
// telling which is the book.
std::optional<std::int64_t> soleFb2Entry(const ZipArchive& zip) {
  std::optional<std::int64_t> found;
  const std::int64_t n = zip.entryCount();
  for (std::int64_t k = 0; k < n; ++k) {
    if (!endsWithFb2(zip.entryName(k))) continue;
    if (found) return std::nullopt;
    found = k;
  }
  return found;
}

// The order decides for mixed archives: one with both a container.xml and a single .fb2 entry is
// an EPUB.
BookKind sniffZip(const ZipArchive& zip) {
  if (zip.entryCount() > 0 && zip.entryName(0) == "mimetype") {
    std::string error;
    const auto type = zip.readAll(0, 256, error);
    // Folding blanks lets a type followed by a line feed match. An entry that cannot be read or
    // differs is not the end: the container may still tell.
    if (type && CollapseSpaces(*type) == "application/epub+zip") return BookKind::kEpub;
  }
  if (zip.find("META-INF/container.xml")) return BookKind::kEpub;
  if (soleFb2Entry(zip)) return BookKind::kZippedFb2;
  return BookKind::kNone;
}

// Keeps the name of the first element and asks the reader to finish there, so the rest of the head
// is not needed.
struct RootEvents : XmlEvents {
  XmlReader* reader = nullptr;
  std::string root;
  void start(std::string_view name, const char**) override {
    root = std::string(name);
    reader->finish();
  }
  void end(std::string_view) override {}
  void text(const char*, std::size_t) override {}
};

bool fictionBookRoot(std::string_view head, bool byteMode) {
  RootEvents events;
  XmlReader reader(events, byteMode, false);
  // The reader is built on the events, so the pointer back can only be set now, and must be before
  // feed, as start() uses it.
  events.reader = &reader;
  // Not the last piece: a head cut in the middle of an element is expected, and only the root name
  // counts, not the result.
  reader.feed(head.data(), head.size(), false);
  return events.root == "FictionBook";
}

// An EPUB's first entry is its stored "mimetype", so that the first bytes of
// the file tell it even when the rest is damaged.
bool epubMagic(std::string_view head) {
  // A zip entry's fixed header takes 30 bytes, then come its name, extra field and data. With an
  // 8-byte name and no extra field, the name is at 30 and the type at 38.
  if (head.size() < 30 || head.substr(0, 4) != "PK\x03\x04") return false;
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(head[at]) |
                                    static_cast<unsigned char>(head[at + 1]) << 8);
  };
  const std::size_t nameLength = le16(26);
  const std::size_t extraLength = le16(28);
  // Keeps both substr starts below within the head, as substr throws past the end.
  if (30 + nameLength + extraLength > head.size()) return false;
  return head.substr(30, nameLength) == "mimetype" &&
         head.substr(30 + nameLength + extraLength, 20) == "application/epub+zip";
}

// Only the name is lowered, so tail must be given in lower case.
bool endsWithNoCase(const std::string& name, std::string_view tail) {
  if (name.size() < tail.size()) return false;
  for (std::size_t k = 0; k < tail.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - tail.size() + k])) != tail[k])
      return false;
  }
  return true;
}

// A zip that libzip cannot open: a book when its first bytes or its name say
// so, refused then as damaged rather than shown as bytes.
BookKind damagedZip(std::string_view head, const std::string& name) {
  // For bytes in memory the name is empty, and only the first test can succeed.
  if (epubMagic(head) || endsWithNoCase(name, ".epub")) return BookKind::kEpub;
  if (endsWithNoCase(name, ".fb2.zip")) return BookKind::kZippedFb2;
  return BookKind::kNone;
}

// An XML document starts with '<' after its byte-order mark and blanks, in
// UTF-16 too.
bool mayBeXml(std::string_view head) {
  // A UTF-16 mark is enough: what follows it is left for the XML reader to judge.
  if (head.substr(0, 2) == "\xff\xfe" || head.substr(0, 2) == "\xfe\xff") return true;
  if (head.substr(0, 3) == "\xef\xbb\xbf") head.remove_prefix(3);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  // The second test is for big-endian UTF-16 without a mark; little-endian starts with '<' itself.
  // The length is given because a literal with a leading zero byte would otherwise be empty.
  return head[first] == '<' ||
         (head[first] == '\0' && head.substr(first, 2) == std::string_view("\0<", 2));
}

BookKind sniffHead(std::string_view head) {
  if (head.substr(0, 4) == "PK\x03\x04" || !mayBeXml(head)) return BookKind::kNone;
  // An 8-bit document with no declaration may not be UTF-8 before its root.
  if (fictionBookRoot(head, false) || fictionBookRoot(head, true)) return BookKind::kFb2;
  return BookKind::kNone;
}

// The feed holds the archive by reference, so the archive must outlive it.
ByteFeed entryFeed(const ZipArchive& zip, std::int64_t index) {
  return [&zip, index](const std::function<bool(const char*, std::size_t)>& sink,
                       std::string& error) { return zip.read(index, kMaxEntryBytes, sink, error); };
}

BookResult readZip(const ZipArchive& zip, bool metadataOnly) {
  const BookKind kind = sniffZip(zip);
  if (kind == BookKind::kEpub) return ReadEpub(zip, metadataOnly);
  if (kind == BookKind::kZippedFb2) {
    // The entry is there: sniffZip names this kind only after finding it in the same archive.
    BookResult r = ReadFb2(entryFeed(zip, *soleFb2Entry(zip)), metadataOnly);
    // ReadFb2 sees only bytes and cannot know they came out of a zip.
    if (r.book) r.book->kind = BookKind::kZippedFb2;
    return r;
  }
  return {std::nullopt, "the zip file holds no book"};
}

const std::map<std::string_view, std::string_view>& htmlEntities() {
  // Built at the first call; the views point at literals, which last as long as the program. The
  // soft hyphen maps to nothing, the same answer an unknown name gets.
  static const std::map<std::string_view, std::string_view> table = {
      {"nbsp", " "},        {"ensp", " "},        {"emsp", " "},        {"thinsp", " "},
      {"mdash", "\u2014"},  {"ndash", "\u2013"},  {"hellip", "\u2026"}, {"laquo", "\u00ab"},
      {"raquo", "\u00bb"},  {"lsaquo", "\u2039"}, {"rsaquo", "\u203a"}, {"ldquo", "\u201c"},
      {"rdquo", "\u201d"},  {"bdquo", "\u201e"},  {"lsquo", "\u2018"},  {"rsquo", "\u2019"},
      {"sbquo", "\u201a"},  {"copy", "\u00a9"},   {"reg", "\u00ae"},    {"trade", "\u2122"},
      {"deg", "\u00b0"},    {"middot", "\u00b7"}, {"bull", "\u2022"},   {"sect", "\u00a7"},
      {"para", "\u00b6"},   {"times", "\u00d7"},  {"minus", "\u2212"},  {"shy", ""},
      {"amp", "&"},         {"lt", "<"},          {"gt", ">"},          {"quot", "\""},
      {"apos", "'"},        {"eacute", "\u00e9"}, {"egrave", "\u00e8"}, {"agrave", "\u00e0"},
      {"ccedil", "\u00e7"}, {"uuml", "\u00fc"},   {"ouml", "\u00f6"},   {"auml", "\u00e4"},
      {"szlig", "\u00df"},  {"iexcl", "\u00a1"},  {"iquest", "\u00bf"}, {"prime", "\u2032"},
      {"euro", "\u20ac"},   {"pound", "\u00a3"}};
  return table;
}

}  // namespace

std::string HtmlEntityText(std::string_view name) {
  const auto found = htmlEntities().find(name);
  return found == htmlEntities().end() ? std::string() : std::string(found->second);
}

void FinishBookText(BookText& book, TextWriter& writer) {
  // Stable, so that a part and its first chapter at the same position keep the order of the table
  // of contents.
  std::stable_sort(
      book.chapters.begin(), book.chapters.end(),
      [](const BookChapter& a, const BookChapter& b) { return a.position < b.position; });
  writer.out().shrink_to_fit();
  // Takes the text out of the writer, which must not be written to afterwards.
  book.text = std::make_shared<const std::string>(std::move(writer.out()));
}

std::string CollapseSpaces(const std::string& s) {
  std::string out;
  bool space = false;
  for (const char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A blank is only remembered, and written before the next character, so none leads or
      // trails: " A \n B " gives "A B".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  // out[cut] is the first byte dropped. If a two-byte character fills bytes 199 and 200, byte 200
  // is a continuation, so the cut moves back to 199.
  if (out.size() > kMaxTitleBytes) {
    // Cut before a character, never inside one.
    std::size_t cut = kMaxTitleBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

bool MayBeBook(std::string_view head) {
  return head.substr(0, 4) == "PK\x03\x04" || mayBeXml(head);
}

BookKind SniffBook(const std::string& path) {
  int error = 0;
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return BookKind::kNone;
  // Most files are told by their first bytes, so a walk over a folder of
  // texts reads little of each.
  std::string head(4096, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file));
  if (head.substr(0, 4) == "PK\x03\x04") {
    std::fclose(file);
    std::string zipError;
    const auto zip = ZipArchive::Open(path, zipError);
    return zip ? sniffZip(*zip) : damagedZip(head, path);
  }
  if (!mayBeXml(head)) {
    std::fclose(file);
    return BookKind::kNone;
  }
  // After a full first read this is 65536 - 4096 = 61440 bytes; head never exceeds 4096, so the
  // difference cannot wrap.
  std::string rest(kSniffBytes - head.size(), '\0');
  rest.resize(std::fread(rest.data(), 1, rest.size(), file));
  std::fclose(file);
  return sniffHead(head + rest);
}

BookKind SniffBookBytes(const std::string& bytes) {
  if (bytes.substr(0, 4) == "PK\x03\x04") {
    std::string zipError;
    const auto zip = ZipArchive::OpenBytes(bytes.data(), bytes.size(), zipError);
    return zip ? sniffZip(*zip) : damagedZip(bytes, "");
  }
  // The same bound as for a file, so that both ways give one answer.
  return sniffHead(std::string_view(bytes).substr(0, kSniffBytes));
}

BookResult ReadBook(const std::string& path, bool metadataOnly) {
  int error = 0;
  std::FILE* file = OpenRegularFile(path, error);
  if (!file) return {std::nullopt, "the file cannot be opened"};
  char magic[4] = {};
  const std::size_t got = std::fread(magic, 1, sizeof magic, file);
  if (got == 4 && std::string_view(magic, 4) == "PK\x03\x04") {
    std::fclose(file);
    std::string zipError;
    const auto zip = ZipArchive::Open(path, zipError);
    if (!zip) return {std::nullopt, zipError};
    return readZip(*zip, metadataOnly);
  }
  // The four bytes tested above belong to the document and must be fed too.
  std::rewind(file);
  const ByteFeed feed = [file](const std::function<bool(const char*, std::size_t)>& sink,
                               std::string& readError) {
    std::string buffer(1 << 16, '\0');
    std::int64_t total = 0;
    for (;;) {
      const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
      if (n == 0) break;
      total += static_cast<std::int64_t>(n);
      // Tested before the chunk is handed on: exactly 256 MiB passes, one byte more is refused.
      if (total > kMaxEntryBytes) {
        readError = "the book is larger than the limit of " +
                    std::to_string(kMaxEntryBytes / (1024 * 1024)) + " MiB";
        return false;
      }
      // A sink that has enough is no error, so the feed still returns true.
      if (!sink(buffer.data(), n)) break;
    }
    // fread gives 0 both at the end and on failure; only ferror tells them apart.
    if (std::ferror(file)) {
      readError = "the file cannot be read";
      return false;
    }
    return true;
  };
  BookResult r = ReadFb2(feed, metadataOnly);
  std::fclose(file);
  return r;
}

BookResult ReadBookBytes(const std::string& bytes, bool metadataOnly) {
  if (bytes.substr(0, 4) == "PK\x03\x04") {
    std::string zipError;
    const auto zip = ZipArchive::OpenBytes(bytes.data(), bytes.size(), zipError);
    if (!zip) return {std::nullopt, zipError};
    return readZip(*zip, metadataOnly);
  }
  const ByteFeed feed = [&bytes](const std::function<bool(const char*, std::size_t)>& sink,
                                 std::string&) {
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 16) {
      // The last chunk is what remains: 70000 bytes go as 65536 and 4464.
      if (!sink(bytes.data() + at, std::min<std::size_t>(1 << 16, bytes.size() - at))) break;
    }
    return true;
  };
  return ReadFb2(feed, metadataOnly);
}

std::string BookDisplayTitle(const BookText& book) {
  if (book.author.empty()) return book.title;
  if (book.title.empty()) return book.author;
  return book.author + " \u2014 " + book.title;
}

}  // namespace orv::books
