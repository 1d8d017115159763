/*
 * Builds a song from its path, leaving size and length zero.
 */
#include "sound/song.h"

#include "library/library.h"

namespace orv {

TSong MakeSong(const std::string& path) {
  TSong s;
  s.FileName = path;
  s.Title = FileNamePart(path);
  return s;
}

}  // namespace orv
