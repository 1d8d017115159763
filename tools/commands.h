#pragma once
// The commands of orvandelle-tool. Each runs the engine's own code paths.

namespace orv::tool {

int RunWords(int argc, char** argv);
int RunChapters(int argc, char** argv);
int RunTables(int argc, char** argv);
int RunDetect(int argc, char** argv);
int RunGenFreq(int argc, char** argv);
int RunResave(int argc, char** argv);
int RunSync(int argc, char** argv);
int RunStats(int argc, char** argv);

}  // namespace orv::tool
