/*
 * Wraps an expat parser as a push reader: feed() passes bytes in, and the static callbacks find
 * the XmlReader through expat's user data and hand local names and text to an XmlEvents object.
 * After the element and text events the callback looks at the stop string and halts the parse if
 * it is set. A parse can end early in two ways, halt() as a failure and finish() as a success, and
 * feed() reports each accordingly.
 */
#include "books/xml_reader.h"

#include <expat.h>

#include <array>
#include <climits>

#include "books/book_limits.h"
#include "books/text_writer.h"

namespace orv::books {

namespace {
XML_Parser P(void* p) {
  return static_cast<XML_Parser>(p);
}

// The 8-bit encodings expat does not know itself (windows-1251, koi8-r, ...)
// are decoded through iconv's table of the page; a multi-byte one is refused.
int unknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  std::array<int, 256> chars;
  if (!SingleByteCharacters(name, chars)) return XML_STATUS_ERROR;
  // Expat takes -1 in the map as a byte that is not valid in the encoding. No convert function is
  // needed, since each byte stands alone.
  for (std::size_t b = 0; b < 256; ++b) info->map[b] = chars[b];
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}
}  // namespace

// Expat joins namespace and name with '|', so "urn:x|section" gives "section". The bar is tried
// first because a namespace may itself contain colons.
std::string_view LocalName(std::string_view name) {
  const std::size_t bar = name.rfind('|');
  if (bar != std::string_view::npos) return name.substr(bar + 1);
  const std::size_t colon = name.rfind(':');
  if (colon != std::string_view::npos) return name.substr(colon + 1);
  return name;
}

// attrs holds names and values in turn and ends with a null. A missing attribute and an empty one
// both give an empty view. The view points into expat's memory, so a caller that keeps the value
// past the event must copy it.
std::string_view Attribute(const char** attrs, std::string_view name) {
  for (int i = 0; attrs && attrs[i]; i += 2) {
    if (LocalName(attrs[i]) == name) return attrs[i + 1];
  }
  return {};
}

XmlReader::XmlReader(XmlEvents& events, bool byteMode, bool refuseEntities) : events_(events) {
  // An encoding given here overrides the document's own declaration. ISO-8859-1 maps each byte to
  // the character of the same number, so the bytes can be recovered.
  parser_ = XML_ParserCreateNS(byteMode ? "ISO-8859-1" : nullptr, '|');
  XML_SetUserData(P(parser_), this);
  XML_SetElementHandler(P(parser_), onStart, onEnd);
  XML_SetCharacterDataHandler(P(parser_), onText);
  XML_SetSkippedEntityHandler(P(parser_), onSkipped);
  if (refuseEntities) XML_SetEntityDeclHandler(P(parser_), onEntityDecl);
  XML_SetXmlDeclHandler(P(parser_), onXmlDecl);
  XML_SetUnknownEncodingHandler(P(parser_), unknownEncoding, nullptr);
  // The DTD's parameter entities and external subset are never read. The
  // parser takes every document as having an external subset it did not
  // read, so that an entity the document uses without declaring it (an XHTML
  // page's &nbsp; under <!DOCTYPE html>, or with no DOCTYPE at all) is
  // handed to entity() instead of failing the document.
  XML_SetParamEntityParsing(P(parser_), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_UseForeignDTD(P(parser_), XML_TRUE);
}

XmlReader::~XmlReader() {
  XML_ParserFree(P(parser_));
}

// The first outcome wins. The flags are set before the parser stops, so feed() keeps this message
// instead of taking expat's own for an aborted parse.
void XmlReader::halt(std::string message) {
  if (failed_ || finished_) return;
  failed_ = true;
  refused_ = true;
  message_ = std::move(message);
  XML_StopParser(P(parser_), XML_FALSE);
}

void XmlReader::finish() {
  if (failed_ || finished_) return;
  finished_ = true;
  XML_StopParser(P(parser_), XML_FALSE);
}

bool XmlReader::feed(const char* data, std::size_t n, bool final) {
  if (failed_) return false;
  if (finished_) return true;
  while (n > 0 || final) {
    // XML_Parse takes an int length, so larger input goes in pieces; only the piece that holds all
    // the remaining bytes may be marked last.
    const int chunk = n > static_cast<std::size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(n);
    const bool last = final && static_cast<std::size_t>(chunk) == n;
    if (XML_Parse(P(parser_), data, chunk, last) == XML_STATUS_ERROR) {
      if (!failed_ && !finished_) {
        failed_ = true;
        message_ = std::string(XML_ErrorString(XML_GetErrorCode(P(parser_)))) + " at line " +
                   std::to_string(XML_GetCurrentLineNumber(P(parser_)));
      }
      // Stopping the parser also makes XML_Parse return an error, so after finish() this is true,
      // and after a real error or halt() false.
      return finished_;
    }
    data += chunk;
    n -= static_cast<std::size_t>(chunk);
    // Without this a final call would never leave the loop, as final stays true when n is 0.
    if (last) break;
  }
  return !failed_;
}

void XmlReader::onStart(void* self, const char* name, const char** attrs) {
  auto& r = *static_cast<XmlReader*>(self);
  // Tested before the event is passed on, so an element past the limit never reaches the events
  // object.
  if (++r.depth_ > kMaxNestingDepth) {
    r.halt("elements are nested more than " + std::to_string(kMaxNestingDepth) + " deep");
    return;
  }
  r.events_.start(LocalName(name), attrs);
  if (!r.events_.stop.empty()) r.halt(r.events_.stop);
}

void XmlReader::onEnd(void* self, const char* name) {
  auto& r = *static_cast<XmlReader*>(self);
  --r.depth_;
  r.events_.end(LocalName(name));
  if (!r.events_.stop.empty()) r.halt(r.events_.stop);
}

void XmlReader::onText(void* self, const char* data, int n) {
  auto& r = *static_cast<XmlReader*>(self);
  r.events_.text(data, static_cast<std::size_t>(n));
  if (!r.events_.stop.empty()) r.halt(r.events_.stop);
}

void XmlReader::onSkipped(void* self, const char* name, int isParameter) {
  if (isParameter) return;
  auto& r = *static_cast<XmlReader*>(self);
  r.events_.entity(name);
}

void XmlReader::onEntityDecl(void* self, const char*, int, const char*, int, const char*,
                             const char*, const char*, const char*) {
  static_cast<XmlReader*>(self)->halt("the document declares XML entities, which are not read");
}

void XmlReader::onXmlDecl(void* self, const char*, const char* encoding, int) {
  if (encoding) static_cast<XmlReader*>(self)->declared_ = encoding;
}

}  // namespace orv::books
