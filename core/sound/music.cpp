/*
 * Drives the player from the playlist: a command moves SoundPosition, opens the song there and
 * starts it, and the poll notices when that song has ended and picks the next one. started_ holds
 * what the user asked for and the player's mode what really happens, so a stopped player while
 * started_ is set means the song ran out. Songs start through startSong, which fills display_
 * before it calls Play. The position is kept in settings_, and openPath_ remembers which file the
 * player was last given, because the list may be edited while a song plays. Code that changes the
 * songs must keep SoundList in step with them.
 */
#include "sound/music.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/reader_settings.h"
#include "common/user_interface.h"

namespace orv {

// Integer division drops the rest, so 1023 bytes show as 0 and 2048 as 2.
std::string SongSizeText(std::int64_t bytes, const MessageCatalogue& m) {
  return std::to_string(bytes / 1024) + " " + m.Text(Msg::kb);
}

// The rest is dropped here too: 2999 ms show as 2 seconds.
std::string SongLengthText(std::int32_t ms, const MessageCatalogue& m) {
  return std::to_string(ms / 1000) + " " + m.Text(Msg::sec);
}

Music::Music(Playlist& playlist, ReaderSettings& settings, const MessageCatalogue& messages,
             UserDialogs& dialogs, ViewNotifier& views)
    : playlist_(playlist),
      settings_(settings),
      messages_(messages),
      dialogs_(dialogs),
      views_(views) {
  // The generator lives inside the lambda, which is mutable because each call moves the generator
  // on. It is seeded once per Music, so the order of a shuffle differs between runs.
  random_ = [generator = std::minstd_rand(std::random_device{}())]() mutable {
    return static_cast<std::uint32_t>(generator());
  };
}

void Music::RefreshDisplayTexts() {
  // Both figures are -1 until a song is started, and the design texts then stay as they are. 0 is
  // a real figure and is written.
  if (display_.FileSize >= 0)
    display_.FileSizeSoundLabel = SongSizeText(display_.FileSize, messages_);
  if (display_.Length >= 0) display_.LengthSoundLabel = SongLengthText(display_.Length, messages_);
  changed(kViewPlayer);
}

// A position outside the list reads as 0 and is not written back. An empty list gives 0 as well,
// so a caller must rule that out before it uses the result as an index.
std::size_t Music::current() const {
  const std::int32_t p = settings_.SoundPosition;
  if (p < 0 || static_cast<std::size_t>(p) >= playlist_.songs.size()) return 0;
  return static_cast<std::size_t>(p);
}

void Music::setPosition(std::size_t line) {
  settings_.SoundPosition = static_cast<std::int32_t>(line);
  changed(kViewPlaylist);
}

void Music::setStarted(bool on) {
  // Views are told of a real change only, so callers may set the same state again at no cost.
  if (started_ == on) return;
  started_ = on;
  changed(kViewPlayer);
}

bool Music::open(std::size_t line) {
  const TSong& song = playlist_.songs[line];
  // Noted before the open and kept when it fails: the tick compares it with the current song and
  // shows it when the player has no error text.
  openPath_ = song.FileName;
  return player_->Open(song.FileName).ok();
}

void Music::startSong(Started how) {
  TSong& song = playlist_.songs[current()];
  // This may be 0 when the player does not know the length yet; PlayTimerTick then puts the real
  // one in once the song plays.
  song.Length = player_->Length();
  display_.TitleSoundLabel = song.Title;
  if (how != Started::kByPlay) display_.TitleHint = song.Title;
  display_.FileSize = song.FileSize;
  display_.Length = song.Length;
  display_.FileSizeSoundLabel = SongSizeText(song.FileSize, messages_);
  display_.LengthSoundLabel = SongLengthText(song.Length, messages_);
  display_.SeekMax = song.Length;
  display_.SeekPosition = 0;
  changed(kViewPlayer | kViewPlaylist);
  player_->Play();
}

void Music::PlayMusic() {
  const std::size_t n = playlist_.songs.size();
  if (n == 0) return;
  std::size_t line = current();
  while (line < n && playlist_.songs[line].PlayTimes == 0) ++line;
  if (line == n) return;
  setPosition(line);
  reportError_ = false;
  if (!open(line)) return;
  player_->Stop();
  failures_ = 0;
  setStarted(true);
  startSong(Started::kByPlay);
}

// started_ stays set during a pause. The tick leaves kPaused alone, so a paused song is not taken
// for one that ended.
void Music::PauseMusic() {
  if (!playlist_.songs.empty() && started_) player_->Pause();
}

void Music::StopMusic() {
  // The music stops also when its list was emptied while it played.
  if (started_) player_->Stop();
  // Without this the next tick would find a stopped player with started_ set and go on to another
  // song.
  setStarted(false);
}

void Music::NextSong() {
  step(true);
}

void Music::PreviousSong() {
  step(false);
}

void Music::step(bool forward) {
  const std::size_t n = playlist_.songs.size();
  if (n == 0) return;
  const std::size_t now = current();
  std::size_t line;
  if (forward) {
    line = now + 1 < n ? now + 1 : 0;
    // The last entry is taken when no playable song follows.
    while (line + 1 < n && playlist_.songs[line].PlayTimes == 0) ++line;
  } else {
    line = now > 0 ? now - 1 : n - 1;
    while (line > 0 && playlist_.songs[line].PlayTimes == 0) --line;
  }
  // Shuffle replaces the line found above altogether, and the draw may give the current song
  // again.
  if (settings_.SoundShuffle) line = random_() % n;
  setPosition(line);
  const TSong& song = playlist_.songs[line];
  openPath_ = song.FileName;
  const Result r = player_->Open(song.FileName);
  if (!r) {
    // The error is told right here, so the tick must not tell it a second time.
    reportError_ = false;
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), r.message());
    return;
  }
  // The file opened but may still fail to decode. This arms one message box for the tick that
  // finds the player in kError.
  reportError_ = true;
  failures_ = 0;
  // A song started here can be paused and stopped like any other, and the
  // music goes on after it.
  setStarted(true);
  startSong(Started::kByStep);
}

