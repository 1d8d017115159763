// One program per settings file, with real processes: a portable copy of the
// program in a fresh folder runs, second starts hand their files to it over
// its socket, a sender of garbage is dropped without harm, and a run that
// was killed leaves nothing that stops the next one.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/single_instance.h"

using namespace orv::gui;
using namespace Qt::StringLiterals;

namespace {

// The program copied into bin/ of a fresh folder, with an ov.ini beside it,
// and a runtime folder of its own.
struct Installation {
  Installation() {
    QDir(dir.path()).mkpath(u"bin"_s);
    QDir(dir.path()).mkpath(u"run"_s);
    QFile::setPermissions(dir.filePath(u"run"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program = dir.filePath(u"bin/orvandelle"_s);
    QFile::copy(QStringLiteral(ORV_PROGRAM), program);
    write(u"bin/ov.ini"_s, "[OPTIONS]\r\nTimesRun=1\r\n");
    socket =
        InstanceSocketPath(dir.filePath(u"run"_s), dir.filePath(u"bin/ov.ini"_s).toStdString());
  }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }
  QByteArray settings() const {
    QFile f(dir.filePath(u"bin/ov.ini"_s));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // A start of the program with these arguments, from the folder.
  std::unique_ptr<QProcess> start(const QStringList& arguments) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, platform);
    if (!display.isEmpty()) env.insert(u"DISPLAY"_s, display);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.isEmpty() ? dir.filePath(u"run"_s) : runtime);
    if (!temporary.isEmpty()) env.insert(u"TMPDIR"_s, temporary);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir.path());
    p->start(program, arguments);
    p->waitForStarted();
    return p;
  }
  // A second start: how it ended, within the time given.
  int run(const QStringList& arguments, int ms = 15000) {
    auto p = start(arguments);
    if (!p->waitForFinished(ms)) {
      p->kill();
      p->waitForFinished();
      return -1;
    }
    errors = p->readAllStandardError();
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
  }
  // The first start, once its socket answers.
  std::unique_ptr<QProcess> startFirst() {
    auto p = start({});
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(socket) && clock.elapsed() < 15000) QTest::qWait(50);
    return p;
  }
  static bool ends(QProcess& p) {
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  QTemporaryDir dir;
  QString program;
  QString socket;
  QByteArray errors;
  QString runtime;  // another runtime folder than run/, for a start that sees one
  QString platform = u"offscreen"_s;
  QString display;
  QString temporary;  // TMPDIR, when set
};

// Sends bytes to the running program's socket and says whether it hung up
// within ms without answering.
bool droppedWithoutAnswer(const QString& socket, const QByteArray& bytes, int ms) {
  QLocalSocket s;
  s.connectToServer(socket);
  if (!s.waitForConnected(2000)) return false;
  s.write(bytes);
  s.flush();
  QElapsedTimer clock;
  clock.start();
  QByteArray answer;
  while (s.state() == QLocalSocket::ConnectedState && clock.elapsed() < ms) {
    s.waitForReadyRead(100);
    answer += s.readAll();
  }
  return s.state() != QLocalSocket::ConnectedState && answer.isEmpty();
}

}  // namespace

class HandOverTest : public QObject {
  Q_OBJECT

 private slots:
  void secondStartsHandTheirFilesOver();
  void aKilledRunDoesNotStopTheNext();
  void aRunThatStoppedListeningTakesNoFile();
  void twoPathsToOneSettingsFileHaveOneOwner();
  void aTemporaryFolderTakenByAnotherIsPassedOver();
};

