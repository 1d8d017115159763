// The main window's music: the keys X, C, V, B and Z, the poll that runs
// while the music is started, and the music's start with the reading.
#include <QTest>
#include <QTimer>

#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "sound/music.h"
#include "support/scripted_player.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

class MusicKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void keysDriveThePlayer();
  void readingStartsTheMusicAndItsPauseLeavesIt();
};

namespace {

// A started main window with two songs and the scripted player.
struct MusicForm : FormFixture {
  MusicForm() {
    form->core().music().setPlayer(&player);
    form->StartUp();
    for (const char* name : {"/m/a.wav", "/m/b.mp3"}) {
      const TSong s = MakeSong(name);
      form->core().playlist().Append(s, s.Title);
    }
  }
  orv::test::ScriptedPlayer player;
};

}  // namespace

void MusicKeysTest::keysDriveThePlayer() {
  MusicForm f;
  orv::test::ScriptedPlayer& player = f.player;
  QTimer* poll = named<QTimer>(f.form.get(), u"PlayTimer"_s);
  QVERIFY(!poll->isActive());
  typeKey(f.form.get(), Qt::Key_X);
  QCOMPARE(player.opened, std::vector<std::string>{"/m/a.wav"});
  QVERIFY(poll->isActive());
  QCOMPARE(poll->interval(), 10);
  typeKey(f.form.get(), Qt::Key_C, Qt::ShiftModifier);
  QCOMPARE(player.mode(), MediaPlayer::Mode::kPaused);
  typeKey(f.form.get(), Qt::Key_C);
  QCOMPARE(player.mode(), MediaPlayer::Mode::kPlaying);
  typeKey(f.form.get(), Qt::Key_B);
  QCOMPARE(player.opened.back(), std::string("/m/b.mp3"));
  typeKey(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(player.opened.back(), std::string("/m/a.wav"));
  // The poll finds the end of the song and goes on with the next.
  player.End();
  QTRY_COMPARE(player.opened.back(), std::string("/m/b.mp3"));
  typeKey(f.form.get(), Qt::Key_V);
  QCOMPARE(player.mode(), MediaPlayer::Mode::kStopped);
  QVERIFY(!poll->isActive());
}

void MusicKeysTest::readingStartsTheMusicAndItsPauseLeavesIt() {
  MusicForm f;
  orv::test::ScriptedPlayer& player = f.player;
  f.form->OpenTextFile(f.writeFile(u"t.txt"_s, "one two three four five six"));
  typeKey(f.form.get(), Qt::Key_Space);
  QVERIFY(f.form->reading());
  QCOMPARE(player.opened, std::vector<std::string>{"/m/a.wav"});
  typeKey(f.form.get(), Qt::Key_Space);
  QVERIFY(!f.form->reading());
  QCOMPARE(player.mode(), MediaPlayer::Mode::kPlaying);
  typeKey(f.form.get(), Qt::Key_Space);
  QCOMPARE(player.opened.size(), std::size_t{1});  // already playing
}

QTEST_MAIN(MusicKeysTest)
#include "test_music_keys.moc"
