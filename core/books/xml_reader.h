#pragma once
// An XML document read through expat as a stream of events, within the
// bounds of book_limits.h: no entity may be declared (so no entity can grow
// into gigabytes), no external file is ever loaded, and elements nest at
// most kMaxNestingDepth deep. Names come without namespace prefixes: a
// namespaced name "uri|local" is handed over as "local".

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::books {

class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  // attrs: name, value, name, value, ..., null (expat's own array).
  virtual void start(std::string_view name, const char** attrs) = 0;
  virtual void end(std::string_view name) = 0;
  // Character data, UTF-8 (or the document's own bytes in byte mode).
  virtual void text(const char* data, std::size_t n) = 0;
  // An entity a document uses without declaring it (an XHTML document's
  // &nbsp;, whose DTD is never read).
  virtual void entity(std::string_view /*name*/) {}
  // Set by a handler to stop the parse with a message.
  std::string stop;
};

class XmlReader {
 public:
  // byteMode: the document's bytes are taken as ISO-8859-1 whatever it
  // declares, so an 8-bit text comes out byte for byte as it was (each
  // character below 256 is its byte). Otherwise expat decodes the declared
  // encoding (UTF-8, UTF-16, ISO-8859-1, US-ASCII) into UTF-8.
  // refuseEntities off only to look for the root element (which expat's own
  // amplification bound covers): a book that declares entities is then
  // recognised, and refused when it is read.
  XmlReader(XmlEvents& events, bool byteMode, bool refuseEntities = true);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // Feeds a chunk; final for the last one. False once the document failed
  // (message() says why) or a handler stopped it.
  bool feed(const char* data, std::size_t n, bool final);
  const std::string& message() const { return message_; }
  // The encoding the XML declaration names (empty when none).
  const std::string& declaredEncoding() const { return declared_; }
  // Stops the parse without an error (a caller that has what it needed).
  void finish();
  bool finished() const { return finished_; }
  // The document broke a bound or a handler stopped it: message() is the
  // reason itself, not a fault of its XML.
  bool refused() const { return refused_; }

 private:
  static void onStart(void* self, const char* name, const char** attrs);
  static void onEnd(void* self, const char* name);
  static void onText(void* self, const char* data, int n);
  static void onSkipped(void* self, const char* name, int isParameter);
  static void onEntityDecl(void* self, const char* name, int isParameter, const char* value,
                           int length, const char* base, const char* systemId, const char* publicId,
                           const char* notation);
  static void onXmlDecl(void* self, const char* version, const char* encoding, int standalone);
  void halt(std::string message);

  XmlEvents& events_;
  void* parser_;
  int depth_ = 0;
  bool failed_ = false;
  bool finished_ = false;
  bool refused_ = false;
  std::string message_;
  std::string declared_;
};

// The name without its namespace (expat's "uri|local") or prefix ("fb:p").
std::string_view LocalName(std::string_view name);
// The value of the attribute whose local name is name; empty when none.
std::string_view Attribute(const char** attrs, std::string_view name);

}  // namespace orv::books