void HandOverTest::secondStartsHandTheirFilesOver() {
  Installation i;
  const QString first = i.write(u"first.txt"_s, "one two three ");
  const QString second = i.write(u"second book.txt"_s, "four five six ");
  auto running = i.startFirst();
  QVERIFY(QFile::exists(i.socket));
  QCOMPARE(QFileInfo(i.socket).permissions() & (QFile::ReadOther | QFile::WriteOther),
           QFile::Permissions());

  // A relative name, then a URL; and a start without a file just raises.
  QCOMPARE(i.run({u"first.txt"_s}), 0);
  QCOMPARE(i.run({QUrl::fromLocalFile(second).toString()}), 0);
  QCOMPARE(i.run({}), 0);
  // A second start hands over before it looks for a display: one that
  // cannot be reached is no matter.
  i.platform = u"xcb"_s;
  i.display = u":9999"_s;
  QCOMPARE(i.run({u"first.txt"_s}), 0);
  i.platform = u"offscreen"_s;
  i.display.clear();
  // A name that is no file is said, and nothing is handed over.
  QCOMPARE(i.run({u"missing.txt"_s}), 1);
  QVERIFY2(i.errors.contains("orvandelle: missing.txt: No such file"), i.errors.constData());

  // Garbage, a huge length, a message that stops half way: each connection
  // is dropped (the last after a while), and the program goes on.
  QVERIFY(droppedWithoutAnswer(i.socket, "GET / HTTP/1.0\r\n\r\n", 5000));
  QVERIFY(droppedWithoutAnswer(i.socket, QByteArray("ORV1\x7f\xff\xff\xff", 8), 5000));
  QVERIFY(droppedWithoutAnswer(i.socket, QByteArray(1 << 20, 'x'), 5000));
  QVERIFY(droppedWithoutAnswer(i.socket, HandOverMessage(first.toStdString()).left(12), 8000));
  QCOMPARE(running->state(), QProcess::Running);
  QCOMPARE(i.run({u"./first.txt"_s}), 0);

  // A start that sees another runtime folder cannot reach the running one,
  // but finds its lock beside the settings file: it says so and ends.
  QTemporaryDir elsewhere;
  QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  i.runtime = elsewhere.path();
  QCOMPARE(i.run({u"first.txt"_s}), 1);
  QVERIFY2(i.errors.contains("cannot be reached"), i.errors.constData());
  i.runtime.clear();

  // Only the running program wrote the settings: its exit writes both
  // texts' records, the one opened last as LastFile.
  QVERIFY(Installation::ends(*running));
  const QByteArray ini = i.settings();
  QVERIFY2(ini.contains("LastFile=" + QFile::encodeName(first) + "\r\n"), ini.constData());
  QVERIFY(ini.contains(QFile::encodeName(second)));
  QVERIFY(ini.contains("TimesRun=2\r\n"));
}

void HandOverTest::aKilledRunDoesNotStopTheNext() {
  Installation i;
  const QString book = i.write(u"book.txt"_s, "one two three ");
  auto crashed = i.startFirst();
  QVERIFY(QFile::exists(i.socket));
  crashed->kill();
  crashed->waitForFinished();
  // Its lock and socket are left behind.
  QVERIFY(QFile::exists(i.socket));
  QVERIFY(QFile::exists(i.dir.filePath(u"bin/ov.ini.lock"_s)));

  auto running = i.startFirst();
  QTest::qWait(500);
  QCOMPARE(running->state(), QProcess::Running);
  QCOMPARE(i.run({u"book.txt"_s}), 0);
  QVERIFY(Installation::ends(*running));
  QVERIFY(i.settings().contains("LastFile=" + QFile::encodeName(book) + "\r\n"));
}

void HandOverTest::aRunThatStoppedListeningTakesNoFile() {
  // Two starts in this process: the lock is the kernel's per open file, so
  // they meet as two processes would.
  Installation i;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(i.dir.filePath(u"run"_s)));
  const auto restore = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
  const std::string settings = i.dir.filePath(u"bin/ov.ini"_s).toStdString();
  auto running = std::make_unique<SingleInstance>(settings);
  QCOMPARE(running->role(), SingleInstance::kPrimary);
  std::vector<std::string> taken;
  QVERIFY(running->Listen([&taken](const std::string& path) { taken.push_back(path); }));

  // Its window is gone: nothing is handed to it any more, and while it
  // still ends, a second start cannot run either.
  running->StopListening();
  QVERIFY(!QFile::exists(i.socket));
  SingleInstance second(settings);
  QCOMPARE(second.role(), SingleInstance::kSecondary);
  QVERIFY(!second.HandOver("/tmp/book.txt", 300));
  QCOMPARE(second.role(), SingleInstance::kSecondary);
  QCoreApplication::processEvents();
  QVERIFY(taken.empty());

  // Once it ended, the waiting start is the program.
  running.reset();
  QVERIFY(!second.HandOver("/tmp/book.txt", 300));
  QCOMPARE(second.role(), SingleInstance::kPrimary);
  QVERIFY(second.Listen([](const std::string&) {}));
  QVERIFY(QFile::exists(i.socket));
}

