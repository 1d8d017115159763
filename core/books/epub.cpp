// An EPUB read into one text: container.xml names the package document, the
// package's spine the documents in reading order (linear="no" ones after
// the rest), each document's body its words. The chapters come from the
// navigation document, else the NCX, else the documents' titles.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "books/book_limits.h"
#include "books/book_parts.h"
#include "books/text_writer.h"
#include "books/xml_reader.h"

namespace orv::books {

namespace {

// At most one of the flags is set. Neither is for an address with a scheme, which callers word
// differently from a path that climbs out.
struct Href {
  bool ok = false;       // a path inside the book
  bool outside = false;  // it climbs out of the book
  std::string path;
  std::string fragment;
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be there, and a '%' without them stays as it is: "%20" gives 2 * 16 + 0 =
    // 32, a space, while "100%" is unchanged.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexValue(s[i + 1]);
      const int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that an href can be appended directly: "OEBPS/a.opf" gives "OEBPS/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An href of a document at base (a folder ending in '/', or empty for the
// book's root) as the path of a zip entry.
Href resolveHref(const std::string& base, std::string_view href) {
  // Cuts off the fragment, joins the rest to base and walks its parts: base "OEBPS/" with
  // "../Text/c1.xhtml#s2" gives the path "Text/c1.xhtml" and the fragment "s2".
  Href r;
  const std::size_t hash = href.find('#');
  if (hash != std::string_view::npos) {
    r.fragment = percentDecoded(href.substr(hash + 1));
    href = href.substr(0, hash);
  }
  // Another site's address is no part of the book.
  const std::size_t colon = href.find(':');
  // A colon ahead of any slash ends a scheme, as in "mailto:x"; in "a/b:c" it is part of a name.
  // Neither flag is set here.
  if (colon != std::string_view::npos && href.find('/') > colon) return r;
  // A leading '/' counts from the book's root, so base is dropped.
  std::string joined = href.empty() || href.front() != '/' ? base : std::string();
  // Decoded before the split, so that an encoded "%2E%2E" or slash is treated below like a plain
  // one.
  joined += percentDecoded(href);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      // Going up from the root itself would leave the book; the whole href is refused rather than
      // cut to fit.
      if (parts.empty()) {
        r.outside = true;
        return r;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k) r.path += '/';
    r.path += parts[k];
  }
  // Says only that the path stays inside the book, not that such an entry exists.
  r.ok = true;
  return r;
}

// Streams one entry through the XML reader into events. The events may be partly filled when it
// returns false, so callers use them only on success.
bool readXml(const ZipArchive& zip, const std::string& name, XmlEvents& events, std::int64_t limit,
             std::string& error) {
  const auto index = zip.find(name);
  if (!index) {
    error = "the book has no " + name;
    return false;
  }
  XmlReader reader(events, false);
  std::string zipError;
  const bool read = zip.read(
      *index, limit, [&](const char* data, std::size_t n) { return reader.feed(data, n, false); },
      zipError);
  if (!read) {
    error = zipError;
    return false;
  }
  // The closing call with no data is what shows a document that ends with elements still open.
  if (!reader.feed(nullptr, 0, true)) {
    // A refusal carries its own sentence; a parse error needs the document's name to make sense.
    error = reader.refused() ? reader.message()
                             : name + " is not well-formed XML (" + reader.message() + ")";
    return false;
  }
  return true;
}

struct ContainerEvents : XmlEvents {
  std::string rootFile;
  void start(std::string_view name, const char** attrs) override {
    // The first root file with a path wins, provided its type is the package's or is not given.
    if (name != "rootfile" || !rootFile.empty()) return;
    const std::string_view type = Attribute(attrs, "media-type");
    if (type.empty() || type == "application/oebps-package+xml") {
      rootFile = std::string(Attribute(attrs, "full-path"));
    }
  }
  void end(std::string_view) override {}
  void text(const char*, std::size_t) override {}
};

// Gathers every encrypted path, fonts included; ReadEpub decides which of them matter.
struct EncryptionEvents : XmlEvents {
  std::vector<std::string> uris;
  void start(std::string_view name, const char** attrs) override {
    if (name == "CipherReference") uris.emplace_back(Attribute(attrs, "URI"));
  }
  void end(std::string_view) override {}
  void text(const char*, std::size_t) override {}
};

struct ManifestItem {
  std::string href;
  std::string type;
  std::string properties;
};

struct PackageEvents : XmlEvents {
  // Keyed by id, with hrefs as written; a repeated id keeps the last item.
  std::map<std::string, ManifestItem> manifest;
  // These hold ids, looked up only after the whole package is read, so the order of manifest and
  // spine does not matter. An itemref goes to linear unless it says "no".
  std::vector<std::string> linear, nonLinear;
  std::string tocId;
  std::string title, author;
  bool inMetadata = false;
  // Points at this object's title or author while that element is open, and is null otherwise.
  std::string* capture = nullptr;
  std::string captured;

