// What follows every translation of a window: the messages, and the labels
// that show them, read again from the language file.
#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "engine/reading_arithmetic.h"
#include "sound/music.h"

namespace orv {

void ReaderCore::AfterTranslation(bool shownOnce) {
  // One reading of the file serves the whole catalogue.
  const std::optional<LanguageFile> file = localizer_.ReadCurrent();
  messages_.RefreshMessages([&file](std::string_view key, std::string_view def) {
    return TranslateMessage(file, key, def);
  });
  RefreshRuleDescriptions(rules_, messages_);
  music_->RefreshDisplayTexts();

  ReaderLabels& labels = session_->labels();
  labels.TimeLabel = std::to_string(RemainingSeconds(session_->fileSize(), session_->position(),
                                                     session_->readingTime())) +
                     messages_.Text(Msg::SecondsLeft);
  if (session_->fileName().empty()) labels.FileLabel = messages_.Text(Msg::NoFileLoaded);
  labels.StatusLabel = messages_.Text(Msg::Ready);
  unsigned changed = kViewInfo | kViewFile | kViewStatus | kViewLibrary | kViewDelimiters;
  if (shownOnce) changed |= kViewOptionControls;
  views_.Changed(changed);
}

void ReaderCore::keepLocaleSection() {
  if (!keptLocale_) return;
  otherSections_ = SetProfileValue(otherSections_, kLocaleSection, kLocaleKey,
                                   std::to_string(*keptLocale_), "\n");
}

}  // namespace orv
