// The background music: the playlist's commands, the automatic advance with
// its repetitions, skips, repeat and shuffle, the song texts, the failures
// of a player that cannot play a file, and the start with the reading.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "settings/option_keys.h"
#include "sound/music.h"
#include "support/reading.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_player.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::ScriptedDialogs;
using test::ScriptedPlayer;

// Everything the music needs, kept apart from the test framework so that tests with a table of
// cases can build a fresh one for each case.
struct MusicState {
  MusicState() { music.setPlayer(&player); }

  // Songs "/m/A.mp3" ... with these play counts, A first.
  void songs(std::initializer_list<int> playTimes) {
    char name = 'A';
    for (int times : playTimes) {
      TSong s = MakeSong(std::string("/m/") + name++ + ".mp3");
      s.PlayTimes = static_cast<std::uint8_t>(times);
      // The line in the list is the bare title here, while AddSongs puts a blank in front of it.
      playlist.Append(s, s.Title);
    }
  }
  // The song that plays ends and the poll notices; what was opened.
  std::string endAndTick() {
    player.End();
    // Comparing the number of files opened tells an advance from a tick that did nothing. Opening
    // the same song again counts as well, and an empty result means that nothing was opened.
    const std::size_t before = player.opened.size();
    music.PlayTimerTick();
    return player.opened.size() > before ? player.opened.back() : std::string();
  }
  std::string title() const { return playlist.songs[music.current()].Title; }

  Playlist playlist;
  ReaderSettings settings;
  MessageCatalogue messages;
  ScriptedDialogs dialogs;
  ViewNotifier views;
  ScriptedPlayer player;
  // Must stay the last member: it is built from the ones above, and members are built in the order
  // of their declaration.
  Music music{playlist, settings, messages, dialogs, views};
};

struct MusicFixture : ::testing::Test, MusicState {};

TEST_F(MusicFixture, ASongWithPlayTimesThreePlaysThreeTimesWithItsHints) {
  songs({3, 1});
  music.PlayMusic();
  // The number in brackets is the play now running, counted from 1, and only the current song's
  // line shows it. Once B plays, A's line is back to the plain "play 3 times".
  EXPECT_EQ(music.LineHint(0), " [ A.mp3 ] : play 3 (1) times");
  EXPECT_EQ(endAndTick(), "/m/A.mp3");
  EXPECT_EQ(music.LineHint(0), " [ A.mp3 ] : play 3 (2) times");
  EXPECT_EQ(endAndTick(), "/m/A.mp3");
  EXPECT_EQ(music.LineHint(0), " [ A.mp3 ] : play 3 (3) times");
  EXPECT_EQ(endAndTick(), "/m/B.mp3");
  EXPECT_EQ(music.LineHint(1), " [ B.mp3 ] : play 1 (1) times");
  EXPECT_EQ(music.LineHint(0), " [ A.mp3 ] : play 3 times");
  // Neither no line at all nor a line past the end is an error; both give an empty hint.
  EXPECT_EQ(music.LineHint(std::nullopt), "");  // the text of Sound
  EXPECT_EQ(music.LineHint(7), "");
}

TEST_F(MusicFixture, TheAdvancePassesOverZeroAndRepeatsTheListWhenAsked) {
  struct Case {
    std::vector<int> times;
    bool repeat;
    std::vector<std::string> plays;  // the first Play, then each advance
  };
  // In the first row B is marked 0, so the advance goes from A to C and, with repeat on, round to
  // A again. Without repeat the music ends after C, written here as an empty name. In the row {2}
  // A is heard twice before the end.
  const Case cases[] = {
      {{1, 0, 1}, true, {"A", "C", "A", "C", "A"}},
      {{1, 0, 1}, false, {"A", "C", ""}},
      {{0, 1, 1}, true, {"B", "C", "B", "C"}},  // the wrap passes over A too
      {{1, 1, 0}, false, {"A", "B", ""}},       // no trailing song marked 0 plays
      {{2}, false, {"A", "A", ""}},             // the last song's repetitions too
      {{1}, true, {"A", "A", "A"}},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so that no position, count or list of opened files is carried
    // over.
    MusicState f;
    f.settings.SoundRepeat = c.repeat;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      TSong s = MakeSong(std::string(1, static_cast<char>('A' + i)));
      s.PlayTimes = static_cast<std::uint8_t>(c.times[i]);
      f.playlist.Append(s, s.Title);
    }
    std::vector<std::string> plays;
    f.music.PlayMusic();
    plays.push_back(f.player.opened.back());
    while (plays.size() < c.plays.size()) plays.push_back(f.endAndTick());
    EXPECT_EQ(plays, c.plays) << "repeat " << c.repeat << ", first " << c.times[0];
    // The music must report itself as ended in just those cases whose last entry is empty.
    EXPECT_EQ(f.music.MusicStarted(), !c.plays.back().empty());
  }
}