  void start(std::string_view name, const char** attrs) override {
    if (name == "metadata") inMetadata = true;
    if (inMetadata && !capture) {
      // A title that came out blank leaves the field empty, so the next one gets its chance.
      if (name == "title" && title.empty()) capture = &title;
      if (name == "creator" && author.empty()) capture = &author;
      captured.clear();
    }
    if (name == "item") {
      manifest[std::string(Attribute(attrs, "id"))] = {std::string(Attribute(attrs, "href")),
                                                       std::string(Attribute(attrs, "media-type")),
                                                       std::string(Attribute(attrs, "properties"))};
    } else if (name == "spine") {
      tocId = std::string(Attribute(attrs, "toc"));
    } else if (name == "itemref") {
      // Both lists count together, so the bound holds however the documents are divided.
      if (linear.size() + nonLinear.size() >= kMaxSpineItems) {
        stop = "the book's spine lists more than " + std::to_string(kMaxSpineItems) + " documents";
        return;
      }
      (Attribute(attrs, "linear") == "no" ? nonLinear : linear)
          .emplace_back(Attribute(attrs, "idref"));
    }
  }
  void end(std::string_view name) override {
    if (name == "metadata") inMetadata = false;
    if (capture && (name == "title" || name == "creator")) {
      *capture = CollapseSpaces(captured);
      capture = nullptr;
    }
  }
  void text(const char* data, std::size_t n) override {
    // Tested before appending, so the last piece may run past the 800 bytes; CollapseSpaces makes
    // the final cut to 200.
    if (capture && captured.size() < kMaxTitleBytes * 4) captured.append(data, n);
  }
};

struct TocEntry {
  std::string title;
  Href target;
  int depth = 0;
};

// EPUB 3: the nav element of epub:type "toc" in the navigation document.
struct NavEvents : XmlEvents {
  // The folder of the navigation document, not of the package, since its links are relative to
  // itself; set before reading.
  std::string base;
  std::vector<TocEntry> entries;
  int navDepth = 0;  // inside the toc nav
  int lists = 0;
  bool inLink = false;
  std::string title;

  void start(std::string_view name, const char** attrs) override {
    // Counts the open elements from the toc nav inwards. Each end takes one off, so the count is
    // back at 0 just as that nav closes.
    if (navDepth > 0) ++navDepth;
    if (name == "nav" && navDepth == 0) {
      const std::string_view type = Attribute(attrs, "type");
      // Looks for the word anywhere in the value, as the attribute may list several types.
      if (type.find("toc") != std::string_view::npos) navDepth = 1;
      return;
    }
    if (navDepth == 0) return;
    if (name == "ol") ++lists;
    // Past the bound inLink stays false, so the end of a further link cannot overwrite the last
    // entry's title.
    if (name == "a" && entries.size() < kMaxChapters) {
      inLink = true;
      title.clear();
      // A link in the outermost list has depth 1 - 1 = 0, one in a list within it 1; a link
      // outside any list is held at 0. The title is filled in at the link's end, as its text may
      // come in pieces.
      entries.push_back({"", resolveHref(base, Attribute(attrs, "href")), std::max(lists - 1, 0)});
    }
  }
  void end(std::string_view name) override {
    if (navDepth == 0) return;
    if (name == "ol") --lists;
    if (name == "a" && inLink) {
      inLink = false;
      entries.back().title = CollapseSpaces(title);
    }
    --navDepth;
  }
  void text(const char* data, std::size_t n) override {
    if (inLink && title.size() < kMaxTitleBytes * 4) title.append(data, n);
  }
};

// EPUB 2: the navMap of the NCX.
struct NcxEvents : XmlEvents {
  std::string base;
  std::vector<TocEntry> entries;
  int depth = 0;
  bool inLabel = false;
  std::string title;

