/*
 * Lets a test play the user: the test fills the answer queues beforehand, and each question or
 * file or folder request takes the front entry of its queue. Messages and questions are logged
 * twice, by kind and in one common list that keeps their order. Unused answers stay queued for
 * later calls.
 */
#pragma once
// A UserDialogs double: records every box and question, answers from a script.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"

namespace orv::test {

class ScriptedDialogs : public UserDialogs {
 public:
  struct Shown {
    std::string caption;
    std::string text;
    bool operator==(const Shown&) const = default;
  };
  // Everything asked of the user in order; kind is "message", "question" or "file".
  struct Event {
    std::string kind;
    std::string caption;
    std::string text;
  };

  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.push_back({caption, text});
    shown.push_back({"message", caption, text});
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    questions.push_back({caption, text});
    shown.push_back({"question", caption, text});
    // With no answer left the reply is no: after {true}, the first question gets true and the
    // second false.
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> ChooseFile(const std::string& title,
                                        const std::string& filter) override {
    shown.push_back({"file", title, filter});
    return next(files);
  }
  std::optional<std::string> ChooseFolder(const std::string&) override { return next(folders); }

  std::vector<Shown> messages;
  std::vector<Event> shown;
  std::vector<Shown> questions;
  std::deque<bool> answers;
  // A queued nullopt plays a cancelled dialog; the caller gets the same result from an empty
  // queue.
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> folders;

 private:
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    // Copied first, because pop_front destroys the element.
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

}  // namespace orv::test
