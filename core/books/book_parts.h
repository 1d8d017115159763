#pragma once
// What the EPUB and FB2 readers share inside the books folder.

#include <cstddef>
#include <functional>
#include <string>

#include "books/book_reader.h"
#include "books/zip_archive.h"

namespace orv::books {

// Hands a document's bytes in chunks to a sink (which returns false to
// stop); false with error set when the bytes cannot be had.
using ByteFeed = std::function<bool(const std::function<bool(const char*, std::size_t)>& sink,
                                    std::string& error)>;

BookResult ReadEpub(const ZipArchive& zip, bool metadataOnly);
BookResult ReadFb2(const ByteFeed& feed, bool metadataOnly);

// The text of an entity an XHTML document may use without its DTD (the
// HTML names); empty when it is none the program knows.
std::string HtmlEntityText(std::string_view name);

// Folds runs of white space into one space and trims, for titles.
std::string CollapseSpaces(const std::string& s);

class TextWriter;
// The end of a reading: the chapters in the order of their places, and the
// writer's text, as small as it can be, the book's.
void FinishBookText(BookText& book, TextWriter& writer);

}  // namespace orv::books
