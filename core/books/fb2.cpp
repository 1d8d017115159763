// An FB2 read into one text: its <body> elements in order (a notes body
// after the main one), with section titles, paragraphs, epigraphs, poems and
// citations; never the <description> and never a <binary>. The chapters are
// the sections that have a title, nested as the sections are. The text keeps
// the 8-bit code page the book declares, so that code page's table reads it.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "books/book_limits.h"
#include "books/book_parts.h"
#include "books/text_writer.h"
#include "books/xml_reader.h"

namespace orv::books {

namespace {

// The cast to unsigned char is needed because tolower is undefined for a negative char, which a
// byte above 0x7f may be.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The encoding the XML declaration at the start of head names; empty when
// there is none. A UTF-16 document is told by its first bytes.
std::string prologEncoding(std::string_view head, bool& utf16) {
  // The last two cases have no byte-order mark: they are '<' with its zero byte after or before
  // it. This test comes first because a declaration in two-byte characters would not match the
  // byte searches below.
  utf16 = head.size() >= 2 &&
          ((head[0] == '\xff' && head[1] == '\xfe') || (head[0] == '\xfe' && head[1] == '\xff') ||
           (head[0] == '<' && head[1] == '\0') || (head[0] == '\0' && head[1] == '<'));
  if (utf16) return "utf-16";
  if (head.substr(0, 3) == "\xef\xbb\xbf") return "utf-8";
  if (head.substr(0, 5) != "<?xml") return {};
  const std::size_t close = head.find("?>");
  const std::string_view decl = head.substr(0, close);
  const std::size_t key = decl.find("encoding");
  if (key == std::string_view::npos) return {};
  // The value ends at the same kind of quote that opened it. For encoding="Windows-1251", q is the
  // first quote and e the second, so e - q - 1 = 12 characters are taken and lowered to
  // windows-1251.
  std::size_t q = decl.find_first_of("\"'", key);
  if (q == std::string_view::npos) return {};
  const std::size_t e = decl.find(decl[q], q + 1);
  if (e == std::string_view::npos) return {};
  return lower(std::string(decl.substr(q + 1, e - q - 1)));
}

// Both start() and end() break the text at these elements. A break is only a flag in the writer,
// so a <p> just inside a <title> still gives one line feed, not two.
bool isBlock(std::string_view n) {
  return n == "p" || n == "v" || n == "subtitle" || n == "text-author" || n == "empty-line" ||
         n == "title" || n == "epigraph" || n == "poem" || n == "stanza" || n == "cite" ||
         n == "section" || n == "date" || n == "tr" || n == "annotation" || n == "table";
}

// Turns the XML events into book text, chapters and metadata. depth tells where an element stands:
// 1 is the root, 2 its children. Below that, the state is either description (names are captured,
// nothing is written) or inBody (text goes to the writer). A refusal is made by filling stop,
// which XmlReader looks at after each event.
struct Fb2Events : XmlEvents {
  TextWriter& writer;
  // Not owned, and set only after construction, since the XmlReader itself needs these events
  // first.
  XmlReader* reader = nullptr;
  bool metadataOnly = false;
  bool rootSeen = false;
  int description = 0;
  bool titleInfo = false;
  int authors = 0;
  bool inAuthor = false;
  // Where character data of the description goes: bookTitle, authorPart, or null to drop it.
  std::string* capture = nullptr;
  std::string bookTitle;
  std::string authorPart, authorName;

  int bodies = 0;
  bool inBody = false;
  // How many sections are open in the current body; a chapter's depth is this less one.
  int sections = 0;
  int hidden = 0;
  // The chapter whose title is being read.
  struct Pending {
    // An index into the writer's marks, not a text position; it is resolved once the whole text is
    // written.
    std::size_t mark;
    int depth;
    std::string title;
    // It is -1 while a notes chapter still waits for a name, and 0 when the name came from the
    // body element instead of a title.
    int titleDepth;  // the nesting of its <title>
  };
  std::vector<Pending> chapters;
  int depth = 0;
  int titleDepth = 0;  // inside a chapter's title: its element depth
  std::string bodyName;
  bool bodyTitled = false;

