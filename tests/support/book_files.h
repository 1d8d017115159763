#pragma once
// Small books made by the tests themselves: zip files written with libzip
// from a list of entries, and the entries of an EPUB and the text of an FB2
// that a test changes to make the case it needs.

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orv::test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool stored = false;      // kept as it is (the EPUB's mimetype)
  std::uint64_t zeros = 0;  // when set: an entry of this many zero bytes, made lazily
};

namespace detail {
// A source of n zero bytes that never holds them all.
struct Zeros {
  std::uint64_t size;
  std::uint64_t at = 0;
};
inline zip_int64_t zerosSource(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* z = static_cast<Zeros*>(user);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      z->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min<zip_uint64_t>(len, z->size - z->at);
      std::memset(data, 0, n);
      z->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = z->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
      delete z;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return 0;
  }
}
}  // namespace detail

// Writes a zip file of the entries, in their order; false when libzip fails.
inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  for (const ZipEntry& e : entries) {
    zip_source_t* source =
        e.zeros ? zip_source_function(zip, detail::zerosSource, new detail::Zeros{e.zeros})
                : zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(zip);
      return false;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                             e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  return zip_close(zip) == 0;
}

inline std::string Xhtml(const std::string& title, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" +
         title + "</title><style>p { color: red }</style></head><body>" + body + "</body></html>";
}

struct EpubDocument {
  std::string id;
  std::string href;  // below OEBPS/
  std::string xhtml;
  bool linear = true;
};

// The entries of an EPUB 3 with its package in OEBPS/: the documents in the
// spine in the order given (the manifest lists them backwards), and a
// navigation document of navItems ("<li><a href=...>...</a></li>...") when
// given, else an NCX of ncxPoints when given.
inline std::vector<ZipEntry> EpubEntries(const std::vector<EpubDocument>& docs,
                                         const std::string& navItems = "",
                                         const std::string& ncxPoints = "",
                                         const std::string& metadata =
                                             "<dc:title>The Test Book</dc:title>"
                                             "<dc:creator>Ann Author</dc:creator>") {
  std::vector<ZipEntry> e;
  e.push_back({"mimetype", "application/epub+zip", true});
  e.push_back({"META-INF/container.xml",
               "<?xml version=\"1.0\"?><container version=\"1.0\" "
               "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
               "<rootfile full-path=\"OEBPS/content.opf\" "
               "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"});
  std::string manifest, spine;
  for (auto d = docs.rbegin(); d != docs.rend(); ++d) {
    manifest += "<item id=\"" + d->id + "\" href=\"" + d->href +
                "\" media-type=\"application/xhtml+xml\"/>";
  }
  for (const auto& d : docs) {
    spine += "<itemref idref=\"" + d.id + "\"" + (d.linear ? "" : " linear=\"no\"") + "/>";
  }
  if (!navItems.empty()) {
    manifest +=
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>";
  }
  if (!ncxPoints.empty()) {
    manifest += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
  }
  e.push_back({"OEBPS/content.opf",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
               "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
                   metadata + "</metadata><manifest>" + manifest + "</manifest><spine" +
                   (ncxPoints.empty() ? "" : " toc=\"ncx\"") + ">" + spine + "</spine></package>"});
  if (!navItems.empty()) {
    e.push_back({"OEBPS/nav.xhtml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html "
                 "xmlns=\"http://www.w3.org/1999/xhtml\" "
                 "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head>"
                 "<body><nav epub:type=\"landmarks\"><ol><li><a href=\"x.xhtml\">Cover</a></li>"
                 "</ol></nav><nav epub:type=\"toc\"><ol>" +
                     navItems + "</ol></nav></body></html>"});
  }
  if (!ncxPoints.empty()) {
    e.push_back({"OEBPS/toc.ncx",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ncx "
                 "xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>" +
                     ncxPoints + "</navMap></ncx>"});
  }
  for (const auto& d : docs) e.push_back({"OEBPS/" + d.href, d.xhtml});
  return e;
}

// An FB2 document; its bytes are those of the strings (the caller encodes).
inline std::string Fb2(const std::string& prolog, const std::string& description,
                       const std::string& bodies) {
  return prolog +
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
         "xmlns:l=\"http://www.w3.org/1999/xlink\"><description>" +
         description + "</description>" + bodies +
         "<binary id=\"cover.png\" content-type=\"image/png\">iVBORw0KGgoBINARY</binary>"
         "</FictionBook>";
}

}  // namespace orv::test
