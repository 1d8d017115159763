#pragma once
// The music's player: the media module (sound/media_backend.h), loaded the
// first time a song is opened. A run that plays no music never loads it, nor
// Qt Multimedia. The module is looked for beside the program, then where an
// installation puts it (lib/orvandelle beside bin); without it every Open
// fails, which the music treats like any file it cannot play.

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

#include "sound/media_backend.h"
#include "sound/media_player.h"

namespace orv::gui {

// Where the module may be, in the order tried.
QStringList MediaModulePaths();

class QtMediaPlayer : public MediaPlayer {
 public:
  QtMediaPlayer();
  ~QtMediaPlayer() override;

  Result Open(const std::string& path) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  Mode mode() const override;
  std::int32_t Length() const override;
  std::int32_t Position() const override;
  void Seek(std::int32_t ms) override;
  std::string ErrorText() const override;

 private:
  // False, with errorText_, when the module cannot be had.
  bool load();

  QLibrary library_;
  std::unique_ptr<MediaBackend> backend_;
  QString errorText_;  // why the module is not there
};

}  // namespace orv::gui
