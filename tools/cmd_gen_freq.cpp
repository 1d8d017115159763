// orvandelle-tool gen-freq: appends frequency data made from a sample text to
// a table file, through the program's own generator.

#include <cstdio>
#include <string>

#include "commands.h"
#include "localization/message_catalogue.h"
#include "tables/table_registry.h"
#include "tool_context.h"

namespace orv::tool {

int RunGenFreq(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() != 1) {
    std::fprintf(stderr, "orvandelle-tool gen-freq: %s\n",
                 error.empty() ? "needs exactly one SAMPLE" : error.c_str());
    return 2;
  }
  Engine engine(ToolDirectory());
  if (!BuildEngine(options, engine, error, true)) {
    std::fprintf(stderr, "orvandelle-tool gen-freq: %s\n", error.c_str());
    return 2;
  }
  // The sample stands for the open dialog's answer.
  engine.dialogs.file = options.positional[0];
  engine.dialogs.lastMessage.clear();
  engine.core.tables().GenerateFrequencyInfo();
  const bool ok =
      engine.dialogs.lastMessage == engine.core.messages.Text(Msg::InfoGenerationSuccess);
  return ok ? 0 : 1;
}

}  // namespace orv::tool
