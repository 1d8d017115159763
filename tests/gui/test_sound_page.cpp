// The Sound page: the player's buttons and labels, the seek bar, the
// owner-drawn playlist with its count square and hints, adding (from the
// dialog and by a drop), deleting, moving and clearing, the pop-up menu and
// the song information box.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_keys.h"
#include "sound/music.h"
#include "sound/playlist_rows.h"
#include "sound/sound_page.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_player.h"

using namespace orv;
using namespace orv::gui;
using namespace Qt::StringLiterals;

namespace {

// The order of the members matters. core is constructed from dialogs and dir, and page from core,
// so those come first; on the way out page goes before core, and core before the player whose
// address it was given.
struct PageFixture {
  explicit PageFixture(std::initializer_list<const char*> names = {"a.wav", "b.mp3", "c.ogg"})
      : core(dialogs, dir.path().toStdString()) {
    core.StartUp({std::nullopt, false, false});
    // Set before any song can be played, so that tests choose lengths and positions and read back
    // what was opened.
    core.music().setPlayer(&player);
    std::vector<std::string> paths;
    for (const char* n : names) paths.push_back(file(QString::fromLatin1(n), 1000));
    core.music().AddSongs(paths);
    // Built after the songs are added, so the page has to list a playlist that was there before
    // it.
    page = std::make_unique<SoundPage>(core);
    page->resize(420, 260);
    // Shown at a fixed size, since the tests click at points worked out from the laid-out rows.
    page->show();
  }
  // The bytes are no audio, which is enough for a scripted player. The QFile closes as the
  // function returns, so the caller gets the path of a finished file of exactly this size.
  std::string file(const QString& name, int size) const {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, 'x'));
    return dir.filePath(name).toStdString();
  }
  // Gives a point in viewport coordinates, halfway down the row. The row must exist. The caller's
  // x picks the part of the line: 5 is on the count square, 40 and 60 are on the title.
  QPoint rowPoint(int row, int x) const {
    const QRect r = page->SoundList->visualItemRect(page->SoundList->item(row));
    return QPoint(x, r.center().y());
  }
  const Playlist& playlist() { return core.playlist(); }

  QTemporaryDir dir;
  orv::test::ScriptedDialogs dialogs;
  orv::test::ScriptedPlayer player;
  ReaderCore core;
  std::unique_ptr<SoundPage> page;
};

// A move of the pointer without a button, as the window system sends it.
void moveOver(QWidget* w, QPoint at) {
  // Sent directly rather than posted, so the page has handled the move by the time the caller
  // checks the status tip.
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(w, &move);
}

}  // namespace

// Each test that needs a page builds its own PageFixture, so no playlist or settings carry over.
// Qt Test runs the slots in the order declared; screenshots stands last because it may change the
// font of the whole application.
class SoundPageTest : public QObject {
  Q_OBJECT

 private slots:
  void countSquareArithmetic();
  void playerButtonsAndLabels();
  void seekBarSeeksOnlyWhenTheUserMovesIt();
  void countSquareClickAndHints();
  void addFileTakesSeveralFiles();
  void dropFromTheFileManager();
  void deleteMoveAndClear();
  void doubleClickAndEnter();
  void menuAndInfo();
  void switchesGoThroughTheOptions();
  void screenshots();
};

void SoundPageTest::countSquareArithmetic() {
  // The square sits one pixel inside the row: x 0 + 1, y 32 + 1, and height 16 - 2 = 14. Its width
  // stays 13.
  QCOMPARE(CountSquareRect(QRect(0, 32, 200, 16)), QRect(1, 33, 13, 14));
  // The square's last pixel column is 13, but a click at 14 still counts as on it; 15 is the first
  // that does not.
  QVERIFY(OnCountSquare(14));
  QVERIFY(!OnCountSquare(15));
  // The digit has to contrast with its background: white on black, black on a light grey.
  QCOMPARE(CountTextColor(QColor(Qt::black)), QColor(Qt::white));
  QCOMPARE(CountTextColor(QColor(0xbf, 0xbf, 0xcc)), QColor(Qt::black));
}

