/*
 * Lets tests run code that asks the user something, with no window. Messages, questions and file
 * choices are logged in shown in call order, while answers and files are queues used from the
 * front. TempDir owns a folder for as long as it lives.
 */
#pragma once
// Test doubles shared by the core tests: a UserDialogs that records what was
// shown and gives scripted answers, and a fresh temporary folder per test.

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"

namespace orv::test {

class ScriptedDialogs : public UserDialogs {
 public:
  struct Shown {
    std::string kind;  // "message", "question", "file"
    std::string caption;
    std::string text;
  };
  void ShowMessage(const std::string& caption, const std::string& text) override {
    shown.push_back({"message", caption, text});
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    shown.push_back({"question", caption, text});
    // With no answer queued, the answer is no.
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> ChooseFile(const std::string& title,
                                        const std::string& filter) override {
    shown.push_back({"file", title, filter});
    // An empty queue means cancelled. A queued nullopt cancels one choice and leaves later ones
    // scripted.
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  // Cancels every time and leaves no entry in shown.
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }

  std::vector<Shown> shown;
  std::deque<bool> answers;
  std::deque<std::optional<std::string>> files;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder twice.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the semicolon, so the bytes are written before the path is
    // returned.
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }

 private:
  std::string path_;
};

// An unopenable file reads as an empty string.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace orv::test
