// The music through the real player: a short WAV and a short MP3 that the
// test makes itself are opened, their lengths read, played, and the music
// advances from one to the other; a file that is no audio is passed over.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cmath>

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

}  // namespace

class QtMediaPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  // First: the media framework is not started before it.
  void aBackendThatIsNotThereIsRefused();
  void playsAWaveAndAnMp3AndAdvances();
  void nextSaysOnceWhatCannotBePlayed();
};

void QtMediaPlayerTest::aBackendThatIsNotThereIsRefused() {
  QTemporaryDir dir;
  const QString wav = dir.filePath(u"tone.wav"_s);
  QFile f(wav);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(waveFile(100));
  f.close();
  qputenv("QT_MEDIA_BACKEND", "nonexistent");
  {
    QtMediaPlayer player;
    const Result r = player.Open(wav.toStdString());
    QVERIFY(!r.ok());
    QCOMPARE(player.mode(), MediaPlayer::Mode::kError);
  }
  qunsetenv("QT_MEDIA_BACKEND");
}

void QtMediaPlayerTest::playsAWaveAndAnMp3AndAdvances() {
  QTemporaryDir dir;
  const QString wav = dir.filePath(u"tone.wav"_s);
  const QString mp3 = dir.filePath(u"tone.mp3"_s);
  const QString bad = dir.filePath(u"noise.mp3"_s);
  {
    QFile f(wav);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(waveFile(1500));
  }
  {
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no sound at all\n");
  }
  const QString lame = QStandardPaths::findExecutable(u"lame"_s);
  QVERIFY2(!lame.isEmpty(), "lame is needed to make the MP3 (scripts/install-deps.sh)");
  QCOMPARE(QProcess::execute(lame, {u"--quiet"_s, wav, mp3}), 0);

  Playlist playlist;
  ReaderSettings settings;
  settings.SoundRepeat = false;
  MessageCatalogue messages;
  orv::test::ScriptedDialogs dialogs;
  ViewNotifier views;
  QtMediaPlayer player;
  Music music(playlist, settings, messages, dialogs, views);
  music.setPlayer(&player);
  music.AddSongs({wav.toStdString(), bad.toStdString(), mp3.toStdString()});

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { music.PlayTimerTick(); });
  poll.start(10);
  music.PlayMusic();
  QVERIFY(music.MusicStarted());
  // The length arrives once the player has read the file.
  QTRY_VERIFY_WITH_TIMEOUT(playlist.songs[0].Length > 0, 5000);
  QVERIFY2(std::abs(playlist.songs[0].Length - 1500) < 100,
           qPrintable(QString::number(playlist.songs[0].Length)));
  QTRY_VERIFY_WITH_TIMEOUT(music.display().SeekPosition > 0, 5000);
  // The wave ends, the file that is no sound is passed over quietly, and the
  // MP3 plays.
  QTRY_COMPARE_WITH_TIMEOUT(music.current(), std::size_t{2}, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(playlist.songs[2].Length > 0, 5000);
  QVERIFY2(std::abs(playlist.songs[2].Length - 1500) < 150,
           qPrintable(QString::number(playlist.songs[2].Length)));
  QTRY_VERIFY_WITH_TIMEOUT(music.display().SeekPosition > 0, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(!music.MusicStarted(), 10000);
  QVERIFY(dialogs.messages.empty());
}

void QtMediaPlayerTest::nextSaysOnceWhatCannotBePlayed() {
  QTemporaryDir dir;
  const QString bad = dir.filePath(u"noise.mp3"_s);
  {
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
  }
  Playlist playlist;
  ReaderSettings settings;
  MessageCatalogue messages;
  orv::test::ScriptedDialogs dialogs;
  ViewNotifier views;
  QtMediaPlayer player;
  Music music(playlist, settings, messages, dialogs, views);
  music.setPlayer(&player);
  // A folder, a missing file and a file that is no sound; repeat is on.
  music.AddSongs(
      {dir.path().toStdString(), dir.filePath(u"gone.wav"_s).toStdString(), bad.toStdString()});
  music.NextSong();  // to the missing file: said at once
  QCOMPARE(dialogs.messages.size(), std::size_t{1});
  QVERIFY(dialogs.messages[0].text.find("gone.wav") != std::string::npos);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { music.PlayTimerTick(); });
  poll.start(10);
  music.NextSong();  // to the file that is no sound: said once, when the player finds out
  QTRY_VERIFY_WITH_TIMEOUT(!music.MusicStarted(), 10000);
  QCOMPARE(dialogs.messages.size(), std::size_t{2});
  QCOMPARE(player.mode(), MediaPlayer::Mode::kError);
  QTest::qWait(200);
  QCOMPARE(dialogs.messages.size(), std::size_t{2});
}

QTEST_MAIN(QtMediaPlayerTest)
#include "test_qt_media_player.moc"