  explicit Fb2Events(TextWriter& w) : writer(w) {}

  void start(std::string_view name, const char** attrs) override {
    // Counted before any early return, as end() counts down before its own, so the two stay
    // balanced in skipped parts too.
    ++depth;
    if (!rootSeen) {
      rootSeen = true;
      if (name != "FictionBook") stop = "the document is not a FictionBook";
      return;
    }
    if (depth == 2) {
      if (name == "description") description = 1;
      if (name == "body") {
        ++bodies;
        inBody = true;
        bodyName = std::string(Attribute(attrs, "name"));
        bodyTitled = false;
        writer.blockBreak();
        // A notes body is a chapter of its own.
        if (bodies > 1 && chapters.size() < kMaxChapters) {
          chapters.push_back({writer.mark(), 0, "", -1});
        }
      }
      return;
    }
    if (description) {
      if (name == "title-info") titleInfo = true;
      // Other parts of the description can hold an author or a title as well; those are passed
      // over.
      if (!titleInfo) return;
      if (name == "book-title" && bookTitle.empty()) capture = &bookTitle;
      if (name == "author") {
        ++authors;
        // Only the first author is kept; the names of later ones are not captured.
        inAuthor = authors == 1;
      }
      if (inAuthor && (name == "first-name" || name == "middle-name" || name == "last-name" ||
                       name == "nickname")) {
        authorPart.clear();
        capture = &authorPart;
      }
      return;
    }
    if (!inBody) return;
    // hidden counts the open elements from the skipped one inward, so its text and children are
    // dropped until the matching end tag brings the count back to 0.
    if (hidden > 0 || name == "binary" || name == "image") {
      ++hidden;
      return;
    }
    if (name == "section") {
      ++sections;
    } else if (name == "title" && titleDepth == 0) {
      // The sections of a notes body are its notes, not chapters.
      if (sections > 0 && bodies == 1 && chapters.size() < kMaxChapters) {
        // The mark is taken before the title's text is written, so it resolves to the title's
        // first character. A title in a section within a section has sections == 2 and so gets
        // depth 1.
        chapters.push_back({writer.mark(), sections - 1, "", depth});
        titleDepth = depth;
      } else if (sections == 0 && bodies > 1 && !bodyTitled && !chapters.empty() &&
                 chapters.back().titleDepth == -1) {
        titleDepth = depth;  // the notes body's title names its chapter
        chapters.back().titleDepth = depth;
        bodyTitled = true;
      }
    } else if (titleDepth > 0 && name == "p") {
      // Keeps the words of a title's paragraphs apart: "Part One" and "The Road" would otherwise
      // be joined as "Part OneThe Road".
      chapters.back().title += ' ';
    }
    if (isBlock(name)) {
      writer.blockBreak();
    } else if (name == "td" || name == "th") {
      writer.space();
    }
  }

  void end(std::string_view name) override {
    --depth;
    if (description) {
      if (depth == 1) {
        description = 0;
        // The metadata is complete here, so the bodies need not be parsed.
        if (metadataOnly && reader) reader->finish();
        return;
      }
      if (name == "title-info") titleInfo = false;
      if (capture == &bookTitle && name == "book-title") capture = nullptr;
      if (capture == &authorPart) {
        capture = nullptr;
        const std::string part = CollapseSpaces(authorPart);
        // The parts are joined in document order, with a space only between non-empty ones.
        if (!part.empty()) authorName += (authorName.empty() ? "" : " ") + part;
      }
      if (name == "author") inAuthor = false;
      return;
    }
    if (depth == 1 && name == "body") {
      inBody = false;
      sections = 0;
      // Still -1 means that no title named this notes chapter, so the body's name attribute does,
      // or "Notes" when that is empty.
      if (bodies > 1 && !chapters.empty() && chapters.back().titleDepth == -1) {
        chapters.back().title = bodyName.empty() ? "Notes" : bodyName;
        chapters.back().titleDepth = 0;
      }
      writer.blockBreak();
      return;
    }
    if (!inBody) return;
    if (hidden > 0) {
      --hidden;
      return;
    }
    if (name == "section") --sections;
    // depth is already lowered here, so depth + 1 is the depth of the closing element. A title
    // opened at 4 is left when its end tag brings depth to 3, not when a <p> inside it closes.
    if (titleDepth > 0 && depth + 1 == titleDepth) titleDepth = 0;
    if (isBlock(name)) writer.blockBreak();
    if (writer.full()) stop = "the book's text is larger than the limit";
  }

