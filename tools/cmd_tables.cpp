// orvandelle-tool tables: the language and the tables of table files, as the
// program loads them.

#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "common/reader_settings.h"
#include "tables/table_registry.h"
#include "tool_context.h"

namespace orv::tool {

namespace {

void printLanguage(const std::string& fileName, const TableRegistry& tables) {
  std::printf("%s\t%s\n", fileName.c_str(), tables.languageName().c_str());
  for (const auto& t : tables.tables()) std::printf("\t%s\n", t->name.c_str());
}

}  // namespace

int RunTables(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, 2, options, error) || options.positional.size() > 1) {
    std::fprintf(stderr, "orvandelle-tool tables: %s\n",
                 error.empty() ? "takes at most one DATAFILE" : error.c_str());
    return 2;
  }
  Engine engine(ToolDirectory());
  if (!BuildEngine(options, engine, error)) {
    std::fprintf(stderr, "orvandelle-tool tables: %s\n", error.c_str());
    return 2;
  }
  TableRegistry& tables = engine.core.tables();
  if (!options.positional.empty()) {
    // A file that cannot be read is reported as the program reports it, and
    // the language then has only its built-in tables.
    engine.dialogs.lastMessage.clear();
    tables.LoadLanguageFile(options.positional[0]);
    printLanguage(engine.core.settings.Language, tables);
    return engine.dialogs.lastMessage.empty() ? 0 : 1;
  }
  tables.ScanTableFiles();
  for (std::size_t i = 0; i < tables.tableFiles().size(); ++i) {
    tables.ChooseLanguageEntry(static_cast<int>(i));
    printLanguage(tables.tableFiles()[i], tables);
  }
  return 0;
}

}  // namespace orv::tool
