#include "sound/qt_media_player.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

std::int32_t clampMs(qint64 ms) {
  return static_cast<std::int32_t>(
      std::clamp<qint64>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

QtMediaPlayer::QtMediaPlayer(QObject* parent) : QObject(parent) {}

QtMediaPlayer::~QtMediaPlayer() = default;

namespace {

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

}  // namespace

bool QtMediaPlayer::makePlayer() {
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

Result QtMediaPlayer::Open(const std::string& path) {
  const QString name = PathText(path);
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
    return Result::Fail(ProgramBytes(errorText_));
  }
  file.close();
  if (!makePlayer() || !player_->isAvailable()) {
    // No media backend could be loaded: nothing will ever play.
    failed_ = true;
    errorText_ = u"No media player is available for "_s + name;
    return Result::Fail(ProgramBytes(errorText_));
  }
  failed_ = false;
  errorText_.clear();
  player_->setSource(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()));
  return Result::Ok();
}

void QtMediaPlayer::Play() {
  if (player_ && !failed_) player_->play();
}

void QtMediaPlayer::Stop() {
  if (player_) player_->stop();
}

void QtMediaPlayer::Pause() {
  if (!player_) return;
  if (player_->playbackState() == QMediaPlayer::PlayingState) {
    player_->pause();
  } else if (player_->playbackState() == QMediaPlayer::PausedState) {
    player_->play();
  }
}

MediaPlayer::Mode QtMediaPlayer::mode() const {
  if (failed_) return Mode::kError;
  if (!player_) return Mode::kNotReady;
  switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState:
      return Mode::kPlaying;
    case QMediaPlayer::PausedState:
      return Mode::kPaused;
    case QMediaPlayer::StoppedState:
      break;
  }
  return Mode::kStopped;
}

std::int32_t QtMediaPlayer::Length() const {
  return player_ ? clampMs(player_->duration()) : 0;
}

std::int32_t QtMediaPlayer::Position() const {
  return player_ ? clampMs(player_->position()) : 0;
}

void QtMediaPlayer::Seek(std::int32_t ms) {
  if (player_) player_->setPosition(ms);
}

std::string QtMediaPlayer::ErrorText() const {
  return ProgramBytes(errorText_);
}

}  // namespace orv::gui