void SoundPageTest::playerButtonsAndLabels() {
  PageFixture f;
  SoundPage& p = *f.page;
  // Nothing has been opened yet, so these are the labels' starting texts and not figures of a.wav,
  // which has 1000 bytes.
  QCOMPARE(p.TitleSoundLabel->text(), u"Unknown"_s);
  QCOMPARE(p.FileSizeSoundLabel->text(), u"4683 kb"_s);
  QCOMPARE(p.LengthSoundLabel->text(), u"3028 sec"_s);
  // Plain text keeps a title with angle brackets from being rendered as markup.
  QCOMPARE(p.TitleSoundLabel->textFormat(), Qt::PlainText);
  // The length has to be in place before Play opens the file. It is in milliseconds: the label
  // shows 42 seconds, while the seek bar keeps the full 42000 as its maximum.
  f.player.lengths[f.playlist().songs[0].FileName] = 42'000;
  QTest::mouseClick(p.PlaySoundButton, Qt::LeftButton);
  QCOMPARE(f.player.opened.size(), std::size_t{1});
  QCOMPARE(p.TitleSoundLabel->text(), u"a.wav"_s);
  QCOMPARE(p.TitleSoundLabel->statusTip(), u"Song title"_s);
  // The fixture's 1000 bytes are less than one whole kilobyte, hence 0.
  QCOMPARE(p.FileSizeSoundLabel->text(), u"0 kbytes"_s);
  QCOMPARE(p.LengthSoundLabel->text(), u"42  sec"_s);
  QCOMPARE(p.PlayerScroll->maximum(), 42'000);
  QTest::mouseClick(p.NextSoundButton, Qt::LeftButton);
  QCOMPARE(p.TitleSoundLabel->text(), u"b.mp3"_s);
  QCOMPARE(p.TitleSoundLabel->statusTip(), u"b.mp3"_s);
  QTest::mouseClick(p.PreviousSoundButton, Qt::LeftButton);
  QCOMPARE(p.TitleSoundLabel->text(), u"a.wav"_s);
  QTest::mouseClick(p.PauseSoundButton, Qt::LeftButton);
  QCOMPARE(f.player.mode(), MediaPlayer::Mode::kPaused);
  QTest::mouseClick(p.StopSoundButton, Qt::LeftButton);
  QCOMPARE(f.player.mode(), MediaPlayer::Mode::kStopped);
  QVERIFY(!f.core.music().MusicStarted());
}

void SoundPageTest::seekBarSeeksOnlyWhenTheUserMovesIt() {
  PageFixture f;
  SoundPage& p = *f.page;
  f.player.lengths[f.playlist().songs[0].FileName] = 60'000;
  p.PlaySoundButton->click();
  f.player.position = 12'000;
  // The tick carries the player's position to the seek bar. That change of value must not come
  // back to the player as a seek, or playback would be disturbed at each poll.
  f.core.music().PlayTimerTick();
  QCOMPARE(p.PlayerScroll->value(), 12'000);
  for (const std::string& entry : f.player.log) QVERIFY(entry.rfind("seek", 0) != 0);
  // This acts like a user's click beside the thumb, so here a seek is wanted: 12000 + 10000 =
  // 22000. The last entry in the log is the play that resumes the music.
  p.PlayerScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(f.player.log.back(), std::string("play"));
  QCOMPARE(f.player.position, 22'000);  // ten seconds on
  // A drag seeks once, where it ends, and the poll leaves the thumb alone.
  const std::size_t seeks = f.player.log.size();
  // Marks the thumb as held, as in a drag; until it is released, the log must not grow by any
  // entry.
  p.PlayerScroll->setSliderDown(true);
  p.PlayerScroll->setSliderPosition(40'000);
  // Differs from the thumb's 40000, so a poll that moved the thumb would be noticed.
  f.player.position = 23'000;
  f.core.music().PlayTimerTick();
  QCOMPARE(p.PlayerScroll->sliderPosition(), 40'000);
  QCOMPARE(f.player.log.size(), seeks);
  // Letting go is what sends the seek, to the place where the thumb was left.
  p.PlayerScroll->setSliderDown(false);
  QCOMPARE(f.player.position, 40'000);
}

void SoundPageTest::countSquareClickAndHints() {
  PageFixture f;
  SoundPage& p = *f.page;
  // The playlist is on the second tab, which must be in front for its rows to be laid out and
  // clicked.
  p.SoundPageControl->setCurrentIndex(1);
  QWidget* vp = p.SoundList->viewport();
  // Makes sure there is empty space under the three lines for the clicks and moves near the bottom
  // edge.
  QVERIFY(vp->height() > 100);
  QTest::mouseClick(vp, Qt::LeftButton, {}, f.rowPoint(1, 5));
  QCOMPARE(int(f.playlist().songs[1].PlayTimes), 2);
  QTest::mouseClick(vp, Qt::LeftButton, {}, f.rowPoint(1, 40));  // on the title
  QCOMPARE(int(f.playlist().songs[1].PlayTimes), 2);
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(5, vp->height() - 2));  // below the lines
  // The last song is checked because a click below the lines could wrongly be given to the nearest
  // one.
  QCOMPARE(int(f.playlist().songs[2].PlayTimes), 1);
  moveOver(vp, f.rowPoint(1, 40));
  QCOMPARE(p.SoundList->statusTip(), u" [ b.mp3 ] : play 2 times"_s);
  moveOver(vp, f.rowPoint(0, 40));
  QCOMPARE(p.SoundList->statusTip(), u" [ a.wav ] : play 1 (1) times"_s);
  QVERIFY(p.SoundList->toolTip().isEmpty());
  moveOver(vp, QPoint(40, vp->height() - 2));
  QCOMPARE(p.SoundList->statusTip(), QString());  // the text of Sound
  // Two quick presses on a square step it twice and play nothing, whether
  // the second comes as a press and a double click or as the double click.
  QTest::mouseClick(vp, Qt::LeftButton, {}, f.rowPoint(1, 5));
  QTest::mouseDClick(vp, Qt::LeftButton, {}, f.rowPoint(1, 5));
  QCOMPARE(int(f.playlist().songs[1].PlayTimes), 0);  // 2, 3, 0
  // A double click with no press of its own before it must still count as one step, so 0 becomes
  // 1.
  QMouseEvent second(QEvent::MouseButtonDblClick, f.rowPoint(1, 5),
                     vp->mapToGlobal(f.rowPoint(1, 5)), Qt::LeftButton, Qt::LeftButton, {});
  second.setTimestamp(987654);
  QCoreApplication::sendEvent(vp, &second);
  QCOMPARE(int(f.playlist().songs[1].PlayTimes), 1);
  // On the title a double click plays the song; on the square it must not reach the player.
  QVERIFY(f.player.opened.empty());
}

void SoundPageTest::addFileTakesSeveralFiles() {
  // Starts empty, so the rows counted below are those the button added.
  PageFixture f({});
  // The answer to one file dialog. It is used up by the first click, so the second click gets no
  // files.
  f.dialogs.fileLists.push_back({f.file(u"one.wav"_s, 4'700'000), f.file(u"two.flac"_s, 10)});
  QTest::mouseClick(f.page->AddSoundButton, Qt::LeftButton);
  QCOMPARE(f.dialogs.fileDialogs.back().caption, std::string("Add audio file to playlist"));
  QCOMPARE(f.dialogs.fileDialogs.back().text,
           std::string("Audio files|*.wav;*.mp3;*.ogg;*.flac|All files|*.*"));
  QCOMPARE(f.page->SoundList->count(), 2);
  QCOMPARE(f.page->SoundList->item(0)->text(), u" one.wav"_s);
  QCOMPARE(f.page->SoundList->item(1)->text(), u" two.flac"_s);
  // The playlist keeps the size in bytes; scaling to kilobytes is left to the label.
  QCOMPARE(f.playlist().songs[0].FileSize, 4'700'000);
  QTest::mouseClick(f.page->AddSoundButton, Qt::LeftButton);  // cancelled
  QCOMPARE(f.page->SoundList->count(), 2);
}

void SoundPageTest::dropFromTheFileManager() {
  PageFixture f({});
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.file(u"d.mp3"_s, 5))),
                QUrl::fromLocalFile(f.dir.path()), QUrl(u"https://example.org/x.mp3"_s)});
  QWidget* vp = f.page->SoundList->viewport();
  // A drag enters before it can drop, and it must be accepted although two of its three addresses
  // are no songs.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(vp, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(vp, &drop);
  QCOMPARE(f.page->SoundList->count(), 1);  // the folder and the web address are no songs
  QCOMPARE(f.page->SoundList->item(0)->text(), u" d.mp3"_s);
}

void SoundPageTest::deleteMoveAndClear() {
  PageFixture f({"a.wav", "b.wav", "c.wav", "d.wav"});
  SoundPage& p = *f.page;
  f.core.ApplyOption(OptionKey::SoundPosition, 2);  // c
  // ClearAndSelect makes this the one selected line, so the move acts on d alone.
  p.SoundList->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
  p.MoveUpSoundButton->click();
  QCOMPARE(p.SoundList->item(2)->text(), u" d.wav"_s);
  // The selection follows the moved line, so pressing again would move the same song further.
  QCOMPARE(p.SoundList->selectedItems(), QList<QListWidgetItem*>{p.SoundList->item(2)});
  QCOMPARE(f.core.settings.SoundPosition, 3);  // c moved down with the displaced line
  p.MoveDownMenuItem->trigger();
  QCOMPARE(p.SoundList->item(3)->text(), u" d.wav"_s);
  QCOMPARE(f.core.settings.SoundPosition, 2);
  p.SoundList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  // Select adds to the selection instead of replacing it, so a and b are deleted together.
  p.SoundList->setCurrentRow(1, QItemSelectionModel::Select);
  QTest::keyClick(p.SoundList, Qt::Key_Delete);
  QCOMPARE(p.SoundList->count(), 2);
  QCOMPARE(p.SoundList->item(0)->text(), u" c.wav"_s);
  // Two lines above the current song are gone, so its position drops from 2 to 0.
  QCOMPARE(f.core.settings.SoundPosition, 0);  // still c
  p.ClearSoundButton->click();
  QCOMPARE(p.SoundList->count(), 0);
  // With no lines left, deleting and moving must do nothing and leave the position at 0.
  p.DeleteSoundButton->click();
  p.MoveUpSoundButton->click();
  QCOMPARE(f.core.settings.SoundPosition, 0);
}

void SoundPageTest::doubleClickAndEnter() {
  PageFixture f;
  SoundPage& p = *f.page;
  QTest::mouseClick(p.SoundList->viewport(), Qt::LeftButton, {}, f.rowPoint(2, 60));
  QTest::mouseDClick(p.SoundList->viewport(), Qt::LeftButton, {}, f.rowPoint(2, 60));
  // Checked first, because back() on an empty vector is undefined.
  QVERIFY(!f.player.opened.empty());
  QCOMPARE(f.player.opened.back(), f.playlist().songs[2].FileName);
  QCOMPARE(f.core.settings.SoundPosition, 2);
  // Selects a line other than the current song, so the test can tell which of the two Enter plays.
  p.SoundList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(p.SoundList, Qt::Key_Return);
  QCoreApplication::sendPostedEvents();  // the song opens from the event loop
  QCOMPARE(f.player.opened.back(), f.playlist().songs[2].FileName);  // the current song
  // One opening for the double click and one for Enter; a double click handled twice would show
  // here.
  QCOMPARE(f.player.opened.size(), std::size_t{2});
}

void SoundPageTest::menuAndInfo() {
  PageFixture f;
  SoundPage& p = *f.page;
  QStringList captions;
  for (QAction* a : p.SoundListMenu->actions()) captions << a->text();
  QCOMPARE(captions, (QStringList{u"Playback"_s, u"Move up"_s, u"Move down"_s, u"Delete"_s,
                                  u"Clear"_s, u"Info"_s}));
  captions.clear();
  for (QAction* a : p.PlaybackMenu->actions()) captions << a->text();
  QCOMPARE(captions, (QStringList{u"Play"_s, u"Pause"_s, u"Stop"_s, u"Previous"_s, u"Next"_s}));
  p.InfoMenuItem->trigger();  // nothing selected
  QVERIFY(f.dialogs.messages.empty());
  p.SoundList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
  p.InfoMenuItem->trigger();
  QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
  QCOMPARE(f.dialogs.messages[0].caption, std::string("  Song info  "));
  // The song has not been opened and no length was scripted for it.
  QVERIFY(f.dialogs.messages[0].text.find("Length:  Unknown\n") != std::string::npos);
  // Next counts from the current song, the first, and not from the selected line, which would lead
  // to c.ogg.
  p.NextMenuItem->trigger();
  QCOMPARE(f.player.opened.back(), f.playlist().songs[1].FileName);
}

void SoundPageTest::switchesGoThroughTheOptions() {
  PageFixture f;
  SoundPage& p = *f.page;
  QVERIFY(p.EnableSoundCheck->isChecked());
  QVERIFY(p.RepeatCheck->isChecked());
  QVERIFY(!p.ShuffleCheck->isChecked());
  p.EnableSoundCheck->click();
  p.ShuffleCheck->click();
  QVERIFY(!f.core.settings.EnableSound);
  QVERIFY(f.core.settings.SoundShuffle);
  // A settings load sets the boxes.
  f.core.ReadSettingsData("[OPTIONS]\r\nSoundRepeat=0\r\nEnableSound=1\r\n");
  // Both loaded values are the opposite of what the boxes showed, so neither check can pass unless
  // the page follows the load.
  QVERIFY(!p.RepeatCheck->isChecked());
  QVERIFY(p.EnableSoundCheck->isChecked());
}

// With ORV_SCREENSHOT_DIR set, both tabs with a real playlist are saved
// there, at the page's smallest size (ORV_FONT_PT: in that interface font;
// ORV_SCREENSHOT_WAIT: each tab stays that many ms on screen, for a capture
// of the whole screen).
void SoundPageTest::screenshots() {
  const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
  if (out.isEmpty()) QSKIP("ORV_SCREENSHOT_DIR not set");
  // Set before the page exists, so that its layout and smallest size are worked out in this font.
  if (const int pt = qEnvironmentVariableIntValue("ORV_FONT_PT"); pt > 0) {
    QFont font = QApplication::font();
    font.setPointSize(pt);
    QApplication::setFont(font);
  }
  PageFixture f({"Bach - Air on the G String.mp3", "Morning Mood.ogg", "rain.wav",
                 "Gymnopedie No. 1 (a long title that does not fit).flac"});
  f.core.ReadSettingsData("[OPTIONS]\r\nOptionsWindowColor=13418431\r\n");
  f.core.music().CyclePlayTimes(1);
  f.core.music().CyclePlayTimes(2);
  f.core.music().CyclePlayTimes(2);
  f.core.music().CyclePlayTimes(2);
  f.player.lengths[f.playlist().songs[1].FileName] = 245'000;
  f.core.music().PlayLine(1);
  f.player.position = 80'000;
  f.core.music().PlayTimerTick();
  // Selects a line other than the playing one, so the picture shows both states.
  f.page->SoundList->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
  f.page->resize(f.page->minimumSizeHint());
  const int wait = qEnvironmentVariableIntValue("ORV_SCREENSHOT_WAIT");
  for (int tab = 0; tab < 2; ++tab) {
    f.page->SoundPageControl->setCurrentIndex(tab);
    QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    // Without the variable the wait is 0, which just lets pending events run before the grab.
    QTest::qWait(wait);
    f.page->grab().save(out + (tab == 0 ? u"/sound-player.png"_s : u"/sound-playlist.png"_s));
  }
}

QTEST_MAIN(SoundPageTest)
#include "test_sound_page.moc"
