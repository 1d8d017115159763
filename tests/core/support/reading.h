#pragma once
// Runs a text through the real reading, as the program runs it, and records
// every display step.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reader_core.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv::test {

struct DisplayRecord {
  std::int64_t extraWaitMs = 0;
  std::int64_t waitMs = 0;
  std::string main;   // the main text of the step
  std::string after;  // the word the scanner just finished
};

class Reading {
 public:
  // The program's start-up without table files, a settings file or a last text.
  Reading() : core(dialogs, dir.path()) { core.StartUp({std::nullopt, false, false}); }

  // Opens a text made of these bytes.
  void Open(std::string_view bytes, const std::string& name = "text.txt") {
    core.OpenText(dir.write(name, bytes));
  }

  // Starts and reads to the end (or until limit steps), recording each step.
  std::vector<DisplayRecord> ReadAll(std::size_t limit = 1'000'000) {
    std::vector<DisplayRecord> steps;
    ReadingSession& s = core.session();
    if (!core.Start()) return steps;
    while (steps.size() < limit) {
      const auto step = core.Advance();
      if (step.kind == ReadingSession::Step::kContinue) {
        ++continues;
        continue;
      }
      if (step.kind != ReadingSession::Step::kWord) break;
      DisplayRecord r;
      r.extraWaitMs = step.extraWaitMs;
      r.waitMs = core.Display();
      r.main = s.mainText();
      r.after = s.afterText();
      steps.push_back(std::move(r));
    }
    return steps;
  }

  // The words the scanner finished, in order.
  std::vector<std::string> Words(std::string_view bytes) {
    Open(bytes);
    std::vector<std::string> words;
    for (auto& r : ReadAll()) words.push_back(r.after);
    return words;
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  ReaderCore core;
  int continues = 0;
};

}  // namespace orv::test
