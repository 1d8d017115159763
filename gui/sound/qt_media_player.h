#pragma once
// The music's player over Qt Multimedia: a QMediaPlayer with a QAudioOutput,
// on the GStreamer backend unless QT_MEDIA_BACKEND names another. Both are
// made on the first Open, so a run that plays no music never starts the
// media framework, and a machine without a sound device or without a media
// backend starts and reads as any other (every Open then fails, which the
// music treats like any file it cannot play).

#include <QObject>
#include <QString>

#include "sound/media_player.h"

class QAudioOutput;
class QMediaPlayer;

namespace orv::gui {

class QtMediaPlayer : public QObject, public MediaPlayer {
  Q_OBJECT

 public:
  explicit QtMediaPlayer(QObject* parent = nullptr);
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
  // False when no media backend is there to play through.
  bool makePlayer();

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  bool failed_ = false;  // the open file could not be decoded or played
  QString errorText_;
};

}  // namespace orv::gui