std::optional<std::size_t> Music::following() const {
  const auto& songs = playlist_.songs;
  const std::size_t n = songs.size();
  const std::size_t now = current();
  for (std::size_t i = now + 1; i < n; ++i) {
    if (songs[i].PlayTimes != 0) return i;
  }
  if (!settings_.SoundRepeat) return std::nullopt;
  // The second search runs up to and including the current line, so a lone playable song follows
  // itself. With PlayTimes 0, 1, 0 and the position on 1, the first loop finds nothing and this
  // one returns 1. The test against n covers an empty list, where now is 0.
  for (std::size_t i = 0; i <= now && i < n; ++i) {
    if (songs[i].PlayTimes != 0) return i;
  }
  return std::nullopt;
}

// One poll does one of two things: it moves on when a started song has stopped or failed, or it
// brings length and seek position up to date while one plays. In the modes kPaused and kNotReady
// it changes nothing.
void Music::PlayTimerTick() {
  const MediaPlayer::Mode mode = player_->mode();
  if (started_ && (mode == MediaPlayer::Mode::kStopped || mode == MediaPlayer::Mode::kError)) {
    const std::size_t n = playlist_.songs.size();
    if (mode == MediaPlayer::Mode::kError) {
      // A file the advance could not open was counted then.
      if (!openFailed_) ++failures_;
      if (reportError_) {
        // Cleared before the box opens, so that a tick arriving while it is up would not open
        // another.
        reportError_ = false;
        std::string text = player_->ErrorText();
        if (text.empty()) text = openPath_;
        dialogs_.ShowMessage(messages_.Text(Msg::OVError), text);
      }
    }
    openFailed_ = false;
    // As many failures in a row as there are songs end the music; with three undecodable songs the
    // third failure does it. An emptied list ends it too, before current() is used as an index.
    if (n == 0 || failures_ >= n) {
      setStarted(false);
      return;
    }
    const TSong& song = playlist_.songs[current()];
    // A song that cannot be played is not tried again for its repetitions.
    if (mode != MediaPlayer::Mode::kError &&
        repeatCounter_ < static_cast<std::int32_t>(song.PlayTimes) - 1) {
      // With PlayTimes 3 the counter goes 0, 1, 2, and at the third end 2 < 2 fails, so the song
      // has played three times.
      ++repeatCounter_;
    } else {
      // With shuffle this answer only decides whether the music goes on at all; the line itself is
      // drawn below.
      std::optional<std::size_t> next = following();
      if (!next) {
        setStarted(false);
        return;
      }
      if (settings_.SoundShuffle) {
        // A random song, passing over those not to be played.
        std::size_t line = random_() % n;
        // The walk wraps and takes at most n steps. It ends on a playable song, since following()
        // has just found that one exists.
        for (std::size_t k = 0; k < n && playlist_.songs[line].PlayTimes == 0; ++k) {
          line = (line + 1) % n;
        }
        next = line;
      }
      repeatCounter_ = 0;
      setPosition(*next);
    }
    reportError_ = false;
    if (!open(current())) {
      // started_ stays set, so a later tick tries to go on. openFailed_ keeps that tick from
      // counting the same file again if the player reads kError.
      ++failures_;
      openFailed_ = true;
      return;
    }
    startSong(Started::kByAdvance);
    return;
  }
  if (!started_ || mode != MediaPlayer::Mode::kPlaying) return;
  const std::int32_t position = player_->Position();
  // An open that succeeds proves little, as decoding may fail later. A position past 0 shows that
  // the song really plays, which breaks the row of failures.
  if (position > 0) failures_ = 0;
  // The player may learn the length only once the song plays.
  const std::int32_t length = player_->Length();
  if (!playlist_.songs.empty()) {
    TSong& song = playlist_.songs[current()];
    // After an edit of the list the current line may be another song than the one playing, and the
    // path test keeps its length from being overwritten.
    if (length > 0 && song.FileName == openPath_ && song.Length != length) {
      song.Length = length;
      display_.Length = length;
      display_.LengthSoundLabel = SongLengthText(length, messages_);
      display_.SeekMax = length;
      changed(kViewPlayer);
    }
  }
  if (display_.SeekPosition != position) {
    display_.SeekPosition = position;
    changed(kViewPlayer);
  }
}