TEST_F(MusicFixture, NextAndPreviousWrapAndPassOverZero) {
  songs({1, 0, 1, 1});
  struct Step {
    bool next;
    std::size_t want;
  };
  // From A: Next passes over B, Next, Next from the last goes to the first,
  // Previous from the first goes to the last, Previous, Previous over B.
  const Step steps[] = {{true, 2}, {true, 3}, {true, 0}, {false, 3}, {false, 2}, {false, 0}};
  // No Play comes first: Next starts the player by itself, from the first song, where the position
  // stands.
  for (const Step& s : steps) {
    s.next ? music.NextSong() : music.PreviousSong();
    EXPECT_EQ(music.current(), s.want);
    EXPECT_EQ(player.opened.back(), playlist.songs[s.want].FileName);
    EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPlaying);
  }
  // Stepping by hand begins the new song's count from zero.
  EXPECT_EQ(music.RepeatCounter(), 0);
  // A song started by Next can be stopped like any other.
  EXPECT_TRUE(music.MusicStarted());
  music.StopMusic();
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kStopped);
  EXPECT_FALSE(music.MusicStarted());
}

TEST_F(MusicFixture, PlaySkipsZeroToTheEndOnly) {
  songs({1, 0, 0});
  // The songs at 1 and 2 are both marked 0, and Play searches only towards the end. It does not
  // come round to A, so nothing is opened.
  settings.SoundPosition = 1;
  music.PlayMusic();
  EXPECT_TRUE(player.opened.empty());
  EXPECT_FALSE(music.MusicStarted());
  settings.SoundPosition = 9;  // names no song: the first
  music.PlayMusic();
  EXPECT_EQ(player.opened, std::vector<std::string>{"/m/A.mp3"});
  // The corrected position is stored as well, not just used for this one play.
  EXPECT_EQ(settings.SoundPosition, 0);
}

