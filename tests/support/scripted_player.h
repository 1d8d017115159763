#pragma once
// The media player double of every test: it records what it was told, plays
// nothing, and lets the test end a song, refuse or break a file, and say the
// length it reports.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sound/media_player.h"

namespace orv::test {

class ScriptedPlayer : public MediaPlayer {
 public:
  Result Open(const std::string& path) override {
    log.push_back("open " + path);
    opened.push_back(path);
    open_ = path;
    position = 0;
    mode_ = Mode::kStopped;
    if (unopenable.count(path)) {
      mode_ = Mode::kError;
      return Result::Fail("cannot open " + path);
    }
    return Result::Ok();
  }
  void Play() override {
    log.push_back("play");
    mode_ = undecodable.count(open_) ? Mode::kError : Mode::kPlaying;
  }
  void Stop() override {
    log.push_back("stop");
    if (mode_ != Mode::kError) mode_ = Mode::kStopped;
  }
  void Pause() override {
    log.push_back("pause");
    if (mode_ == Mode::kPlaying) {
      mode_ = Mode::kPaused;
    } else if (mode_ == Mode::kPaused) {
      mode_ = Mode::kPlaying;
    }
  }
  Mode mode() const override { return mode_; }
  std::int32_t Length() const override {
    const auto it = lengths.find(open_);
    return it == lengths.end() ? 0 : it->second;
  }
  std::int32_t Position() const override { return position; }
  void Seek(std::int32_t ms) override {
    log.push_back("seek " + std::to_string(ms));
    position = ms;
  }
  std::string ErrorText() const override { return "cannot decode " + open_; }

  // The song that plays comes to its end.
  void End() { mode_ = Mode::kStopped; }

  std::vector<std::string> log;
  std::vector<std::string> opened;  // every path opened, in order
  std::map<std::string, std::int32_t> lengths;
  std::set<std::string> unopenable;   // Open fails at once
  std::set<std::string> undecodable;  // opens, then fails when played
  std::int32_t position = 0;

 private:
  std::string open_;
  Mode mode_ = Mode::kNotReady;
};

}  // namespace orv::test
