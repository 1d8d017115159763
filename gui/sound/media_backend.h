#pragma once
// What the media module (liborvandelle-media.so, gui/media) gives the
// program: a player over Qt Multimedia behind plain virtual calls, so that
// the program itself links no Qt Multimedia and a run that plays no music
// never loads it, nor the sound libraries below it. The module exports one C
// function, kMediaBackendFactory, that makes a backend.

#include <QString>
#include <cstdint>

#include "sound/media_player.h"

namespace orv::gui {

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  // As MediaPlayer's, for a file name already in Qt's form; false with
  // errorText() when the file cannot be opened or nothing can play it.
  virtual bool open(const QString& name) = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual MediaPlayer::Mode mode() const = 0;
  virtual std::int32_t length() const = 0;
  virtual std::int32_t position() const = 0;
  virtual void seek(std::int32_t ms) = 0;
  virtual QString errorText() const = 0;
};

using MediaBackendFactory = MediaBackend* (*)();
inline constexpr char kMediaBackendFactory[] = "orvandelle_make_media_backend";
// The module's file name.
inline constexpr char kMediaModuleName[] = "liborvandelle-media.so";

}  // namespace orv::gui
