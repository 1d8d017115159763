/*
 * Puts file dialog titles and filter captions into the interface language just before a dialog
 * opens. A fixed table ties each English title to a section and a dialog name, and those two form
 * the key looked up in the current language file. The three choosers copy their texts, let
 * translate() change the copies and pass them to the inner dialogs. When a lookup finds nothing,
 * the English text goes through unchanged.
 */
#include "localization/file_dialog_texts.h"

#include "common/ascii.h"
#include "localization/language_file.h"
#include "localization/localizer.h"

namespace orv {

namespace {

// The titles must equal, byte for byte, what callers pass to the choosers; a title changed on one
// side only leaves that dialog in English. OpenDialog1 stands in two sections, so a dialog name
// alone identifies nothing.
constexpr FileDialogName kFileDialogs[] = {
    {"Open Text", "MainForm", "OpenDialog1"},
    {"Add files", "MainForm", "AddFilesDialog"},
    {"Select file in OEM codepage only", "OptionsForm", "OpenDialog1"},
    {"Add audio file to playlist", "OptionsForm", "AddSoundDialog"},
    {"Add file with history items", "OptionsForm", "AddHistoryDialog"},
    {"Load options from file", "OptionsForm", "LoadOptionsDialog"},
    {"Save options to file", "OptionsForm", "SaveOptionsDialog"},
};

// Empty parts are kept, so that places stay in step: "a||b" gives "a", "", "b", and an empty text
// gives one empty part. The parts are views into text and must not outlive it.
std::vector<std::string_view> splitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t bar = text.find('|', at);
    parts.push_back(text.substr(at, bar == std::string_view::npos ? bar : bar - at));
    if (bar == std::string_view::npos) return parts;
    at = bar + 1;
  }
}

}  // namespace

const FileDialogName* FindFileDialog(std::string_view englishTitle) {
  for (const FileDialogName& d : kFileDialogs) {
    if (d.title == englishTitle) return &d;
  }
  return nullptr;
}

namespace {
bool sameName(std::string_view a, std::string_view b) {
  return EqualsUpperAscii(UpperAsciiCopy(a), b);
}
}  // namespace

bool IsFileDialogKey(std::string_view section, std::string_view key) {
  const std::size_t dot = key.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view dialog = TrimBlanks(key.substr(0, dot));
  const std::string_view property = TrimBlanks(key.substr(dot + 1));
  // The key was split at its first dot, so "OpenDialog1.Title.X" leaves "Title.X" here and is
  // turned down.
  if (!sameName(property, "Title") && !sameName(property, "Filter")) {
    return false;
  }
  for (const FileDialogName& d : kFileDialogs) {
    if (sameName(d.section, section) && sameName(d.dialog, dialog)) {
      return true;
    }
  }
  return false;
}

std::string TranslateFilterCaptions(std::string_view filter, std::string_view translated) {
  const std::vector<std::string_view> own = splitBars(filter);
  const std::vector<std::string_view> other = splitBars(translated);
  std::string out;
  // The program's own parts set the length: "Text|*.txt|All|*.*" with the translation
  // "Texte|*.doc" gives "Texte|*.txt|All|*.*", and surplus translated parts are ignored.
  for (std::size_t k = 0; k < own.size(); ++k) {
    if (k > 0) out += '|';
    // Even places are captions, odd ones patterns; an empty caption of the
    // translation keeps the program's.
    const bool caption = k % 2 == 0;
    out += caption && k < other.size() && !other[k].empty() ? other[k] : own[k];
  }
  return out;
}

void TranslatedFileDialogs::translate(std::string& title, std::string& filter) const {
  // The English title is the lookup key, so the entry is found before title is overwritten; a
  // title already translated would find none.
  const FileDialogName* name = FindFileDialog(title);
  if (!name) return;
  const std::optional<LanguageFile> file = localizer_.ReadCurrent();
  if (!file) return;
  const std::string prefix = std::string(name->dialog) + ".";
  if (const auto t = file->Value(name->section, prefix + "Title"); t && !t->empty()) title = *t;
  if (const auto f = file->Value(name->section, prefix + "Filter"); f && !f->empty()) {
    filter = TranslateFilterCaptions(filter, *f);
  }
}

std::optional<std::string> TranslatedFileDialogs::ChooseFile(const std::string& title,
                                                             const std::string& filter) {
  std::string t = title, f = filter;
  translate(t, f);
  return inner_.ChooseFile(t, f);
}

std::vector<std::string> TranslatedFileDialogs::ChooseFiles(const std::string& title,
                                                            const std::string& filter) {
  std::string t = title, f = filter;
  translate(t, f);
  return inner_.ChooseFiles(t, f);
}

std::optional<std::string> TranslatedFileDialogs::ChooseSaveFile(const std::string& title,
                                                                 const std::string& filter) {
  std::string t = title, f = filter;
  translate(t, f);
  return inner_.ChooseSaveFile(t, f);
}

}  // namespace orv
