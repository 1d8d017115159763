// Any bytes as the XML of a book: an FB2 document, and the one document of
// an EPUB's spine, which is also its navigation document. See book_check.h
// for what must hold.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "book_check.h"

namespace {

// An EPUB whose package lists the document as its spine and its table of
// contents; stored, so the zip costs little per input.
std::string epubAround(const std::string& document) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  static const std::string mimetype = "application/epub+zip";
  static const std::string container =
      "<container><rootfiles><rootfile full-path=\"p/c.opf\"/></rootfiles></container>";
  static const std::string package =
      "<package><metadata><title>T</title></metadata><manifest><item id=\"d\" href=\"d.xhtml\" "
      "media-type=\"application/xhtml+xml\" properties=\"nav\"/></manifest><spine><itemref "
      "idref=\"d\"/></spine></package>";
  const std::pair<const char*, const std::string*> entries[] = {
      {"mimetype", &mimetype},
      {"META-INF/container.xml", &container},
      {"p/c.opf", &package},
      {"p/d.xhtml", &document}};
  for (const auto& [name, data] : entries) {
    zip_source_t* s = zip_source_buffer(zip, data->data(), data->size(), 0);
    const zip_int64_t index = zip_file_add(zip, name, s, 0);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  zip_source_keep(out);
  zip_close(zip);
  std::string bytes;
  if (zip_source_open(out) == 0) {
    char buffer[1 << 14];
    for (zip_int64_t n; (n = zip_source_read(out, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    zip_source_close(out);
  }
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  orv::fuzz::CheckBook(xml);
  orv::fuzz::CheckBook(epubAround(xml));
  return 0;
}
