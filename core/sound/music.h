#pragma once
// The background music: the playlist's commands and its automatic advance,
// as plain operations over the song list, SoundPosition and the player port.
// The Sound page's buttons, its playlist box, the main window's keys and the
// start of the reading call these; the GUI runs PlayTimerTick every 10 ms
// while MusicStarted is set.
//
// What callers may rely on:
// - SoundPosition names a song of the list whenever the list is not empty
//   (0 when it is): adding, deleting, clearing and moving keep it on the
//   current song, and a position read from a settings file that names no song
//   counts as 0.
// - A song with PlayTimes n plays n times in a row before the next one (the
//   last one too); a song with PlayTimes 0 is passed over by Play and by the
//   advance, also where the list starts again. Next and Previous step over
//   such songs as well, but take the last (the first) entry when nothing
//   playable lies beyond; with shuffle they take the random line as it is.
// - Next and Previous start the music as Play does, so Pause and Stop act on
//   the song they started and the advance goes on after it.
// - A file that cannot be played never freezes the music and never shows a
//   box per tick: Play and the advance give up quietly (the advance goes on
//   with the next song, and the music ends once every song failed in a row);
//   Next and Previous report the player's error once.
// - Changes are told as kViewPlaylist (the list's lines, the bold current
//   line) and kViewPlayer (the song labels, the seek bar, MusicStarted).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/view_change.h"
#include "localization/message_catalogue.h"
#include "sound/media_player.h"
#include "sound/song.h"

namespace orv {

struct ReaderSettings;
class UserDialogs;

// What the player page shows about the song that was started last.
struct SongDisplay {
  // The design texts, until the first song is started.
  std::string TitleSoundLabel = "Unknown";
  std::string TitleHint = "Song title";
  std::string FileSizeSoundLabel = "4683 kb";
  std::string LengthSoundLabel = "3028 sec";
  std::int32_t SeekMax = 100;
  std::int32_t SeekPosition = 0;
  // The figures the two texts show once a song was started, so that they can
  // be written again in another language; -1 while the design texts stand.
  std::int64_t FileSize = -1;
  std::int32_t Length = -1;
};

// "4589 kbytes": the size divided by 1024, however the song was reached.
std::string SongSizeText(std::int64_t bytes, const MessageCatalogue& m);
// "180  sec": the length in whole seconds and the text of sec (" sec").
std::string SongLengthText(std::int32_t ms, const MessageCatalogue& m);

class Music {
 public:
  Music(Playlist& playlist, ReaderSettings& settings, const MessageCatalogue& messages,
        UserDialogs& dialogs, ViewNotifier& views);

  // The player; nullptr means none (nothing can be opened).
  void setPlayer(MediaPlayer* player) { player_ = player ? player : &noPlayer_; }
  // The shuffle's pseudo-random numbers (a seeded generator by default).
  void setRandom(std::function<std::uint32_t()> random) { random_ = std::move(random); }

  bool MusicStarted() const { return started_; }
  std::int32_t RepeatCounter() const { return repeatCounter_; }
  // SoundPosition as a line of the list (0 for a position that names none).
  std::size_t current() const;
  const SongDisplay& display() const { return display_; }
  // The size and length of the song shown, written again with the messages
  // as they are now (after a change of language).
  void RefreshDisplayTexts();
  const Playlist& playlist() const { return playlist_; }

  // --- The commands ---
  void PlayMusic();
  void PauseMusic();
  void StopMusic();
  void NextSong();
  void PreviousSong();
  // The 10-ms poll: the end of a song and the seek bar's position.
  void PlayTimerTick();
  // The seek bar moved by the user to ms.
  void PlayerScrollChange(std::int32_t ms);

  // --- The playlist ---
  // "Add file": one song per path, in order; the size is the file's length
  // (0 when it cannot be read).
  void AddSongs(const std::vector<std::string>& paths);
  // Removes the songs on these lines (any order, duplicates ignored).
  void DeleteSongs(std::vector<std::size_t> lines);
  // StopMusic, then the list is emptied.
  void ClearPlaylist();
  // The line changes places with its neighbour; the line it now stands on,
  // or nothing when it cannot move.
  std::optional<std::size_t> MoveUp(std::size_t line);
  std::optional<std::size_t> MoveDown(std::size_t line);
  // Double click: that line becomes the current song and plays.
  void PlayLine(std::size_t line);
  // A click on a line's count square: 0 -> 1 -> 2 -> 3 -> 0.
  void CyclePlayTimes(std::size_t line);
  // "Load settings ...": the list is emptied, SoundPosition 0, the music
  // stopped, before the file is read.
  void EmptyForLoad();

  // --- Texts ---
  // The playlist's hint for the line under the pointer (none: elsewhere).
  std::string LineHint(std::optional<std::size_t> line) const;
  // The song information box's text for a line.
  std::string SongInfoText(std::size_t line) const;
  // "Info": the box, when the list is not empty and a line is selected.
  void InfoMenuItemClick(std::optional<std::size_t> selected);

 private:
  enum class Started { kByPlay, kByStep, kByAdvance };
  bool open(std::size_t line);
  void startSong(Started how);
  void step(bool forward);
  // The next song of the advance after the current one's plays, or none.
  std::optional<std::size_t> following() const;
  void setPosition(std::size_t line);
  void setStarted(bool on);
  void changed(unsigned what) { views_.Changed(what); }

  Playlist& playlist_;
  ReaderSettings& settings_;
  const MessageCatalogue& messages_;
  UserDialogs& dialogs_;
  ViewNotifier& views_;
  NoMediaPlayer noPlayer_;
  MediaPlayer* player_ = &noPlayer_;
  std::function<std::uint32_t()> random_;
  SongDisplay display_;
  bool started_ = false;
  std::int32_t repeatCounter_ = 0;
  std::string openPath_;      // the file the player has open
  bool reportError_ = false;  // a decoding error of Next or Previous is still to be told
  std::size_t failures_ = 0;  // songs in a row that could not be played
  bool openFailed_ = false;   // the advance's last open failed (and was counted)
};

}  // namespace orv
