#pragma once
// The only ways core reaches the user. The GUI implements them with dialogs;
// tests use a scripted double. Nothing in core opens a window directly, so a
// core operation never blocks on a dialog that a test cannot answer.

#include <optional>
#include <string>
#include <vector>

namespace orv {

// Message boxes and questions. Texts are the program's 8-bit strings; the GUI
// decides how they become screen text.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A box with one OK button.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A Yes/No question; true means Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // A file to open, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const std::string& title,
                                                const std::string& filter) = 0;
  // A folder, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
  // Several files to open, in the dialog's order; none when the user
  // cancelled. A front end without a multiple choice asks for one.
  virtual std::vector<std::string> ChooseFiles(const std::string& title,
                                               const std::string& filter) {
    std::optional<std::string> one = ChooseFile(title, filter);
    return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
  }
};

// A do-nothing implementation for front ends without a user to ask (the
// command-line tool prints messages instead; see tools/).
class SilentDialogs : public UserDialogs {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> ChooseFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }
};

}  // namespace orv
