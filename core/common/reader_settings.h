#pragma once
// ReaderSettings: the one record of every user option, one field per key of the
// [OPTIONS] section of ov.ini, each named exactly like its key and holding its
// default until a settings file or the options window sets it. A plain
// structure that every subsystem reads; the reader core owns the one instance,
// and every change from outside the core goes through its apply path, which
// the option table (settings/option_table.h) drives.

#include <cstdint>
#include <string>
#include <vector>

#include "common/stored_color.h"

namespace orv {

struct ReaderSettings {
  // Table file (name with ".data", no folder) whose tables are in use. Empty
  // until the start-up scan supplies the last table file found.
  std::string Language;
  std::int32_t SpeedMultiplier = 250;
  std::int32_t MainTop = 80;
  std::int32_t MainLeft = 130;
  std::int32_t MainHeight = 400;
  std::int32_t MainWidth = 650;
  bool PrevNext = false;
  bool RemindRest = true;
  std::int32_t RemindPeriod = 40;
  bool LongWord = true;
  bool ShortWord = false;
  bool LengthSensitive = true;
  bool SlowDown = false;
  std::int32_t SlowDownPeriod = 20;
  std::int32_t SlowDownAmount = 50;
  bool HideCursor = false;
  bool ShowHint = true;
  bool FullScreen = false;
  bool PauseOnMinimize = true;
  bool MinimizeOnDeactivate = true;
  bool AutoHidePanel = true;
  bool MultipleDelimiters = false;
  StoredColor FontColor = 2364179;
  std::string FontName = "Verdana";
  std::int32_t FontSize = 21;
  StoredColor FirstGradientColor = 3286051;
  StoredColor SecondGradientColor = 16118771;
  StoredColor OptionsWindowColor = 13418431;
  bool DetectTable = true;
  bool DontCorrect = true;
  bool ShowStatistics = true;
  bool LoadLast = true;
  std::string LastFile;
  bool ShowClock = false;
  bool AutoSave = false;
  std::int32_t SpeedUnit = 0;  // 0 words per minute, 1 characters per second
  bool UseHistory = false;
  bool SaveOptions = true;
  bool EnableSound = true;
  std::int32_t SoundPosition = 0;
  bool SoundRepeat = true;
  bool SoundShuffle = false;
  std::string DefaultCoding;
  // The four rule switches. The rule list that the scanner reads is the
  // authority while the program runs; these mirror it for the settings file.
  bool Hyphens = true;
  bool Underscores = true;
  bool Emdashes = true;
  bool HTMLTags = true;
  std::int32_t MinLength = 2;
  std::int32_t MaxLength = 30;
  std::int32_t AutoSavePeriod = 20;
  std::int32_t DetectionExactness = 10;
  std::int32_t Charset = 255;
  std::int32_t CacheBufferSize = 1000;
  std::int32_t StepSize = 100;
  bool BrowseHidden = true;
  bool LibraryHidden = true;
  std::string LastCategory;
  std::string LastDirectory;
  std::int32_t FileFilterIndex = 0;
  std::int32_t TimesRun = 0;
  // Tags whose content is skipped. The list starts empty: "SCRIPT" is put in
  // when the default delimiters are installed, that is when the settings file
  // held no delimiter, which is how a first run ends up with it.
  std::vector<std::string> ExclusionTags;
  // The history is merged with the listed settings files after the start-up
  // and before the exit.
  bool SyncAuto = false;
  // Each reading session is kept in the reading log (statistics.sqlite3).
  bool ReadingLog = true;
  // The reading aids, each off until the user turns it on: the focus letter
  // marked in its colour and held at one point, the text around the word
  // while paused, and the words a start after a pause goes back.
  bool FocusLetter = false;
  StoredColor FocusColor = 255;  // red
  bool ContextOnPause = false;
  std::int32_t RewindWords = 0;
};

// The speed bar's range: SpeedMultiplier counts only within it.
inline constexpr std::int32_t kMinSpeedMultiplier = 25;
inline constexpr std::int32_t kMaxSpeedMultiplier = 1000;

// The speed factor, the divisor of every word wait. The multiplier counts only
// within the speed bar's range, so a stored 0 can never divide by zero.
double SpeedFactor(const ReaderSettings& settings);

}  // namespace orv
