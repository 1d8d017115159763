// The music through the real player: a short WAV that the test writes, and
// the MP3, Ogg Vorbis and FLAC made from it, are opened, their lengths read,
// played, and the music advances from one to the next; a file that is no
// audio is passed over.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>

#include <sys/stat.h>

#include "common/reader_settings.h"
#include "sound/music.h"
#include "sound/qt_media_player.h"
#include "support/scripted_dialogs.h"

using namespace orv;
using namespace orv::gui;
using namespace Qt::StringLiterals;

namespace {

// A mono 16-bit PCM wave of a 440 Hz tone.
QByteArray waveFile(int ms) {
  const int rate = 22050;
  const int samples = rate * ms / 1000;
  QByteArray data;
  for (int i = 0; i < samples; ++i) {
    const auto v = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    char le[2];
    qToLittleEndian(v, le);
    data.append(le, 2);
  }
  QByteArray out;
  auto u32 = [&out](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  auto u16 = [&out](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
  };
  out.append("RIFF");
  u32(static_cast<quint32>(36 + data.size()));
  out.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.append("data");
  u32(static_cast<quint32>(data.size()));
  return out + data;
}

// Writes a file of these bytes into dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
  return path;
}

// The music over the real player, with the poll as the main window runs it;
// afterTick sees the state after every tick while the music is started.
struct RealMusic {
  explicit RealMusic(bool repeat, std::function<void()> afterTick = {}) {
    settings.SoundRepeat = repeat;
    music.setPlayer(&player);
    // Looked at before and after each tick: a tick that advances to the
    // next song comes after the last look at the one that ended.
    QObject::connect(&poll, &QTimer::timeout, [this, afterTick] {
      if (afterTick && music.MusicStarted()) afterTick();
      music.PlayTimerTick();
      if (afterTick && music.MusicStarted()) afterTick();
    });
    poll.start(10);
  }
  Playlist playlist;
  ReaderSettings settings;
  MessageCatalogue messages;
  orv::test::ScriptedDialogs dialogs;
  ViewNotifier views;
  QtMediaPlayer player;
  Music music{playlist, settings, messages, dialogs, views};
  QTimer poll;
};

}  // namespace

class QtMediaPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  // First: the media framework is not started before it.
  void aBackendThatIsNotThereIsRefused();
  void playsEachFormatAndAdvances();
  void nextSaysOnceWhatCannotBePlayed();
  void aRepetitionPlaysTheFileAgain();
};

void QtMediaPlayerTest::aBackendThatIsNotThereIsRefused() {
  QTemporaryDir dir;
  const QString wav = writeFile(dir, u"tone.wav"_s, waveFile(100));
  qputenv("QT_MEDIA_BACKEND", "nonexistent");
  {
    QtMediaPlayer player;
    const Result r = player.Open(wav.toStdString());
    QVERIFY(!r.ok());
    QCOMPARE(player.mode(), MediaPlayer::Mode::kError);
  }
  qunsetenv("QT_MEDIA_BACKEND");
}

