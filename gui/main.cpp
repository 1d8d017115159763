// Orvandelle: the speed reader's main window.
#include <QApplication>

#include "shell/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvandelle"));
  orv::gui::TMainForm form;
  form.StartUp();
  form.show();
  return app.exec();
}