  // An entry is made at content, with the label gathered so far, so the label must come before it.
  // Nested points follow their parent's content, and clearing the title for them loses nothing.
  void start(std::string_view name, const char** attrs) override {
    if (name == "navPoint") {
      ++depth;
      title.clear();
    } else if (name == "navLabel" && depth > 0) {
      inLabel = true;
    } else if (name == "content" && depth > 0 && entries.size() < kMaxChapters) {
      entries.push_back(
          {CollapseSpaces(title), resolveHref(base, Attribute(attrs, "src")), depth - 1});
    }
  }
  void end(std::string_view name) override {
    if (name == "navPoint") --depth;
    if (name == "navLabel") inLabel = false;
  }
  void text(const char* data, std::size_t n) override {
    if (inLabel && title.size() < kMaxTitleBytes * 4) title.append(data, n);
  }
};

// These break the text at both their start and their end. Table cells are not among them: start()
// puts a space there, so that a row stays on one line.
bool isBlock(std::string_view n) {
  static const std::set<std::string_view> blocks = {
      "p",      "div",        "h1",      "h2",      "h3",         "h4",      "h5",    "h6",
      "li",     "ul",         "ol",      "dl",      "dt",         "dd",      "br",    "hr",
      "tr",     "table",      "section", "article", "header",     "footer",  "aside", "nav",
      "figure", "figcaption", "pre",     "address", "blockquote", "caption", "body",  "main"};
  return blocks.count(n) > 0;
}

// Whatever these elements hold is no reading text, however deeply it is nested.
bool isHidden(std::string_view n) {
  return n == "head" || n == "script" || n == "style" || n == "svg" || n == "template" ||
         n == "object" || n == "noscript";
}

bool isHeading(std::string_view n) {
  // The digit test keeps out "hr", which is as long.
  return n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6';
}

// One spine document: its body into the text, the marks of the ids the
// table of contents points at, and its title.
struct DocumentEvents : XmlEvents {
  TextWriter& writer;
  // Held by reference, so the set must outlive this object; ReadEpub passes an entry of its
  // targets map or a static empty set.
  const std::set<std::string>& targets;
  std::map<std::string, std::size_t> idMarks;
  int bodyDepth = 0;
  // The open elements from the outermost hidden one inwards; 0 while text is shown.
  int hidden = 0;
  bool inTitle = false;
  // The bodyDepth of the heading being gathered, 0 when none is.
  int heading = 0;
  bool headingTaken = false;
  std::string title, headingText;

  DocumentEvents(TextWriter& w, const std::set<std::string>& t) : writer(w), targets(t) {}