TEST_F(MusicFixture, SongTextsAndTheTwoSizeDivisors) {
  test::TempDir dir;
  const std::string big = dir.write("big.wav", "");
  std::filesystem::resize_file(big, 4'700'000);
  const std::string huge = dir.write("huge.wav", "");
  std::filesystem::resize_file(huge, 5'000'000'000);  // sparse
  EXPECT_EQ(music.display().TitleSoundLabel, "Unknown");
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4683 kb");
  EXPECT_EQ(music.display().LengthSoundLabel, "3028 sec");
  music.AddSongs({big, huge, dir.file("missing.mp3")});
  ASSERT_EQ(playlist.songs.size(), 3u);
  EXPECT_EQ(playlist.SoundList,
            (std::vector<std::string>{" big.wav", " huge.wav", " missing.mp3"}));
  EXPECT_EQ(playlist.songs[2].FileSize, 0);
  EXPECT_EQ(music.SongInfoText(0), "\tInformation:\n\nFile name:  " + big +
                                       "\nTitle:  big.wav\nLength:  Unknown\n"
                                       "File size:  4589 kbytes\nPlay times:  1\n");
  player.lengths[big] = 180'500;
  player.lengths[huge] = 3'000;
  music.PlayMusic();
  EXPECT_EQ(music.display().TitleSoundLabel, "big.wav");
  EXPECT_EQ(music.display().TitleHint, "Song title");  // Play leaves the hint
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4589 kbytes");
  EXPECT_EQ(music.display().LengthSoundLabel, "180  sec");
  EXPECT_EQ(music.display().SeekMax, 180'500);
  EXPECT_EQ(playlist.songs[0].Length, 180'500);
  EXPECT_NE(music.SongInfoText(0).find("Length:  180  sec\n"), std::string::npos);
  music.PreviousSong();  // from the first to the last
  music.NextSong();      // and on to the first again
  EXPECT_EQ(music.display().TitleHint, "big.wav");
  EXPECT_EQ(endAndTick(), huge);
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4882812 kbytes");  // after the advance
  music.NextSong();
  music.PreviousSong();
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4882812 kbytes");
}

// A song shows one size however it was reached, and its size and length
// follow a change of language.
TEST_F(MusicFixture, TheSizeOfASongHasOneRuleAndFollowsTheLanguage) {
  test::TempDir dir;
  const std::string a = dir.write("a.wav", "x");
  const std::string b = dir.write("b.wav", "");
  std::filesystem::resize_file(b, 4'700'000);
  music.AddSongs({a, b});
  music.PlayMusic();
  EXPECT_EQ(endAndTick(), b);
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4589 kbytes");
  EXPECT_EQ(music.display().TitleHint, "b.wav");
  messages.RefreshMessages([](std::string_view key, std::string_view def) {
    return key == "kb" ? std::string("KB") : key == "sec" ? std::string(" s") : std::string(def);
  });
  music.RefreshDisplayTexts();
  EXPECT_EQ(music.display().FileSizeSoundLabel, "4589 KB");
  EXPECT_EQ(music.display().LengthSoundLabel.substr(music.display().LengthSoundLabel.size() - 3),
            "  s");
}

TEST_F(MusicFixture, FilesThatCannotBePlayedNeverFloodTheUser) {
  songs({1, 1, 1});
  settings.SoundRepeat = true;
  // Play gives up quietly on a file that cannot be opened.
  player.unopenable = {"/m/A.mp3"};
  music.PlayMusic();
  // A failed opening must not leave the music marked as started, or the poll would go on working
  // for a song that never ran.
  EXPECT_FALSE(music.MusicStarted());
  EXPECT_TRUE(dialogs.messages.empty());
  // Next says so, once.
  music.NextSong();
  player.unopenable = {"/m/C.mp3"};
  // The first Next reached B, which opens, so this one goes to C and fails. The user asked for
  // this song, hence the message.
  music.NextSong();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "cannot open /m/C.mp3");
  // The advance passes over what cannot be played, and with nothing
  // playable left the music ends rather than trying for ever.
  player.unopenable = {"/m/A.mp3", "/m/B.mp3", "/m/C.mp3"};
  settings.SoundPosition = 0;
  player.undecodable = {};
  music.PlayMusic();  // A cannot be opened
  player.unopenable = {"/m/C.mp3"};
  music.PlayMusic();  // A plays
  // From here on no file is usable, yet A counts as started and repeat is on, so an advance
  // without a stopping rule would circle through the list.
  player.undecodable = {"/m/A.mp3"};
  player.unopenable = {"/m/B.mp3", "/m/C.mp3"};
  int ticks = 0;
  // The limit of 100 turns an endless advance into a failed check instead of a test that hangs.
  while (music.MusicStarted() && ticks < 100) {
    endAndTick();
    ++ticks;
  }
  EXPECT_FALSE(music.MusicStarted());
  EXPECT_LT(ticks, 10);
  // Still the one message from Next; the whole failing round has added none.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(MusicFixture, TheAdvanceGoesOnPastFilesThatCannotBePlayed) {
  songs({1, 1, 1, 1, 1});
  settings.SoundRepeat = false;
  player.unopenable = {"/m/B.mp3", "/m/C.mp3"};
  player.undecodable = {"/m/D.mp3"};
  music.PlayMusic();
  // A ends once and no other song is ended, so the ten ticks that follow have only the failures to
  // deal with. They must settle on E and leave it alone.
  player.End();
  for (int i = 0; i < 10; ++i) music.PlayTimerTick();
  // The fake player notes each attempt, including those that fail. Each file is tried once, in
  // order, with no return to A.
  EXPECT_EQ(player.opened,
            (std::vector<std::string>{"/m/A.mp3", "/m/B.mp3", "/m/C.mp3", "/m/D.mp3", "/m/E.mp3"}));
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPlaying);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MusicFixture, ASongThatCannotBePlayedIsNotRepeated) {
  songs({3, 1});
  player.undecodable = {"/m/A.mp3"};
  music.PlayMusic();
  // No end of song is signalled: the poll sees the decoding error itself. A has three plays to its
  // name, but repeating it would only fail again, so B follows at once and the counter goes back
  // to 0.
  music.PlayTimerTick();
  EXPECT_EQ(player.opened, (std::vector<std::string>{"/m/A.mp3", "/m/B.mp3"}));
  EXPECT_EQ(music.RepeatCounter(), 0);
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPlaying);
}