  void text(const char* data, std::size_t n) override {
    if (description) {
      if (capture && capture->size() < kMaxTitleBytes * 4) capture->append(data, n);
      return;
    }
    if (!inBody || hidden > 0) return;
    // Title text goes both to the chapter's name and to the book's text below. The size is tested
    // before appending, so the last piece may run past the limit.
    if (titleDepth > 0 && chapters.back().title.size() < kMaxTitleBytes * 4) {
      chapters.back().title.append(data, n);
    }
    writer.text(data, n);
  }
};

}  // namespace

// Feeds the bytes to an XmlReader made on the first chunk, then finishes the parse and builds the
// result from what the events gathered. With metadataOnly the chapters and text are left out.
BookResult ReadFb2(const ByteFeed& feed, bool metadataOnly) {
  BookResult result;
  TextWriter writer;
  Fb2Events events(writer);
  events.metadataOnly = metadataOnly;
  std::unique_ptr<XmlReader> reader;
  std::string encoding;
  std::string error;
  bool badEncoding = false;
  const bool fed = feed(
      [&](const char* data, std::size_t n) {
        if (!reader) {
          // The first chunk holds the prolog: it decides how the bytes are read.
          bool utf16 = false;
          encoding = prologEncoding(std::string_view(data, n), utf16);
          bool byteMode = false;
          if (encoding.empty()) {
            byteMode = true;  // no declaration: the bytes as they are, detected later
            writer.useOwnBytes();
          } else if (encoding != "utf-8" && encoding != "utf8" && !utf16) {
            // The parser decodes the page to UTF-8 and the writer encodes it back, so the page
            // must be one the writer can map.
            if (!writer.useCodePage(encoding)) {
              badEncoding = true;
              return false;
            }
          }
          reader = std::make_unique<XmlReader>(events, byteMode);
          events.reader = reader.get();
        }
        // Both a failure and an early finish give false here; the reader's state tells them apart
        // afterwards.
        return reader->feed(data, n, false) && !reader->finished();
      },
      error);
  // Tested first, because no reader exists in this case and the book would otherwise be reported
  // as empty.
  if (badEncoding) {
    result.error = "the book's encoding (" + encoding + ") is not one the program reads";
    return result;
  }
  if (!fed) {
    result.error = error;
    return result;
  }
  if (!reader) {
    result.error = "the book is empty";
    return result;
  }
  // The empty final feed lets expat notice a document that was cut short. After an earlier failure
  // it returns false at once and the first message stays.
  if (!reader->finished() && !reader->feed(nullptr, 0, true)) {
    result.error = writer.full() ? "the book's text is larger than the limit of " +
                                       std::to_string(kMaxBookTextBytes / (1024 * 1024)) + " MiB"
                   : reader->refused()
                       ? reader->message()
                       : "the book is not well-formed XML (" + reader->message() + ")";
    return result;
  }
  // Must come before resolved(): a mark with no character after it gets its position only here.
  writer.closeMarks();
  BookText book;
  book.kind = BookKind::kFb2;
  // UTF-16 input was written out as UTF-8, so that is the encoding to report.
  book.encoding = encoding == "utf8" || encoding == "utf-16" ? "utf-8" : encoding;
  book.title = CollapseSpaces(events.bookTitle);
  book.author = CollapseSpaces(events.authorName);
  if (!metadataOnly) {
    for (const auto& c : events.chapters) {
      const std::string title = CollapseSpaces(c.title);
      if (title.empty()) continue;
      book.chapters.push_back({title, writer.resolved(c.mark), c.depth});
    }
    FinishBookText(book, writer);
  }
  result.book = std::move(book);
  return result;
}

}  // namespace orv::books
