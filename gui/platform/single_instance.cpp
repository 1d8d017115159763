#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "common/file_locations.h"
#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

constexpr char kMagic[] = "ORV1";
constexpr int kHeader = 8;
constexpr int kMaxConnections = 8;
// The running program listens as soon as it holds its lock, before it loads
// anything: a socket that is not there by then will not come.
constexpr int kConnectWaitMs = 3000;

// A folder of the user's alone: ours, no link, nobody else may enter.
bool isPrivateFolder(const QString& dir) {
  struct stat st {};
  return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QByteArray HandOverMessage(const std::string& path) {
  QByteArray m(kMagic, 4);
  const auto n = static_cast<quint32>(path.size());
  for (int shift = 24; shift >= 0; shift -= 8) m.append(static_cast<char>((n >> shift) & 0xFF));
  m.append(path.data(), static_cast<qsizetype>(path.size()));
  return m;
}

HandOverDecoder::State HandOverDecoder::Feed(const QByteArray& bytes) {
  if (state_ != kMore) return state_;
  buffer_.append(bytes);
  const qsizetype magic = std::min<qsizetype>(buffer_.size(), 4);
  if (std::memcmp(buffer_.constData(), kMagic, static_cast<std::size_t>(magic)) != 0)
    return state_ = kBad;
  if (buffer_.size() < kHeader) return state_;
  quint32 n = 0;
  for (int i = 4; i < kHeader; ++i) n = (n << 8) | static_cast<unsigned char>(buffer_[i]);
  if (n > static_cast<quint32>(kMaxHandOverPath)) return state_ = kBad;
  if (buffer_.size() < kHeader + static_cast<qsizetype>(n)) return state_;
  path_.assign(buffer_.constData() + kHeader, n);
  buffer_.clear();
  const bool absolute = path_.empty() || path_.front() == '/';
  if (!absolute || path_.find('\0') != std::string::npos) {
    path_.clear();
    return state_ = kBad;
  }
  return state_ = kDone;
}

QString InstanceFolder(QString* error) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && isPrivateFolder(QFile::decodeName(runtime)))
    return QFile::decodeName(runtime);
  // Where the variable points in a login session, for a start without it.
  const QString session = u"/run/user/"_s + QString::number(::getuid());
  if (runtime.isEmpty() && isPrivateFolder(session)) return session;
  // Without a runtime folder: one of our own in the temporary folder, which
  // must really be ours (not made by someone else beforehand).
  const QString dir = QDir::tempPath() + u"/orvandelle-"_s + QString::number(::getuid());
  if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  if (!isPrivateFolder(dir)) {
    if (error) *error = dir + u" is not a folder of this user's alone"_s;
    return {};
  }
  return dir;
}

QString InstanceSocketPath(const QString& folder, const std::string& settingsFile) {
  // One name per settings file: a portable copy elsewhere runs beside this
  // one. A file reached through a link is named by where it really is.
  const QString canonical = QFileInfo(PathText(settingsFile)).canonicalFilePath();
  const std::string file = canonical.isEmpty() ? settingsFile : PathBytes(canonical);
  const QByteArray hash = QCryptographicHash::hash(
      QByteArray(file.data(), static_cast<qsizetype>(file.size())), QCryptographicHash::Sha256);
  return folder + u"/orvandelle-"_s + QString::fromLatin1(hash.toHex().left(16)) + u".socket"_s;
}

SingleInstance::SingleInstance(const std::string& settingsFile, QObject* parent) : QObject(parent) {
  // The lock stands beside the settings file it guards, so that two starts
  // that see different runtime folders still find each other's lock.
  const QString settings = PathText(settingsFile);
  const QString lockPath = settings + u".lock"_s;
  MakeFolders(PathBytes(QFileInfo(settings).absolutePath()), 0700);
  const QString folder = InstanceFolder(&error_);
  if (!folder.isEmpty()) socketPath_ = InstanceSocketPath(folder, settingsFile);
  lock_ = std::make_unique<QLockFile>(lockPath);
  // Held for the whole run: only a lock whose process is gone is stale.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    role_ = kPrimary;
  } else if (lock_->error() == QLockFile::LockFailedError) {
    role_ = kSecondary;
  } else {
    error_ = lockPath + u" cannot be made"_s;
  }
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::Listen(std::function<void(const std::string& path)> onHandOver) {
  if (role_ != kPrimary || socketPath_.isEmpty()) return false;
  onHandOver_ = std::move(onHandOver);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock: a socket there is a crashed run's.
  QLocalServer::removeServer(socketPath_);
  if (!server_->listen(socketPath_)) {
    error_ = socketPath_ + u": "_s + server_->errorString();
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
  return true;
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (open_ >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++open_;
    // Nothing larger than a message is ever held.
    socket->setReadBufferSize(kHeader + kMaxHandOverPath);
    // One message per connection; whatever follows it is not looked at.
    struct Reading {
      HandOverDecoder decoder;
      bool finished = false;
    };
    auto reading = std::make_shared<Reading>();
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // Half a message, or nothing at all: given up after a while.
    connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      --open_;
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reading] {
      if (reading->finished) {
        socket->readAll();
        return;
      }
      const HandOverDecoder::State state = reading->decoder.Feed(socket->readAll());
      if (state == HandOverDecoder::kMore) return;
      reading->finished = true;
      if (state == HandOverDecoder::kDone) {
        socket->write("K", 1);
        socket->flush();
      }
      socket->disconnectFromServer();
      if (state == HandOverDecoder::kDone && onHandOver_) {
        const std::string path = reading->decoder.path();
        // The opening may show a box: the sender has its answer already.
        QTimer::singleShot(0, this, [this, path] { onHandOver_(path); });
      }
    });
    timer->start(kHandOverTimeoutMs);
    if (socket->state() != QLocalSocket::ConnectedState) {
      --open_;
      socket->deleteLater();
    } else if (socket->bytesAvailable() > 0) {
      emit socket->readyRead();
    }
  }
}

bool SingleInstance::HandOver(const std::string& path, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  // The running program may be starting: its socket comes a moment after
  // its lock.
  for (;;) {
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(500)) break;
    if (clock.elapsed() > std::min(timeoutMs, kConnectWaitMs) || socketPath_.isEmpty()) {
      // Another machine's run (a shared home folder), or one that could not
      // listen: the lock says who holds the settings file.
      error_ = u"the running Orvandelle cannot be reached at "_s + socketPath_ +
               u"; if none runs, remove "_s + lock_->fileName();
      return false;
    }
    QThread::msleep(100);
  }
  socket.write(HandOverMessage(path));
  socket.flush();
  while (socket.bytesAvailable() < 1) {
    const int left = timeoutMs - static_cast<int>(clock.elapsed());
    if (left <= 0 || !socket.waitForReadyRead(left)) {
      error_ = u"the running Orvandelle does not answer"_s;
      return false;
    }
  }
  return socket.read(1) == "K";
}

}  // namespace orv::gui
