#pragma once
// One program per user and settings file, so that two never write the same
// ov.ini. The first start holds a lock on a file beside the settings file
// ("ov.ini.lock", the kernel's flock, which ends with the process however it
// ends) for its whole run and listens on a local socket in a folder only the
// user may enter ($XDG_RUNTIME_DIR, /run/user/UID without it, or a folder of
// the user's own in the temporary folder, "orvandelle-UID", or "-1" to "-7"
// after it where another user took that name); only the user's own processes are
// heard on it. A later start finds the lock held and hands its file over the
// socket (no file: the running window just comes to the front), then ends.
// A run that crashed leaves its socket: the next start replaces it.
//
// A message is "ORV1", the path's length as four bytes (most significant
// first) and the path's bytes; the answer is the byte 'K'. A connection that
// sends anything else, a path longer than kMaxHandOverPath, or stops half way
// for kHandOverTimeoutMs is closed and forgotten.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace orv::gui {

constexpr int kMaxHandOverPath = 16384;
constexpr int kHandOverTimeoutMs = 2000;

// The message that hands path over.
QByteArray HandOverMessage(const std::string& path);

// Takes a message in pieces as they arrive.
class HandOverDecoder {
 public:
  enum State { kMore, kDone, kBad };
  State Feed(const QByteArray& bytes);
  // Once kDone: an absolute path, or empty for "come to the front".
  const std::string& path() const { return path_; }

 private:
  QByteArray buffer_;
  State state_ = kMore;
  std::string path_;
};

// The folder of the socket; empty, with error set, when no folder private to
// the user can be had.
QString InstanceFolder(QString* error);
// The settings file as the save writes it: links followed, the folder's real
// path. The lock stands beside it and the socket is named after it.
std::string ResolvedSettingsFile(const std::string& settingsFile);
// The socket's path for a settings file.
QString InstanceSocketPath(const QString& folder, const std::string& settingsFile);

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum Role {
    kPrimary,    // this program owns the settings file
    kSecondary,  // another one runs: hand over and end
    kAlone,      // no lock could be had (see error()): runs without hand-over
  };
  explicit SingleInstance(const std::string& settingsFile, QObject* parent = nullptr);
  ~SingleInstance() override;

  Role role() const { return role_; }
  const QString& error() const { return error_; }
  const QString& socketPath() const { return socketPath_; }

  // kPrimary: listens; every path handed over reaches onHandOver, from the
  // event loop. False, with error(), when the socket cannot be made.
  bool Listen(std::function<void(const std::string& path)> onHandOver);
  // kPrimary: no more hand-overs are taken (the window is gone); the lock
  // stays until the program ends.
  void StopListening();
  // kSecondary: hands path over, waiting at most timeoutMs for the running
  // program to take it. False, with error(), when it does not; false with
  // role() kPrimary when the running program ended meanwhile and this one
  // holds the lock now.
  bool HandOver(const std::string& path, int timeoutMs);

 private:
  struct Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
    HandOverDecoder decoder;
  };
  void accept();
  void read(Connection* connection);
  void drop(Connection* connection);
  bool tryLock();
  // " (process N)" of the lock's holder, when the lock says.
  QString holder() const;

  Role role_ = kAlone;
  QString error_;
  QString socketPath_;
  QString lockPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  QSocketNotifier* listener_ = nullptr;
  std::function<void(const std::string&)> onHandOver_;
  std::vector<std::unique_ptr<Connection>> connections_;  // being read
};

}  // namespace orv::gui
