#pragma once
// The result of a core operation that can fail: success, or a message for the
// user. Core never throws across into the GUI.

#include <string>
#include <utility>

namespace orv {

class [[nodiscard]] Result {
 public:
  static Result Ok() { return Result(); }
  static Result Fail(std::string message) { return Result(std::move(message)); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& message() const { return message_; }

 private:
  Result() = default;
  explicit Result(std::string message) : ok_(false), message_(std::move(message)) {}

  bool ok_ = true;
  std::string message_;
};

}  // namespace orv
