/*
 * Replaces the user and the working folder around the code under test. A test presets the answers,
 * lets the code run and then compares the recorded boxes, while its input files live in a folder
 * that is removed together with its object.
 */
#pragma once
// Shared helpers of the core tests: a dialog double that records what was
// shown, and a fresh temporary folder per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"

namespace orv::test {

// Messages and questions share one list in call order; the two choosers leave no record. A preset
// answer is not used up, so it serves each call until the test changes it.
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

class TempDir {
 public:
  // mkdtemp fills in the X characters in place, so it needs a writable string.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes to a file in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string p = file(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::string path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace orv::test
