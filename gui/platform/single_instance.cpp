#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/file_locations.h"
#include "common/file_replace.h"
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

// How many names a folder of our own in the temporary folder may take, the
// first one and then "-1", "-2" ...: another user may have taken a name
// before us, and each start walks the names in the same order.
constexpr int kTemporaryFolderNames = 8;

// A folder of the user's alone: ours, no link, nobody else may enter.
bool isPrivateFolder(const QString& dir) {
  struct stat st {};
  return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString errnoText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray bytes = QFile::encodeName(path);
  address = {};
  address.sun_family = AF_UNIX;
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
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
  // must really be ours (not made by someone else beforehand). A name taken
  // by another is passed over for the next; a folder once ours stays ours,
  // so every start finds the same one.
  const QString base = QDir::tempPath() + u"/orvandelle-"_s + QString::number(::getuid());
  QString refused;
  for (int k = 0; k < kTemporaryFolderNames; ++k) {
    const QString dir = k == 0 ? base : base + u"-"_s + QString::number(k);
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
      refused = dir + u": "_s + errnoText();
      continue;
    }
    if (isPrivateFolder(dir)) return dir;
    refused = dir + u" is not a folder of this user's alone"_s;
  }
  if (error) {
    *error = u"no folder of this user's alone for the socket: "_s + base + u" to "_s + base +
             u"-"_s + QString::number(kTemporaryFolderNames - 1) + u" are taken ("_s + refused +
             u")"_s;
  }
  return {};
}

std::string ResolvedSettingsFile(const std::string& settingsFile) {
  // The file the save writes: links followed to their end, then the folder
  // it stands in without links, so that every way to one file gives one name.
  std::string target;
  int error = 0;
  if (!ResolveFinalTarget(RealFileSystem(), settingsFile, target, error)) target = settingsFile;
  const auto slash = target.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return target;
  std::string out(real);
  std::free(real);
  return (out == "/" ? out : out + "/") + name;
}

QString InstanceSocketPath(const QString& folder, const std::string& settingsFile) {
  // One name per settings file: a portable copy elsewhere runs beside this
  // one. A file reached through a link is named by where it really is.
  const std::string file = ResolvedSettingsFile(settingsFile);
  const QByteArray hash = QCryptographicHash::hash(
      QByteArray(file.data(), static_cast<qsizetype>(file.size())), QCryptographicHash::Sha256);
  return folder + u"/orvandelle-"_s + QString::fromLatin1(hash.toHex().left(16)) + u".socket"_s;
}

SingleInstance::SingleInstance(const std::string& settingsFile, QObject* parent) : QObject(parent) {
  // The lock stands beside the settings file it guards, so that two starts
  // that see different runtime folders still find each other's lock. Two
  // paths to one file (links) lock the one file they write.
  const QString settings = PathText(settingsFile);
  MakeFolders(PathBytes(QFileInfo(settings).absolutePath()), 0700);
  lockPath_ = PathText(ResolvedSettingsFile(settingsFile)) + u".lock"_s;
  const QString folder = InstanceFolder(&error_);
  if (!folder.isEmpty()) socketPath_ = InstanceSocketPath(folder, settingsFile);
  // The kernel's lock on the open file: held while this process lives, and
  // gone with it however it ends, so a crash leaves nothing to clear.
  lockFd_ = ::open(QFile::encodeName(lockPath_).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    error_ = lockPath_ + u" cannot be made: "_s + errnoText();
    return;
  }
  if (tryLock()) {
    role_ = kPrimary;
  } else if (errno == EWOULDBLOCK) {
    role_ = kSecondary;
  } else {
    error_ = lockPath_ + u" cannot be locked: "_s + errnoText();
  }
}

bool SingleInstance::tryLock() {
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) return false;
  // Who holds it, for a person who looks.
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  if (::ftruncate(lockFd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(lockFd_, pid.constData(), pid.size(), 0);
  }
  return true;
}

SingleInstance::~SingleInstance() {
  StopListening();
  // The lock file stays: unlinking it would let a start that opened it just
  // before lock a file nobody else finds.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::StopListening() {
  // Each notifier goes before its descriptor does.
  for (const auto& c : connections_) {
    delete c->notifier;
    delete c->timer;
    ::close(c->fd);
  }
  connections_.clear();
  onHandOver_ = nullptr;
  if (listenFd_ >= 0) {
    delete listener_;
    listener_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(QFile::encodeName(socketPath_).constData());
  }
}