  void start(std::string_view name, const char** attrs) override {
    // Before the body only the title counts. The body returns here too, so an id on it gets no
    // mark and a link to it falls back to the document's start.
    if (bodyDepth == 0) {
      if (name == "title") inTitle = true;
      if (name == "body") bodyDepth = 1;
      return;
    }
    // Raised for hidden elements too, since end() lowers it for each of them.
    ++bodyDepth;
    if (hidden > 0 || isHidden(name)) {
      ++hidden;
      return;
    }
    if (!targets.empty()) {
      for (const char* key : {"id", "name"}) {
        const std::string_view id = Attribute(attrs, key);
        // The first element with an id keeps it, and ids no table entry points at are not stored.
        if (!id.empty() && targets.count(std::string(id)) && !idMarks.count(std::string(id))) {
          idMarks[std::string(id)] = writer.mark();
        }
      }
    }
    if (isHeading(name) && !headingTaken) heading = bodyDepth;
    if (isBlock(name)) {
      writer.blockBreak();
    } else if (name == "td" || name == "th") {
      writer.space();
    }
  }
  void end(std::string_view name) override {
    if (bodyDepth == 0) {
      if (name == "title") inTitle = false;
      return;
    }
    // Compared before the depth is lowered: an h1 in a div in the body is at 3, so an em inside
    // it, at 4, does not end the heading.
    if (heading == bodyDepth) {
      heading = 0;
      headingTaken = true;
    }
    --bodyDepth;
    if (hidden > 0) {
      --hidden;
      return;
    }
    if (isBlock(name)) writer.blockBreak();
    // Stops the parse soon after the text is full; ReadEpub then asks the writer again and words
    // the message with the limit.
    if (writer.full()) stop = "the book's text is larger than the limit";
  }
  void text(const char* data, std::size_t n) override {
    if (bodyDepth == 0) {
      if (inTitle && title.size() < kMaxTitleBytes * 4) title.append(data, n);
      return;
    }
    if (hidden > 0) return;
    if (heading > 0 && headingText.size() < kMaxTitleBytes * 4) headingText.append(data, n);
    writer.text(data, n);
  }
  void entity(std::string_view name) override {
    // Follows the rules of text(); a name the table lacks adds nothing.
    if (bodyDepth == 0 || hidden > 0) return;
    const std::string t = HtmlEntityText(name);
    if (heading > 0) headingText += t;
    writer.text(t);
  }
};

}  // namespace

// Goes from container to package to spine, then reads the table of contents before the documents,
// as it tells which ids to mark. Any failure on the way to the text refuses the book with a
// message; a table of contents that cannot be read does not.
BookResult ReadEpub(const ZipArchive& zip, bool metadataOnly) {
  BookResult result;
  std::string error;
  ContainerEvents container;
  if (!readXml(zip, "META-INF/container.xml", container, kMaxPackageBytes, error)) {
    result.error = error;
    return result;
  }
  if (container.rootFile.empty()) {
    result.error = "the book's container names no package document";
    return result;
  }
  // The container's path counts from the book's root, hence the empty base.
  const Href packagePath = resolveHref("", container.rootFile);
  if (!packagePath.ok) {
    result.error = packagePath.outside ? "a path of the book points out of the book"
                                       : "the book's container names no package document";
    return result;
  }
  PackageEvents package;
  if (!readXml(zip, packagePath.path, package, kMaxPackageBytes, error)) {
    result.error = error;
    return result;
  }
  BookText book;
  book.kind = BookKind::kEpub;
  book.encoding = "utf-8";
  book.title = package.title;
  book.author = package.author;
  // Returns before the spine and the encryption list are looked at, so a protected book still
  // gives its title and author.
  if (metadataOnly) {
    result.book = std::move(book);
    return result;
  }
  const std::string base = folderOf(packagePath.path);

  // The spine's documents, linear ones first.
  std::vector<std::string> documents;
  for (const auto* list : {&package.linear, &package.nonLinear}) {
    for (const std::string& id : *list) {
      const auto item = package.manifest.find(id);
      if (item == package.manifest.end()) {
        result.error = "the spine names a document the book does not list (" + id + ")";
        return result;
      }
      const std::string& type = item->second.type;
      // An item with no type is taken for a document; if it is none, the XML reader will refuse
      // it.
      if (!type.empty() && type != "application/xhtml+xml" && type != "text/html" &&
          type != "application/x-dtbook+xml") {
        continue;  // an image or another kind of page has no words to read
      }
      const Href href = resolveHref(base, item->second.href);
      if (!href.ok) {
        result.error = href.outside ? "a path of the book points out of the book"
                                    : "a document of the spine has no path in the book";
        return result;
      }
      // Found out before any text is read, so a book with a gap fails early.
      if (!zip.find(href.path)) {
        result.error = "a document of the book is missing (" + href.path + ")";
        return result;
      }
      documents.push_back(href.path);
    }
  }
  // Also reached when the spine lists only skipped kinds, such as images.
  if (documents.empty()) {
    result.error = "the book's spine lists no document";
    return result;
  }

  // Protected content cannot be read; obfuscated fonts do not matter.
  if (zip.find("META-INF/encryption.xml")) {
    EncryptionEvents encryption;
    // An encryption list that cannot be read does not refuse the book: the reading goes on without
    // it.
    if (readXml(zip, "META-INF/encryption.xml", encryption, kMaxPackageBytes, error)) {
      for (const std::string& uri : encryption.uris) {
        const Href h = resolveHref("", uri);
        // Only an encrypted document of the spine counts, which is why documents is filled first.
        if (h.ok && std::find(documents.begin(), documents.end(), h.path) != documents.end()) {
          result.error = "the book is protected (DRM) and cannot be read";
          return result;
        }
      }
    }
  }

  // The table of contents: the navigation document, else the NCX.
  std::vector<TocEntry> toc;
  for (const auto& [id, item] : package.manifest) {
    // The added spaces make this a match of a whole word: "nav scripted" matches, "navigation"
    // does not.
    const bool nav = (" " + item.properties + " ").find(" nav ") != std::string::npos;
    if (!nav) continue;
    const Href href = resolveHref(base, item.href);
    if (!href.ok) continue;
    NavEvents events;
    events.base = folderOf(href.path);
    std::string tocError;
    // On failure toc stays empty, which lets the NCX be tried below.
    if (readXml(zip, href.path, events, kMaxPackageBytes, tocError))
      toc = std::move(events.entries);
    break;
  }
  if (toc.empty() && !package.tocId.empty()) {
    const auto item = package.manifest.find(package.tocId);
    if (item != package.manifest.end()) {
      const Href href = resolveHref(base, item->second.href);
      if (href.ok) {
        NcxEvents events;
        events.base = folderOf(href.path);
        std::string tocError;
        if (readXml(zip, href.path, events, kMaxPackageBytes, tocError)) {
          toc = std::move(events.entries);
        }
      }
    }
  }
  // For each document path, the fragments wanted in it. It must be complete before the first
  // document is read, since marks are made only during that reading.
  std::map<std::string, std::set<std::string>> targets;
  for (const TocEntry& e : toc) {
    if (e.target.ok && !e.target.fragment.empty()) targets[e.target.path].insert(e.target.fragment);
  }

  // One writer for all the documents, so every mark refers to the same text.
  TextWriter writer;
  struct Done {
    std::size_t start;
    std::map<std::string, std::size_t> ids;
    std::string title;
  };
  std::map<std::string, Done> done;
  std::vector<std::pair<std::size_t, std::string>> titles;  // the fallback chapters
  static const std::set<std::string> none;
  for (const std::string& path : documents) {
    if (done.count(path)) continue;  // a document listed twice reads once
    const auto t = targets.find(path);
    DocumentEvents events(writer, t != targets.end() ? t->second : none);
    // Keeps the last words of one document from running into the first of the next.
    writer.blockBreak();
    // A mark is not yet a position; resolved() gives that once the marks are closed.
    const std::size_t start = writer.mark();
    if (!readXml(zip, path, events, kMaxEntryBytes, error)) {
      // A full writer also ends the parse with an error, so it is asked first to give the true
      // reason.
      result.error = writer.full() ? "the book's text is larger than the limit of " +
                                         std::to_string(kMaxBookTextBytes / (1024 * 1024)) + " MiB"
                                   : error;
      return result;
    }
    std::string title = CollapseSpaces(events.title);
    // Many documents have no title in their head; the first heading then stands in.
    if (title.empty()) title = CollapseSpaces(events.headingText);
    if (!title.empty()) titles.emplace_back(start, title);
    done[path] = {start, std::move(events.idMarks), title};
  }
  // After the last mark is made and before the first is resolved.
  writer.closeMarks();

  if (!toc.empty()) {
    for (const TocEntry& e : toc) {
      if (!e.target.ok) continue;
      const auto d = done.find(e.target.path);
      // Entries for documents outside the reading order, or of a skipped kind, give no chapter.
      if (d == done.end()) continue;
      std::size_t mark = d->second.start;
      // With no fragment, or one that no element carried, the chapter starts at the document's
      // beginning.
      const auto id = d->second.ids.find(e.target.fragment);
      if (id != d->second.ids.end()) mark = id->second;
      std::string title = e.title.empty() ? d->second.title : e.title;
      book.chapters.push_back({title, writer.resolved(mark), e.depth});
    }
  } else {
    for (const auto& [mark, title] : titles) {
      book.chapters.push_back({title, writer.resolved(mark), 0});
    }
  }
  // Comes last, as it moves the text out of the writer. It also sorts the chapters, since a table
  // of contents need not follow the spine's order.
  FinishBookText(book, writer);
  result.book = std::move(book);
  return result;
}

}  // namespace orv::books