void Music::PlayerScrollChange(std::int32_t ms) {
  if (!started_) return;
  player_->Pause();
  player_->Seek(ms);
  player_->Play();
  // Set at once, so the next tick finds no difference if the player already reports ms.
  display_.SeekPosition = ms;
}

void Music::AddSongs(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    TSong song = MakeSong(path);
    std::error_code ec;
    // With an error code passed in, file_size reports a missing or unreadable file through ec and
    // does not throw.
    const auto size = std::filesystem::file_size(path, ec);
    song.FileSize = ec ? 0 : static_cast<std::int64_t>(size);
    std::string line = " " + song.Title;
    playlist_.Append(std::move(song), std::move(line));
  }
  if (paths.empty()) return;
  // A position that named no song (an empty list) now names the first.
  setPosition(current());
}

void Music::DeleteSongs(std::vector<std::size_t> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::size_t now = current();
  // From the last line to the first, so the indices before stay good; the
  // current song keeps its place when lines before it go.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const std::size_t line = *it;
    if (line >= playlist_.songs.size()) continue;
    playlist_.songs.erase(playlist_.songs.begin() + static_cast<std::ptrdiff_t>(line));
    playlist_.SoundList.erase(playlist_.SoundList.begin() + static_cast<std::ptrdiff_t>(line));
    if (line < now) --now;
  }
  const std::size_t n = playlist_.songs.size();
  setPosition(n == 0 ? 0 : std::min(now, n - 1));
}

