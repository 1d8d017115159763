/*
 * Shows messages, questions and file choosers as modal Qt windows over the parent widget, each
 * call returning only once its window is closed. Captions and texts come in through UiText, and
 * chosen names go back through PathBytes. A cancelled chooser gives nullopt, or an empty list
 * where several files may be chosen.
 */
#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

void QtDialogs::ShowMessage(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, UiText(caption), UiText(text), QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDialogs::AskYesNo(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Question, UiText(caption), UiText(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setTextFormat(Qt::PlainText);
  // Any way of closing the box other than the Yes button counts as No.
  return box.exec() == QMessageBox::Yes;
}

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = UiText(filter).split(u'|');
  QStringList filters;
  // Walks caption and patterns in pairs: "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)". The
  // i + 1 bound drops a last caption without patterns, and an empty filter gives an empty string.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + u" ("_s + patterns + u')';
  }
  return filters.join(u";;"_s);
}

std::optional<std::string> QtDialogs::ChooseFile(const std::string& title,
                                                 const std::string& filter) {
  const QString name =
      QFileDialog::getOpenFileName(parent_, UiText(title), QString(), QtFileFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return PathBytes(name);
}

std::vector<std::string> QtDialogs::ChooseFiles(const std::string& title,
                                                const std::string& filter) {
  const QStringList names =
      QFileDialog::getOpenFileNames(parent_, UiText(title), QString(), QtFileFilter(filter));
  std::vector<std::string> out;
  for (const QString& name : names) out.push_back(PathBytes(name));
  return out;
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& title) {
  const QString name = QFileDialog::getExistingDirectory(parent_, UiText(title));
  if (name.isEmpty()) return std::nullopt;
  return PathBytes(name);
}

}  // namespace orv::gui