bool SingleInstance::Listen(std::function<void(const std::string& path)> onHandOver) {
  if (role_ != kPrimary || socketPath_.isEmpty()) return false;
  onHandOver_ = std::move(onHandOver);
  sockaddr_un address;
  if (!socketAddress(socketPath_, address)) {
    error_ = socketPath_ + u": the name is too long for a socket"_s;
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = socketPath_ + u": "_s + errnoText();
    return false;
  }
  // We hold the lock: a socket there is a crashed run's.
  ::unlink(address.sun_path);
  // Only the user may connect, whatever the folder allows.
  const mode_t mask = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(fd, kMaxConnections) != 0) {
    error_ = socketPath_ + u": "_s + errnoText();
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::accept);
  return true;
}

void SingleInstance::accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;  // none waiting (or one that went away)
    // Another user's process is never heard, whatever the socket's mode.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (connections_.size() >= kMaxConnections ||
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    Connection* raw = c.get();
    raw->fd = fd;
    raw->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { read(raw); });
    // Half a message, or nothing at all: given up after a while.
    raw->timer = new QTimer(this);
    raw->timer->setSingleShot(true);
    connect(raw->timer, &QTimer::timeout, this, [this, raw] { drop(raw); });
    raw->timer->start(kHandOverTimeoutMs);
    connections_.push_back(std::move(c));
  }
}

void SingleInstance::read(Connection* c) {
  // Nothing larger than a message is ever held.
  char buffer[4096];
  const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    drop(c);  // hung up (or broke) before a whole message
    return;
  }
  // One message per connection; whatever follows it is not looked at.
  const HandOverDecoder::State state =
      c->decoder.Feed(QByteArray(buffer, static_cast<qsizetype>(n)));
  if (state == HandOverDecoder::kMore) return;
  if (state == HandOverDecoder::kDone) {
    [[maybe_unused]] const ssize_t sent = ::send(c->fd, "K", 1, MSG_NOSIGNAL);
    const std::string path = c->decoder.path();
    // The opening may show a box: the sender has its answer already.
    if (onHandOver_) {
      QTimer::singleShot(0, this, [this, path] {
        if (onHandOver_) onHandOver_(path);
      });
    }
  }
  drop(c);
}

void SingleInstance::drop(Connection* c) {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [c](const std::unique_ptr<Connection>& p) { return p.get() == c; });
  if (it == connections_.end()) return;
  c->notifier->setEnabled(false);
  c->notifier->deleteLater();
  c->timer->stop();
  c->timer->deleteLater();
  ::close(c->fd);
  connections_.erase(it);
}

QString SingleInstance::holder() const {
  // The running program writes its process number into the lock.
  QFile lock(lockPath_);
  if (!lock.open(QIODevice::ReadOnly)) return {};
  const QByteArray pid = lock.read(32).trimmed();
  bool ok = false;
  pid.toLongLong(&ok);
  return ok ? u" (process "_s + QString::fromLatin1(pid) + u")"_s : QString();
}

bool SingleInstance::HandOver(const std::string& path, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  sockaddr_un address;
  const bool addressed = socketAddress(socketPath_, address);
  int fd = -1;
  // The running program may be starting: its socket comes a moment after
  // its lock.
  for (;;) {
    if (addressed) {
      fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd >= 0 &&
          ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        break;
      }
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    // The running program ended (or lost its window and stopped listening
    // on its way out): once its lock is free, this start is the program.
    if (role_ == kSecondary && tryLock()) {
      role_ = kPrimary;
      error_.clear();
      return false;
    }
    if (!addressed) {
      error_ =
          u"the Orvandelle that holds "_s + lockPath_ + holder() + u" cannot be reached: "_s +
          (socketPath_.isEmpty() ? error_ : socketPath_ + u": the name is too long for a socket"_s);
      return false;
    }
    if (clock.elapsed() > std::min(timeoutMs, kConnectWaitMs)) {
      // Another machine's run (a shared home folder), or one that could not
      // listen, or one that sees another runtime folder. The lock is held:
      // removing it would only let two programs write one file.
      error_ = u"the Orvandelle that holds "_s + lockPath_ + holder() +
               u" cannot be reached at "_s + socketPath_;
      return false;
    }
    QThread::msleep(100);
  }
  const QByteArray message = HandOverMessage(path);
  for (qsizetype sent = 0; sent < message.size();) {
    const ssize_t n = ::send(fd, message.constData() + sent,
                             static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      error_ = u"the running Orvandelle does not answer"_s;
      return false;
    }
    sent += n;
  }
  char answer = 0;
  for (;;) {
    const int left = timeoutMs - static_cast<int>(clock.elapsed());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, left) <= 0) {
      if (left > 0 && errno == EINTR) continue;
      ::close(fd);
      error_ = u"the running Orvandelle does not answer"_s;
      return false;
    }
    const ssize_t n = ::recv(fd, &answer, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fd);
  if (answer != 'K') {
    error_ = u"the running Orvandelle does not answer"_s;
    return false;
  }
  return true;
}

}  // namespace orv::gui
