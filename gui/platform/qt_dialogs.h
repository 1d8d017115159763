#pragma once
// The program's message boxes, questions and file dialogs, behind the core
// interface through which every part of the program reaches the user.

#include <QPointer>
#include <QWidget>

#include "common/user_interface.h"

namespace orv::gui {

class QtDialogs : public UserDialogs {
 public:
  void setParent(QWidget* parent) { parent_ = parent; }

  // Texts are shown as plain text: a message may quote a file name, and no
  // file name may switch a box into rich text.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  // filter is "caption|patterns|caption|patterns...", patterns joined by ';'.
  std::optional<std::string> ChooseFile(const std::string& title,
                                        const std::string& filter) override;
  std::optional<std::string> ChooseFolder(const std::string& title) override;
  std::vector<std::string> ChooseFiles(const std::string& title,
                                       const std::string& filter) override;

 private:
  QPointer<QWidget> parent_;
};

// "Text files|*.txt|All files|*.*" as a Qt file-dialog filter list.
QString QtFileFilter(const std::string& filter);

}  // namespace orv::gui
