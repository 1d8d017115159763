// Orvandelle: the speed reader's main window.
#include <QApplication>

#include "localization/window_localizer.h"
#include "shell/main_form.h"
#include "windows/help_form.h"
#include "windows/splash_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvandelle"));
  // The windows in their order: the main window, the dedication, the help
  // window; the help window translates itself and the start-up follows.
  orv::gui::TMainForm form;
  orv::gui::TSplashForm splash;
  orv::gui::THelpForm help;
  orv::gui::TLocalizer& localizer = form.localizer();
  localizer.AddWindow(&splash);
  localizer.AddWindow(&help);
  form.SetHelpWindow(&help);
  form.SetDedicationWindow([&splash] { splash.exec(); });
  localizer.Translate(&help);
  form.StartUp();
  form.show();
  return app.exec();
}