void Music::ClearPlaylist() {
  StopMusic();
  playlist_.Clear();
  setPosition(0);
}

std::optional<std::size_t> Music::MoveUp(std::size_t line) {
  if (line == 0 || line >= playlist_.songs.size()) return std::nullopt;
  const std::size_t now = current();
  std::swap(playlist_.songs[line], playlist_.songs[line - 1]);
  std::swap(playlist_.SoundList[line], playlist_.SoundList[line - 1]);
  // The position follows the current song, whichever of the two swapped lines it was on.
  if (now == line)
    setPosition(line - 1);
  else if (now == line - 1)
    setPosition(line);
  else
    changed(kViewPlaylist);
  return line - 1;
}

std::optional<std::size_t> Music::MoveDown(std::size_t line) {
  // Adding to line avoids size() - 1, which would wrap round to a huge number for an empty list.
  if (line + 1 >= playlist_.songs.size()) return std::nullopt;
  const std::size_t now = current();
  std::swap(playlist_.songs[line], playlist_.songs[line + 1]);
  std::swap(playlist_.SoundList[line], playlist_.SoundList[line + 1]);
  if (now == line)
    setPosition(line + 1);
  else if (now == line + 1)
    setPosition(line);
  else
    changed(kViewPlaylist);
  return line + 1;
}

void Music::PlayLine(std::size_t line) {
  if (line >= playlist_.songs.size()) return;
  setPosition(line);
  // PlayMusic searches on from this line, so a double click on a song with PlayTimes 0 starts the
  // next playable one.
  PlayMusic();
}

void Music::CyclePlayTimes(std::size_t line) {
  if (line >= playlist_.songs.size()) return;
  std::uint8_t& times = playlist_.songs[line].PlayTimes;
  // A larger count, such as 7 from a settings file, also goes back to 0.
  times = times > 2 ? 0 : static_cast<std::uint8_t>(times + 1);
  changed(kViewPlaylist);
}

void Music::EmptyForLoad() {
  if (started_) player_->Stop();
  setStarted(false);
  playlist_.Clear();
  setPosition(0);
}

std::string Music::LineHint(std::optional<std::size_t> line) const {
  if (!line || *line >= playlist_.songs.size()) return messages_.Text(Msg::Sound);
  const TSong& song = playlist_.songs[*line];
  std::string hint = " [ " + song.Title + " ] : " + messages_.Text(Msg::Play) + " " +
                     std::to_string(song.PlayTimes);
  if (*line == current()) {
    // repeatCounter_ counts finished plays, so 0 shows as (1), the play under way.
    hint += " (" + std::to_string(repeatCounter_ + 1) + ") ";
  } else {
    hint += " ";
  }
  return hint + messages_.Text(Msg::Times);
}

std::string Music::SongInfoText(std::size_t line) const {
  // at() throws for a line outside the list; InfoMenuItemClick checks the line first.
  const TSong& song = playlist_.songs.at(line);
  const MessageCatalogue& m = messages_;
  std::string text = "\t" + m.Text(Msg::Information) + ":\n\n";
  text += m.Text(Msg::SongFile) + ":  " + song.FileName + "\n";
  text += m.Text(Msg::SongName) + ":  " + song.Title + "\n";
  text += m.Text(Msg::SongLength) + ":  " +
          (song.Length > 0 ? std::to_string(song.Length / 1000) + " " + m.Text(Msg::sec)
                           : m.Text(Msg::Unknown)) +
          "\n";
  text += m.Text(Msg::SongFileSize) + ":  " + SongSizeText(song.FileSize, m) + "\n";
  text += m.Text(Msg::SongCount) + ":  " + std::to_string(song.PlayTimes) + "\n";
  return text;
}

void Music::InfoMenuItemClick(std::optional<std::size_t> selected) {
  if (playlist_.songs.empty() || !selected || *selected >= playlist_.songs.size()) return;
  dialogs_.ShowMessage(messages_.Text(Msg::SongInfo), SongInfoText(*selected));
}

}  // namespace orv
