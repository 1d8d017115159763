/*
 * Finds and loads the media module on the first Open and passes the player's calls on to the
 * backend it makes. Until a backend exists, the transport calls do nothing and length and position
 * are 0. The reason for a failed load is kept in errorText_, which serves both as the message and
 * as the mark that loading was tried.
 */
#include "sound/qt_media_player.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/text_adapter.h"

#ifndef ORV_MEDIA_MODULE_DIR
#define ORV_MEDIA_MODULE_DIR "../lib/orvandelle"
#endif

namespace orv::gui {

using namespace Qt::StringLiterals;

QStringList MediaModulePaths() {
  const QString dir = QCoreApplication::applicationDirPath();
  const QString name = QString::fromLatin1(kMediaModuleName);
  // An ORV_MEDIA_MODULE_DIR is taken relative to the program's directory, not to the working
  // directory.
  return {dir + u'/' + name,
          QFileInfo(dir + u'/' + QString::fromLatin1(ORV_MEDIA_MODULE_DIR) + u'/' + name)
              .absoluteFilePath()};
}

QtMediaPlayer::QtMediaPlayer() = default;

QtMediaPlayer::~QtMediaPlayer() {
  // The backend's code is the module's: it goes first. The module stays
  // loaded (Qt Multimedia keeps threads of its own).
  backend_.reset();
}

bool QtMediaPlayer::load() {
  if (backend_) return true;
  // A failed search is not repeated: a module installed later is not found by this object.
  if (!errorText_.isEmpty()) return false;  // tried once already
  QStringList tried;
  for (const QString& path : MediaModulePaths()) {
    if (!QFileInfo(path).isFile()) {
      tried << path;
      continue;
    }
    library_.setFileName(path);
    if (!library_.load()) {
      tried << library_.errorString();
      continue;
    }
    const auto make = reinterpret_cast<MediaBackendFactory>(library_.resolve(kMediaBackendFactory));
    if (make) {
      backend_.reset(make());
      return true;
    }
    tried << path + u": no "_s + QString::fromLatin1(kMediaBackendFactory);
    // The library lacks the factory, so it is released before the next path is put into the same
    // QLibrary.
    library_.unload();
  }
  errorText_ = u"No media player is available (the media module is not there: "_s +
               tried.join(u"; "_s) + u')';
  return false;
}

Result QtMediaPlayer::Open(const std::string& path) {
  if (!load()) return Result::Fail(ProgramBytes(errorText_));
  if (!backend_->open(PathText(path))) return Result::Fail(ProgramBytes(backend_->errorText()));
  return Result::Ok();
}

void QtMediaPlayer::Play() {
  if (backend_) backend_->play();
}

void QtMediaPlayer::Stop() {
  if (backend_) backend_->stop();
}

void QtMediaPlayer::Pause() {
  if (backend_) backend_->pause();
}

MediaPlayer::Mode QtMediaPlayer::mode() const {
  if (backend_) return backend_->mode();
  // Before the first Open nothing has failed yet, so the mode is not ready; after a failed load it
  // is an error.
  return errorText_.isEmpty() ? Mode::kNotReady : Mode::kError;
}

std::int32_t QtMediaPlayer::Length() const {
  return backend_ ? backend_->length() : 0;
}

std::int32_t QtMediaPlayer::Position() const {
  return backend_ ? backend_->position() : 0;
}

void QtMediaPlayer::Seek(std::int32_t ms) {
  if (backend_) backend_->seek(ms);
}

std::string QtMediaPlayer::ErrorText() const {
  return ProgramBytes(backend_ ? backend_->errorText() : errorText_);
}

}  // namespace orv::gui
