#pragma once
// The dialog double of the settings and library tests: records what was shown
// and gives one fixed answer; and the temporary folder of every core test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"
#include "support/temp_dir.h"

namespace orv::test {

class RecordingDialogs : public UserDialogs {
 public:
  struct Shown {
    std::string caption;
    std::string text;
  };
  void ShowMessage(const std::string& caption, const std::string& text) override {
    shown.push_back({caption, text});
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    shown.push_back({caption, text});
    return answer;
  }
  std::optional<std::string> ChooseFile(const std::string&, const std::string&) override {
    return nextFile;
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return nextFolder; }

  std::vector<Shown> shown;
  bool answer = false;
  std::optional<std::string> nextFile;
  std::optional<std::string> nextFolder;
};

}  // namespace orv::test
