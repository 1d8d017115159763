#pragma once
// The one UserDialogs double of every test, core and GUI alike: it records
// every box, question and file or folder dialog in order, and answers from a
// script (the next answer to a question, the next name a dialog returns).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"

namespace orv::test {

class ScriptedDialogs : public UserDialogs {
 public:
  struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
  };
  struct Event {
    std::string kind;  // "message" or "question"; "file", "files", "folder" or "save" for dialogs
    std::string caption;
    std::string text;  // a file dialog's filter
  };

  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.push_back({caption, text});
    shown.push_back({"message", caption, text});
    if (whileOpen) whileOpen();
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    questions.push_back({caption, text});
    shown.push_back({"question", caption, text});
    if (answers.empty()) return answer;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> ChooseFile(const std::string& title,
                                        const std::string& filter) override {
    fileDialogs.push_back({"file", title, filter});
    if (whileOpen) whileOpen();
    return next(files);
  }
  std::optional<std::string> ChooseFolder(const std::string& title) override {
    fileDialogs.push_back({"folder", title, {}});
    return next(folders);
  }
  std::vector<std::string> ChooseFiles(const std::string& title,
                                       const std::string& filter) override {
    fileDialogs.push_back({"files", title, filter});
    if (fileLists.empty()) return {};
    auto v = fileLists.front();
    fileLists.pop_front();
    return v;
  }
  // The folder dialog's start folder is its event's text.
  std::optional<std::string> ChooseFolderFrom(const std::string& title,
                                              const std::string& start) override {
    fileDialogs.push_back({"folder", title, start});
    return next(folders);
  }
  std::optional<std::string> ChooseSaveFile(const std::string& title,
                                            const std::string& filter) override {
    fileDialogs.push_back({"save", title, filter});
    return next(saveFiles);
  }

  std::vector<Box> messages;       // the boxes
  std::vector<Box> questions;      // the questions
  std::vector<Event> shown;        // boxes and questions, in order
  std::vector<Event> fileDialogs;  // file and folder dialogs, in order
  // Answers: the questions' in turn, then answer; the dialogs' in turn, then none.
  std::deque<bool> answers;
  bool answer = false;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> folders;
  std::deque<std::vector<std::string>> fileLists;  // the several-files dialog's answers
  std::deque<std::optional<std::string>> saveFiles;
  // What happens while a box or the open dialog is up (a real one runs an
  // event loop of its own and takes the focus).
  std::function<void()> whileOpen;

 private:
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

}  // namespace orv::test
