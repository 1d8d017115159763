#pragma once
// The file dialogs' titles and filter captions in the interface language.
// Every file dialog the program opens has a name in the section of its window
// in a language file: "Title" replaces its title, and the captions of
// "Filter" (caption|patterns|caption|patterns...) replace its captions pair by
// pair, while the patterns stay the program's own, so a language file can
// neither hide a kind of file nor offer one the program does not read. A
// dialog the language file does not name keeps its English texts.
//
// TranslatedFileDialogs stands between the core and the user's dialogs and
// does this for every file dialog, whoever opens it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/user_interface.h"

namespace orv {

class LanguageFile;
class Localizer;

// The file dialog of an English title: its window's section and its name.
struct FileDialogName {
  std::string_view title;
  std::string_view section;
  std::string_view dialog;
};
const FileDialogName* FindFileDialog(std::string_view englishTitle);
// Whether a language file's key in a window's section ("OpenDialog1.Title")
// names a text of one of its file dialogs; names compare without regard to
// ASCII case.
bool IsFileDialogKey(std::string_view section, std::string_view key);

// The filter with the captions of translated, pair by pair (patterns kept).
std::string TranslateFilterCaptions(std::string_view filter, std::string_view translated);

class TranslatedFileDialogs : public UserDialogs {
 public:
  TranslatedFileDialogs(UserDialogs& inner, const Localizer& localizer)
      : inner_(inner), localizer_(localizer) {}

  void ShowMessage(const std::string& caption, const std::string& text) override {
    inner_.ShowMessage(caption, text);
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    return inner_.AskYesNo(caption, text);
  }
  std::optional<std::string> ChooseFile(const std::string& title,
                                        const std::string& filter) override;
  std::optional<std::string> ChooseFolder(const std::string& title) override {
    return inner_.ChooseFolder(title);
  }
  std::vector<std::string> ChooseFiles(const std::string& title,
                                       const std::string& filter) override;
  std::optional<std::string> ChooseFolderFrom(const std::string& title,
                                              const std::string& start) override {
    return inner_.ChooseFolderFrom(title, start);
  }
  std::optional<std::string> ChooseSaveFile(const std::string& title,
                                            const std::string& filter) override;

 private:
  // The title and the filter as the interface language has them.
  void translate(std::string& title, std::string& filter) const;

  UserDialogs& inner_;
  const Localizer& localizer_;
};

}  // namespace orv
