// orvandelle-tool detect: the table that detection picks for a text.

#include <cstdio>
#include <string>

#include "commands.h"
#include "tables/table_registry.h"
#include "tool_context.h"

namespace orv::tool {

// Prints the name of the table that is current after detection has run on one text, or an empty
// line if there is none.
int RunDetect(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() != 1) {
    std::fprintf(stderr, "orvandelle-tool detect: %s\n",
                 error.empty() ? "needs exactly one TEXTFILE" : error.c_str());
    return 2;
  }
  Engine engine(ToolDirectory());
  if (!BuildEngine(options, engine, error, true)) {
    std::fprintf(stderr, "orvandelle-tool detect: %s\n", error.c_str());
    return 2;
  }
  TableRegistry& tables = engine.core.tables();
  // Taken before detection, this alone decides between exit status 0 and 1; the name is printed in
  // both cases, so a caller must check the status too.
  const bool hasFrequencies = tables.frequency().has_value();
  engine.core.DetectFileTable(options.positional[0]);
  const TCoding* winner = tables.current();
  std::printf("%s\n", winner ? winner->name.c_str() : "");
  return hasFrequencies ? 0 : 1;
}

}  // namespace orv::tool
