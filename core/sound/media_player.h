#pragma once
// The media player the music plays through: one invisible player, driven by
// the playlist operations (core/sound/music.h). The GUI adapts Qt Multimedia
// to it; tests script it. Lengths and positions are milliseconds.
//
// Open releases whatever was open before. It fails at once for a file that
// cannot be opened at all; a file that opens but cannot be decoded may fail
// later, and the mode then reads kError until the next Open.

#include <cstdint>
#include <string>

#include "common/result.h"

namespace orv {

class MediaPlayer {
 public:
  enum class Mode { kNotReady, kStopped, kPlaying, kPaused, kError };

  virtual ~MediaPlayer() = default;
  virtual Result Open(const std::string& path) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Pauses a playing song and resumes a paused one.
  virtual void Pause() = 0;
  virtual Mode mode() const = 0;
  // 0 while the player does not know it yet.
  virtual std::int32_t Length() const = 0;
  virtual std::int32_t Position() const = 0;
  virtual void Seek(std::int32_t ms) = 0;
  // What went wrong when mode() reads kError.
  virtual std::string ErrorText() const { return {}; }
};

// Where no player exists (the command-line tool): nothing can be opened.
class NoMediaPlayer : public MediaPlayer {
 public:
  Result Open(const std::string&) override { return Result::Fail("No media player"); }
  void Play() override {}
  void Stop() override {}
  void Pause() override {}
  Mode mode() const override { return Mode::kNotReady; }
  std::int32_t Length() const override { return 0; }
  std::int32_t Position() const override { return 0; }
  void Seek(std::int32_t) override {}
};

}  // namespace orv
