// orvandelle-tool chapters: a book's chapters as the Chapters menu lists them.

#include <cstdio>
#include <string>

#include "books/book_reader.h"
#include "commands.h"
#include "settings/option_keys.h"
#include "tool_context.h"

namespace orv::tool {

// Lists a book's chapters on standard output, one per line, as position, tab and indented title.
// The file is checked to be a book before the engine is built, and a text that is no book or does
// not open ends with 1, wrong arguments or a failed engine set-up with 2.
int RunChapters(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() != 1) {
    std::fprintf(stderr, "orvandelle-tool chapters: %s\n",
                 error.empty() ? "needs exactly one BOOK" : error.c_str());
    return 2;
  }
  const std::string& file = options.positional[0];
  if (books::SniffBook(file) == books::BookKind::kNone) {
    std::fprintf(stderr, "orvandelle-tool chapters: not a book (EPUB or FB2): %s\n", file.c_str());
    return 1;
  }
  Engine engine(ToolDirectory());
  ReaderCore& core = engine.core;
  const bool tables = options.language || options.table;
  if (!BuildEngine(options, engine, error, tables)) {
    std::fprintf(stderr, "orvandelle-tool chapters: %s\n", error.c_str());
    return 2;
  }
  // Detection stays as configured only when --language comes without --table; a table that was
  // named must not be replaced by a detected one.
  if (!tables || options.table) core.ApplyOption(OptionKey::DetectTable, 0);
  if (!core.OpenText(file)) return 1;
  for (const books::BookChapter& c : core.chapters()) {
    // Two spaces per level: depth 2 puts four before the title.
    std::printf("%lld\t%s%s\n", static_cast<long long>(c.position),
                std::string(static_cast<std::size_t>(c.depth) * 2, ' ').c_str(), c.title.c_str());
  }
  return 0;
}

}  // namespace orv::tool