TEST_F(MusicFixture, ADecodingErrorAfterNextIsToldOnce) {
  songs({1, 1, 1});
  player.undecodable = {"/m/B.mp3"};
  music.NextSong();
  // The error appears only after the file was opened, so it is the poll that reports it. Further
  // ticks must not report it again.
  for (int i = 0; i < 5; ++i) music.PlayTimerTick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "cannot decode /m/B.mp3");
  // ... and the music went on with the next song.
  EXPECT_EQ(player.opened.back(), "/m/C.mp3");
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPlaying);
}

TEST_F(MusicFixture, PauseStopAndTheSeekBarActOnlyOnStartedMusic) {
  songs({1});
  music.PauseMusic();
  music.PlayerScrollChange(5000);
  music.StopMusic();
  // With nothing started, none of the three calls may reach the player.
  EXPECT_TRUE(player.log.empty());
  // The length is not known at first, as happens when a player needs time to find it.
  player.lengths["/m/A.mp3"] = 0;
  music.PlayMusic();
  music.PauseMusic();
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPaused);
  music.PlayTimerTick();  // a paused song has not ended
  EXPECT_TRUE(music.MusicStarted());
  music.PauseMusic();
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kPlaying);
  player.log.clear();
  music.PlayerScrollChange(5000);
  // Moving the bar pauses, seeks and plays on, in this order. The log was cleared just before, so
  // it holds these steps alone.
  EXPECT_EQ(player.log, (std::vector<std::string>{"pause", "seek 5000", "play"}));
  // The poll moves the bar, and takes the length once the player knows it.
  player.lengths["/m/A.mp3"] = 61'000;
  player.position = 7000;
  music.PlayTimerTick();
  EXPECT_EQ(music.display().SeekPosition, 7000);
  EXPECT_EQ(music.display().SeekMax, 61'000);
  EXPECT_EQ(music.display().LengthSoundLabel, "61  sec");
  EXPECT_EQ(playlist.songs[0].Length, 61'000);
  music.StopMusic();
  EXPECT_FALSE(music.MusicStarted());
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kStopped);
  // The player signals an end after the stop. The poll must not take it for a song played to its
  // end and go on.
  endAndTick();
  EXPECT_EQ(player.opened.size(), 1u);  // a stopped music does not advance
}

