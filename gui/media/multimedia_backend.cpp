// The media module: the music's player over Qt Multimedia, a QMediaPlayer
// with a QAudioOutput, on the GStreamer backend unless QT_MEDIA_BACKEND names
// another. Both are made on the first open, so that loading the module
// starts no media framework yet, and a machine without a sound device or
// without a media backend plays nothing (every open then fails, which the
// music treats like any file it cannot play).
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "sound/media_backend.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

std::int32_t clampMs(qint64 ms) {
  return static_cast<std::int32_t>(
      std::clamp<qint64>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

// The media backends Qt could load: the plugins of its multimedia folders
// ("gstreamer" for libgstreamermediaplugin.so).
QStringList mediaBackends() {
  QStringList found;
  for (const QString& dir : QCoreApplication::libraryPaths()) {
    const QFileInfoList plugins =
        QDir(dir + u"/multimedia"_s).entryInfoList({u"lib*mediaplugin.so"_s}, QDir::Files);
    for (const QFileInfo& f : plugins) {
      found << f.fileName().mid(3, f.fileName().size() - 3 - 14);  // "lib", "mediaplugin.so"
    }
  }
  return found;
}

class MultimediaBackend : public QObject, public MediaBackend {
 public:
  bool open(const QString& name) override {
    // What cannot even be read is said at once; what cannot be decoded is
    // found by the player a moment later.
    // A named pipe or a device is never opened: reading one could wait for ever.
    const QFileInfo info(name);
    QFile file(name);
    const bool regular = info.isFile();  // through links; a pipe is no file
    if (info.isDir() || (info.exists() && !regular) || !file.open(QIODevice::ReadOnly)) {
      const QString reason = info.isDir()                ? u"Is a directory"_s
                             : info.exists() && !regular ? u"Not a regular file"_s
                                                         : file.errorString();
      if (player_) player_->setSource(QUrl());
      failed_ = true;
      errorText_ = u"Cannot open "_s + name + u" ("_s + reason + u')';
      return false;
    }
    file.close();
    if (!makePlayer() || !player_->isAvailable()) {
      // No media backend could be loaded: nothing will ever play.
      failed_ = true;
      errorText_ = u"No media player is available for "_s + name;
      return false;
    }
    failed_ = false;
    errorText_.clear();
    player_->setSource(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()));
    return true;
  }

  void play() override {
    if (player_ && !failed_) player_->play();
  }

  void stop() override {
    if (player_) player_->stop();
  }

  void pause() override {
    if (!player_) return;
    if (player_->playbackState() == QMediaPlayer::PlayingState) {
      player_->pause();
    } else if (player_->playbackState() == QMediaPlayer::PausedState) {
      player_->play();
    }
  }

  MediaPlayer::Mode mode() const override {
    if (failed_) return MediaPlayer::Mode::kError;
    if (!player_) return MediaPlayer::Mode::kNotReady;
    switch (player_->playbackState()) {
      case QMediaPlayer::PlayingState:
        return MediaPlayer::Mode::kPlaying;
      case QMediaPlayer::PausedState:
        return MediaPlayer::Mode::kPaused;
      case QMediaPlayer::StoppedState:
        break;
    }
    return MediaPlayer::Mode::kStopped;
  }

  std::int32_t length() const override { return player_ ? clampMs(player_->duration()) : 0; }
  std::int32_t position() const override { return player_ ? clampMs(player_->position()) : 0; }

  void seek(std::int32_t ms) override {
    if (player_) player_->setPosition(ms);
  }

  QString errorText() const override { return errorText_; }

 private:
  // False when no media backend is there to play through.
  bool makePlayer() {
    if (player_) return true;
    // Qt Multimedia ends the program when it finds no backend it can load, so
    // the player is made only with one at hand; GStreamer where it is there.
    const QStringList backends = mediaBackends();
    const QString chosen = qEnvironmentVariable("QT_MEDIA_BACKEND");
    if (chosen.isEmpty() ? backends.isEmpty() : !backends.contains(chosen)) return false;
    if (chosen.isEmpty() && backends.contains(u"gstreamer"_s)) {
      qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& text) {
              if (error == QMediaPlayer::NoError) return;
              failed_ = true;
              errorText_ = text;
            });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::InvalidMedia) failed_ = true;
    });
    return true;
  }

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  bool failed_ = false;  // the open file could not be decoded or played
  QString errorText_;
};

}  // namespace

}  // namespace orv::gui

extern "C" Q_DECL_EXPORT orv::gui::MediaBackend* orvandelle_make_media_backend() {
  return new orv::gui::MultimediaBackend;
}