void QtMediaPlayerTest::playsEachFormatAndAdvances() {
  QTemporaryDir dir;
  const QString wav = writeFile(dir, u"tone.wav"_s, waveFile(1200));
  const QString bad = writeFile(dir, u"noise.mp3"_s, "this is no sound at all\n");
  // The other formats, made from the wave by the Debian encoders.
  struct Encoder {
    const char* program;
    const char* name;
    QStringList arguments;  // before the output and the input
  };
  const Encoder encoders[] = {
      {"lame", "tone.mp3", {u"--quiet"_s}},
      {"oggenc", "tone.ogg", {u"--quiet"_s, u"-o"_s}},
      {"flac", "tone.flac", {u"--silent"_s, u"-o"_s}},
  };
  std::vector<std::string> songs{wav.toStdString(), bad.toStdString()};
  for (const Encoder& e : encoders) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(e.program));
    QVERIFY2(!program.isEmpty(), e.program);  // scripts/install-deps.sh installs it
    const QString out = dir.filePath(QString::fromLatin1(e.name));
    // lame takes the input first.
    const QStringList args = QString::fromLatin1(e.program) == u"lame"_s
                                 ? e.arguments + QStringList{wav, out}
                                 : e.arguments + QStringList{out, wav};
    QCOMPARE(QProcess::execute(program, args), 0);
    songs.push_back(out.toStdString());
  }

  // How far each song got.
  std::vector<std::int32_t> reached(songs.size(), 0);
  Music* playing = nullptr;
  RealMusic m(false, [&] {
    std::int32_t& r = reached[playing->current()];
    r = std::max(r, playing->display().SeekPosition);
  });
  Music& music = m.music;
  playing = &music;
  const Playlist& playlist = m.playlist;
  const orv::test::ScriptedDialogs& dialogs = m.dialogs;
  music.AddSongs(songs);
  music.PlayMusic();
  QVERIFY(music.MusicStarted());
  // Each song plays in turn, the file that is no sound passed over quietly,
  // and the music ends after the last.
  QTRY_VERIFY_WITH_TIMEOUT(!music.MusicStarted(), 20000);
  QVERIFY(dialogs.messages.empty());
  for (std::size_t i = 0; i < songs.size(); ++i) {
    if (i == 1) continue;
    const QString what = QString::fromStdString(playlist.songs[i].Title) + u": length "_s +
                         QString::number(playlist.songs[i].Length) + u", reached "_s +
                         QString::number(reached[i]);
    QVERIFY2(std::abs(playlist.songs[i].Length - 1200) < 150, qPrintable(what));
    QVERIFY2(reached[i] > 300, qPrintable(what));
  }
  QCOMPARE(playlist.songs[1].Length, 0);
}

void QtMediaPlayerTest::nextSaysOnceWhatCannotBePlayed() {
  QTemporaryDir dir;
  const QString bad = writeFile(dir, u"noise.mp3"_s, QByteArray(4096, 'z'));
  RealMusic m(true);
  m.poll.stop();  // it starts after the first two Next
  Music& music = m.music;
  const orv::test::ScriptedDialogs& dialogs = m.dialogs;
  // A folder, a missing file, a named pipe and a file that is no sound;
  // repeat is on.
  const QString pipe = dir.filePath(u"pipe.wav"_s);
  QVERIFY(::mkfifo(pipe.toLocal8Bit().constData(), 0600) == 0);
  music.AddSongs({dir.path().toStdString(), dir.filePath(u"gone.wav"_s).toStdString(),
                  pipe.toStdString(), bad.toStdString()});
  music.NextSong();  // to the missing file: said at once
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QVERIFY(dialogs.messages[0].text.find("gone.wav") != std::string::npos);
  music.NextSong();  // to the pipe: refused, never waited on
  QCOMPARE(dialogs.messages.size(), std::size_t{2});
  QVERIFY(dialogs.messages[1].text.find("Not a regular file") != std::string::npos);
  m.poll.start();
  music.NextSong();  // to the file that is no sound: said once, when the player finds out
  QTRY_VERIFY_WITH_TIMEOUT(!music.MusicStarted(), 10000);
  QCOMPARE(dialogs.messages.size(), std::size_t{3});
  QCOMPARE(m.player.mode(), MediaPlayer::Mode::kError);
  QTest::qWait(200);
  QCOMPARE(dialogs.messages.size(), std::size_t{3});
}

void QtMediaPlayerTest::aRepetitionPlaysTheFileAgain() {
  QTemporaryDir dir;
  const QString wav = writeFile(dir, u"tone.wav"_s, waveFile(700));
  // How far each of the two plays got.
  std::int32_t reached[2] = {0, 0};
  Music* playing = nullptr;
  RealMusic m(false, [&] {
    std::int32_t& r = reached[std::min(playing->RepeatCounter(), 1)];
    r = std::max(r, playing->display().SeekPosition);
  });
  Music& music = m.music;
  playing = &music;
  music.AddSongs({wav.toStdString()});
  m.playlist.songs[0].PlayTimes = 2;
  QElapsedTimer clock;
  clock.start();
  music.PlayMusic();
  QTRY_VERIFY_WITH_TIMEOUT(!music.MusicStarted(), 10000);
  QVERIFY2(reached[0] > 300 && reached[1] > 300,
           qPrintable(QString::number(reached[0]) + u' ' + QString::number(reached[1])));
  QVERIFY(clock.elapsed() >= 1300);
}

QTEST_MAIN(QtMediaPlayerTest)
#include "test_qt_media_player.moc"