TEST_F(MusicFixture, SoundPositionFollowsTheCurrentSong) {
  struct Case {
    const char* name;
    std::size_t current;
    std::function<void(Music&)> edit;
    std::size_t want;
    std::size_t count;
  };
  // Five songs, A to E, with the position given as an index. In "delete before" the current D goes
  // from 3 to 1 because A and C leave in front of it. In "delete the current" the index stays at 2
  // and now names D. In "delete the current last" three songs remain and the index falls back to
  // the last, 2. In "delete after" the doubled 3 removes one song and the 9 is ignored.
  const Case cases[] = {
      {"add", 1, [](Music& m) { m.AddSongs({"/m/F.mp3"}); }, 1, 6},
      {"delete before", 3,
       [](Music& m) {
         m.DeleteSongs({0, 2});
       },
       1, 3},
      {"delete the current", 2, [](Music& m) { m.DeleteSongs({2}); }, 2, 4},
      {"delete the current last", 4,
       [](Music& m) {
         m.DeleteSongs({4, 1});
       },
       2, 3},
      {"delete after", 1,
       [](Music& m) {
         m.DeleteSongs({3, 3, 9});
       },
       1, 4},
      {"delete all", 2,
       [](Music& m) {
         m.DeleteSongs({4, 3, 2, 1, 0});
       },
       0, 0},
      {"clear", 3, [](Music& m) { m.ClearPlaylist(); }, 0, 0},
      {"move the current up", 2, [](Music& m) { EXPECT_EQ(m.MoveUp(2), 1u); }, 1, 5},
      {"move the one above down", 2, [](Music& m) { EXPECT_EQ(m.MoveDown(1), 2u); }, 1, 5},
      {"move the one below up", 2, [](Music& m) { m.MoveUp(3); }, 3, 5},
      {"move the current down", 2, [](Music& m) { m.MoveDown(2); }, 3, 5},
      {"move elsewhere", 2, [](Music& m) { m.MoveUp(4); }, 2, 5},
      {"the first cannot go up", 0, [](Music& m) { EXPECT_FALSE(m.MoveUp(0)); }, 0, 5},
      {"the last cannot go down", 4, [](Music& m) { EXPECT_FALSE(m.MoveDown(4)); }, 4, 5},
  };
  for (const Case& c : cases) {
    MusicState f;
    f.songs({1, 1, 1, 1, 1});
    f.settings.SoundPosition = static_cast<std::int32_t>(c.current);
    const std::string title = f.playlist.songs[c.current].Title;
    c.edit(f.music);
    EXPECT_EQ(f.settings.SoundPosition, static_cast<std::int32_t>(c.want)) << c.name;
    EXPECT_EQ(f.playlist.songs.size(), c.count) << c.name;
    // The songs and their lines are two lists and must keep the same length after any edit.
    EXPECT_EQ(f.playlist.SoundList.size(), c.count) << c.name;
    // With songs deleted the current one may be gone, so its title is compared only where nothing
    // was removed. There the position must still name the same song.
    if (c.count >= 5) {
      EXPECT_EQ(f.title(), title) << c.name;
    }
  }
}

TEST_F(MusicFixture, APositionThatNamesNoSongBecomesTheFirst) {
  settings.SoundPosition = 7;  // as read from a settings file with no songs
  music.AddSongs({"/m/A.mp3"});
  EXPECT_EQ(settings.SoundPosition, 0);
}

TEST_F(MusicFixture, MovingKeepsTheLinesBesideTheirSongs) {
  songs({1, 2, 3});
  // The blank in front makes this line differ from its title, so the test can see that the line
  // itself moved along and was not made anew from the song.
  playlist.SoundList[1] = " B.mp3";
  music.MoveDown(1);
  EXPECT_EQ(playlist.songs[2].Title, "B.mp3");
  EXPECT_EQ(playlist.SoundList, (std::vector<std::string>{"A.mp3", "C.mp3", " B.mp3"}));
}

TEST_F(MusicFixture, DoubleClickPlaysThatLineAndTheCountCycles) {
  songs({0, 1, 1});
  music.PlayLine(2);
  EXPECT_EQ(player.opened.back(), "/m/C.mp3");
  EXPECT_EQ(music.current(), 2u);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    music.CyclePlayTimes(0);
    seen.push_back(playlist.songs[0].PlayTimes);
  }
  // The count runs 0, 1, 2, 3 and back to 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
  // Values above 3 can be stored, and the next step brings them back to 0 instead of counting on.
  playlist.songs[1].PlayTimes = 200;  // from a settings file
  music.CyclePlayTimes(1);
  EXPECT_EQ(playlist.songs[1].PlayTimes, 0);
}

