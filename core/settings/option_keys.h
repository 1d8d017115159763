#pragma once
// The keys of the [OPTIONS] section of ov.ini: ORV_OPTION_TABLE, one row per
// key in the order the settings file writes them, and OptionKey made from it.
// The table of rows the reader, the writer, the apply path and the options
// window use is settings/option_table.h; the names a row uses (the view bits,
// kCtl, the control kinds) are resolved there. This header includes nothing of
// the program, so what only names a key does not depend on the rest of the
// table, and a header that only passes keys on declares the type alone:
//   enum class OptionKey : std::size_t;

#include <cstddef>

// X(Key, Storage, Rule, ViewBits, Control, ControlKind)
//   Storage: Integer, Flag (0 or 1; any non-zero number read is on), Text, Edit
//            (the edit's text kept as typed in OptionControls::<Key>Edit, the
//            number parsed from it into the field), Tags (a comma list);
//   Rule:    Plain, or Own when ApplyOption and the writer have a case of
//            their own for the key (the speed bar, an edit of another name, a
//            limit, a rule switch, a value taken from the live state);
//   Control: the objectName of the options-window control bound to the key.
#define ORV_OPTION_TABLE(X)                                                                    \
  X(Language, Text, Plain, kCtl, "LanguageCombo", kComboBox)                                   \
  X(SpeedMultiplier, Integer, Own, kViewSpeed, "SpeedScroll", kScrollBar)                      \
  X(MainTop, Integer, Plain, 0, "", kNone)                                                     \
  X(MainLeft, Integer, Plain, 0, "", kNone)                                                    \
  X(MainHeight, Integer, Plain, 0, "", kNone)                                                  \
  X(MainWidth, Integer, Plain, 0, "", kNone)                                                   \
  X(PrevNext, Flag, Plain, kCtl | kViewThreeWords, "PrevNextCheck", kCheckBox)                 \
  X(RemindRest, Flag, Plain, kCtl, "RemindRestCheck", kCheckBox)                               \
  X(RemindPeriod, Integer, Own, kCtl, "RemindRestEdit", kEdit)                                 \
  X(LongWord, Flag, Plain, kCtl, "LongWordCheck", kCheckBox)                                   \
  X(ShortWord, Flag, Plain, kCtl, "ShortWordCheck", kCheckBox)                                 \
  X(LengthSensitive, Flag, Plain, kCtl, "LengthSensitiveCheck", kCheckBox)                     \
  X(SlowDown, Flag, Plain, kCtl, "SlowDownCheck", kCheckBox)                                   \
  X(SlowDownPeriod, Edit, Plain, kCtl, "SlowDownPeriodEdit", kEdit)                            \
  X(SlowDownAmount, Edit, Plain, kCtl, "SlowDownAmountEdit", kEdit)                            \
  X(HideCursor, Flag, Plain, kCtl | kViewCursor, "HideCursorCheck", kCheckBox)                 \
  X(ShowHint, Flag, Plain, kCtl | kViewHints, "ShowHintCheck", kCheckBox)                      \
  X(FullScreen, Flag, Plain, kCtl | kViewFullScreen, "StayOnTopCheck", kCheckBox)              \
  X(PauseOnMinimize, Flag, Plain, kCtl, "PauseOnMinimizeCheck", kCheckBox)                     \
  X(MinimizeOnDeactivate, Flag, Plain, kCtl, "MinimizeOnDeactivateCheck", kCheckBox)           \
  X(AutoHidePanel, Flag, Plain, kCtl | kViewPanelLock, "AutoHidePanelCheck", kCheckBox)        \
  X(MultipleDelimiters, Flag, Plain, kCtl, "MultipleDelimCheck", kCheckBox)                    \
  X(FontColor, Integer, Plain, kViewFont, "FontButton", kFontButton)                           \
  X(FontName, Text, Plain, kViewFont, "FontButton", kFontButton)                               \
  X(FontSize, Integer, Own, kViewFont, "FontButton", kFontButton)                              \
  X(FirstGradientColor, Integer, Plain, kViewColors, "Gradient1Button", kColorButton)          \
  X(SecondGradientColor, Integer, Plain, kViewColors, "Gradient2Button", kColorButton)         \
  X(OptionsWindowColor, Integer, Plain, kViewColors, "OptionsWindowColorButton", kColorButton) \
  X(DetectTable, Flag, Plain, kCtl, "TableAutodetectCheck", kCheckBox)                         \
  X(DontCorrect, Flag, Plain, kCtl, "DontCorrectCheck", kCheckBox)                             \
  X(ShowStatistics, Flag, Plain, kCtl, "ShowStatisticCheck", kCheckBox)                        \
  X(LoadLast, Flag, Plain, kCtl, "LastFileCheck", kCheckBox)                                   \
  X(LastFile, Text, Own, 0, "", kNone)                                                         \
  X(ShowClock, Flag, Plain, kCtl | kViewClock, "ShowClockCheck", kCheckBox)                    \
  X(AutoSave, Flag, Plain, kCtl, "AutoSaveCheck", kCheckBox)                                   \
  X(SpeedUnit, Integer, Own, kCtl | kViewInfo, "SpeedUnitCombo", kComboBox)                    \
  X(UseHistory, Flag, Plain, kCtl, "UseHistoryCheck", kCheckBox)                               \
  X(SaveOptions, Flag, Plain, kCtl, "SaveOptionsCheck", kCheckBox)                             \
  X(EnableSound, Flag, Plain, kCtl, "", kNone)                                                 \
  X(SoundPosition, Integer, Plain, kViewPlaylist, "SoundList", kList)                          \
  X(SoundRepeat, Flag, Plain, kCtl, "", kNone)                                                 \
  X(SoundShuffle, Flag, Plain, kCtl, "", kNone)                                                \
  X(DefaultCoding, Text, Own, 0, "CodingList", kList)                                          \
  X(Hyphens, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                        \
  X(Underscores, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                    \
  X(Emdashes, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                       \
  X(HTMLTags, Flag, Own, kViewDelimiters, "RuleEnabledCheck", kCheckBox)                       \
  X(MinLength, Integer, Plain, 0, "", kNone)                                                   \
  X(MaxLength, Integer, Plain, 0, "", kNone)                                                   \
  X(AutoSavePeriod, Integer, Plain, 0, "", kNone)                                              \
  X(DetectionExactness, Integer, Own, kCtl, "DetectionExactnessEdit", kEdit)                   \
  X(Charset, Integer, Plain, 0, "", kNone)                                                     \
  X(CacheBufferSize, Integer, Plain, 0, "", kNone)                                             \
  X(StepSize, Integer, Plain, 0, "", kNone)                                                    \
  X(BrowseHidden, Flag, Plain, kCtl | kViewBrowser, "", kNone)                                 \
  X(LibraryHidden, Flag, Plain, kCtl | kViewBrowser, "", kNone)                                \
  X(LastCategory, Text, Plain, 0, "", kNone)                                                   \
  X(LastDirectory, Text, Plain, kViewBrowser, "", kNone)                                       \
  X(FileFilterIndex, Integer, Plain, kViewBrowser, "", kNone)                                  \
  X(TimesRun, Integer, Plain, 0, "", kNone)                                                    \
  X(ExclusionTags, Tags, Own, 0, "", kNone)                                                    \
  X(SyncAuto, Flag, Plain, kCtl, "SyncAutoCheck", kCheckBox)                                   \
  X(ReadingLog, Flag, Plain, kCtl, "ReadingLogCheck", kCheckBox)                               \
  X(FocusLetter, Flag, Plain, kCtl | kViewAids, "FocusLetterCheck", kCheckBox)                 \
  X(FocusColor, Integer, Plain, kViewAids, "FocusColorButton", kColorButton)                   \
  X(ContextOnPause, Flag, Plain, kCtl | kViewAids, "ContextOnPauseCheck", kCheckBox)           \
  X(RewindWords, Edit, Own, kCtl, "RewindWordsEdit", kEdit)

namespace orv {

enum class OptionKey : std::size_t {
#define ORV_OPTION_KEY(key, ...) key,
  ORV_OPTION_TABLE(ORV_OPTION_KEY)
#undef ORV_OPTION_KEY
      kCount
};

inline constexpr std::size_t kOptionKeyCount = static_cast<std::size_t>(OptionKey::kCount);

}  // namespace orv
