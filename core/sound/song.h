#pragma once
// The background-music playlist as the main window owns it: the songs in
// order, and the lines of the playlist box beside them (a song read from the
// settings file shows its title, one added by "Add file" a blank and then its
// title). The settings file stores path, size, play count and length of each
// song; the title is always the file-name part of the path.

#include <cstdint>
#include <string>
#include <vector>

#include "common/stored_color.h"

namespace orv {

struct TSong {
  std::string FileName;
  std::string Title;
  std::int32_t Length = 0;     // milliseconds, as the player last reported it
  std::uint8_t PlayTimes = 1;  // plays in a row; 0 passes the song over
  // Bytes, when the song was added; 64 bits, so a file past 2 GB shows its size.
  std::int64_t FileSize = 0;
};

// A song for a path: the title is the file-name part, extension included.
TSong MakeSong(const std::string& path);

struct Playlist {
  std::vector<TSong> songs;
  // The playlist box's lines, one per song, in the same order.
  std::vector<std::string> SoundList;
  // OptionsWindowColor as last read from a settings file: the colour of the
  // count squares (black before any file was read; the options window's
  // colour button does not change it).
  StoredColor CountColor = 0;

  void Append(TSong song, std::string line) {
    songs.push_back(std::move(song));
    SoundList.push_back(std::move(line));
  }
  void Clear() {
    songs.clear();
    SoundList.clear();
  }
};

}  // namespace orv