TEST_F(MusicFixture, ShuffleTakesTheGeneratorsSong) {
  songs({1, 0, 1, 1});
  settings.SoundShuffle = true;
  // Each number is taken modulo the four songs: 7 gives 3, 5 gives 1 and 9 gives 1. Play itself
  // draws none, otherwise the first advance would already use the 5.
  std::vector<std::uint32_t> numbers = {7, 5, 9};  // 3, then B (0) passed over to C, then B
  music.setRandom([&] {
    const std::uint32_t n = numbers.front();
    numbers.erase(numbers.begin());
    return n;
  });
  music.PlayMusic();
  EXPECT_EQ(endAndTick(), "/m/D.mp3");
  EXPECT_EQ(endAndTick(), "/m/C.mp3");
  music.NextSong();  // Next takes the number as it is
  // Index 1 is B, marked 0: the advance passed over it, but Next in shuffle does not.
  EXPECT_EQ(music.current(), 1u);
}

TEST_F(MusicFixture, InfoNeedsASelectedLine) {
  songs({2});
  music.InfoMenuItemClick(std::nullopt);
  music.InfoMenuItemClick(3);
  EXPECT_TRUE(dialogs.messages.empty());
  music.InfoMenuItemClick(0);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "  Song info  ");
  EXPECT_NE(dialogs.messages[0].text.find("Play times:  2\n"), std::string::npos);
}

TEST_F(MusicFixture, EmptyForLoadStopsAndEmpties) {
  songs({1, 1});
  settings.SoundPosition = 1;
  music.PlayMusic();
  // Stops the player before the songs go, empties both lists and sets the position to 0, so that
  // nothing still refers to a song of the old list.
  music.EmptyForLoad();
  EXPECT_FALSE(music.MusicStarted());
  EXPECT_EQ(player.mode(), MediaPlayer::Mode::kStopped);
  EXPECT_TRUE(playlist.songs.empty());
  EXPECT_TRUE(playlist.SoundList.empty());
  EXPECT_EQ(settings.SoundPosition, 0);
}

// The reading starts the music when "Autostart" is ticked; its pause leaves
// the music playing, and a second start does not start it again.
TEST(MusicAndReading, AutostartAndPause) {
  // Both settings run through the same steps; without autostart the player must never be asked to
  // open a file.
  for (const bool autostart : {true, false}) {
    test::Reading r;
    ScriptedPlayer player;
    r.core.music().setPlayer(&player);
    r.core.ApplyOption(OptionKey::EnableSound, autostart ? 1 : 0);
    TSong s = MakeSong("/m/A.mp3");
    r.core.playlist().Append(s, s.Title);
    r.Open("one two three four");
    ASSERT_TRUE(r.core.Start());
    EXPECT_EQ(r.core.music().MusicStarted(), autostart);
    r.core.Pause();
    // Only the reading is paused. The player goes on if it was playing, and stays idle if it was
    // not.
    EXPECT_EQ(player.mode() == MediaPlayer::Mode::kPlaying, autostart);
    ASSERT_TRUE(r.core.Start());
    // The count of opened files stays at one after the second start, so the song was not begun
    // again.
    EXPECT_EQ(player.opened.size(), autostart ? 1u : 0u);
    r.core.Pause();
  }
}

// A song's size past 2 GB survives the settings file.
TEST(MusicAndReading, BigSizesRoundTrip) {
  test::Reading r;
  // The size is the field after the path. 5,000,000,000 does not fit into 32 bits, and the
  // negative size is kept as read, without a message.
  r.core.ReadSettingsData("[PLAYLIST]\r\n/m/a.mp3;5000000000;2;1000\r\n/m/b.mp3;-5;1;0\r\n");
  const auto& songs = r.core.playlist().songs;
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(songs[0].FileSize, 5'000'000'000);
  EXPECT_EQ(songs[1].FileSize, -5);
  EXPECT_TRUE(r.dialogs.messages.empty());
  EXPECT_NE(r.core.FormatSettings().find("/m/a.mp3;5000000000;2;1000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace orv