void HandOverTest::twoPathsToOneSettingsFileHaveOneOwner() {
  // Two portable copies whose ov.ini are links to one file (one through a
  // link to the folder, one relative), and a runtime folder they share.
  QTemporaryDir shared;
  QDir(shared.path()).mkpath(u"real"_s);
  QFile::link(shared.filePath(u"real"_s), shared.filePath(u"alias"_s));
  const QString file = shared.filePath(u"real/ov.ini"_s);
  QFile settings(file);
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[OPTIONS]\r\nTimesRun=1\r\n");
  settings.close();
  Installation a, b;
  QFile::remove(a.dir.filePath(u"bin/ov.ini"_s));
  QFile::remove(b.dir.filePath(u"bin/ov.ini"_s));
  QVERIFY(QFile::link(shared.filePath(u"alias/ov.ini"_s), a.dir.filePath(u"bin/ov.ini"_s)));
  QVERIFY(QFile::link(QDir(b.dir.filePath(u"bin"_s)).relativeFilePath(file),
                      b.dir.filePath(u"bin/ov.ini"_s)));
  a.socket =
      InstanceSocketPath(a.dir.filePath(u"run"_s), a.dir.filePath(u"bin/ov.ini"_s).toStdString());
  QCOMPARE(a.socket, InstanceSocketPath(a.dir.filePath(u"run"_s),
                                        b.dir.filePath(u"bin/ov.ini"_s).toStdString()));
  const QString book = b.write(u"book.txt"_s, "one two three ");
  auto running = a.startFirst();
  QVERIFY(QFile::exists(a.socket));
  QVERIFY(QFile::exists(file + u".lock"_s));
  // The second copy finds the first one's lock and hands its file over.
  b.runtime = a.dir.filePath(u"run"_s);
  QCOMPARE(b.run({u"book.txt"_s}), 0);
  QVERIFY(Installation::ends(*running));
  QFile ini(file);
  QVERIFY(ini.open(QIODevice::ReadOnly));
  QVERIFY(ini.readAll().contains("LastFile=" + QFile::encodeName(book) + "\r\n"));
  QVERIFY(QFileInfo(a.dir.filePath(u"bin/ov.ini"_s)).isSymLink());
}

void HandOverTest::aTemporaryFolderTakenByAnotherIsPassedOver() {
  // No runtime folder: the socket goes to the temporary folder, where the
  // program's name was taken first (a folder anyone may enter, and a link).
  Installation i;
  QTemporaryDir temporary;
  const QString name = temporary.filePath(u"orvandelle-"_s + QString::number(::getuid()));
  QDir().mkpath(name);
  QFile::setPermissions(name, QFileDevice::Permissions(0x7777));
  QVERIFY(QFile::link(temporary.path(), name + u"-1"_s));
  i.temporary = temporary.path();
  i.runtime = u"not-a-folder"_s;
  i.socket = InstanceSocketPath(name + u"-2"_s, i.dir.filePath(u"bin/ov.ini"_s).toStdString());
  const QString book = i.write(u"book.txt"_s, "one two three ");
  auto running = i.startFirst();
  QVERIFY(QFile::exists(i.socket));
  QCOMPARE(QFileInfo(name + u"-2"_s).permissions() & 0x0077, QFileDevice::Permissions());
  QCOMPARE(i.run({u"book.txt"_s}), 0);
  QVERIFY(Installation::ends(*running));
  QVERIFY(i.settings().contains("LastFile=" + QFile::encodeName(book) + "\r\n"));

  // Every name taken: a second start names the lock's holder and the
  // reason, and gives no advice that would make two owners.
  for (int k = 2; k < 8; ++k) {
    const QString other = name + u"-"_s + QString::number(k);
    QDir(other).removeRecursively();
    QVERIFY(QFile::link(temporary.path(), other));
  }
  auto alone = i.start({});
  QTest::qWait(1500);
  QCOMPARE(alone->state(), QProcess::Running);
  QCOMPARE(i.run({u"book.txt"_s}), 1);
  QVERIFY2(i.errors.contains("holds " + QFile::encodeName(i.dir.filePath(u"bin/ov.ini.lock"_s)) +
                             " (process "),
           i.errors.constData());
  QVERIFY2(i.errors.contains("no folder of this user's alone"), i.errors.constData());
  QVERIFY2(!i.errors.contains("remove"), i.errors.constData());
  QVERIFY(Installation::ends(*alone));
}

QTEST_MAIN(HandOverTest)
#include "test_hand_over.moc"
