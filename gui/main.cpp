// Orvandelle: the speed reader's main window.
//
// orvandelle [FILE]: the file is opened in place of the last text. One
// program runs per user and settings file: a second start hands its file to
// the running window and ends.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "common/file_locations.h"
#include "common/reader_settings.h"
#include "localization/window_localizer.h"
#include "options/options_form.h"
#include "platform/command_line.h"
#include "platform/first_paint.h"
#include "platform/font_config_warm_up.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/text_adapter.h"
#include "settings/history_sync.h"
#include "settings/settings_file.h"
#include "shell/main_form.h"
#include "windows/help_form.h"
#include "windows/splash_form.h"

namespace {

using namespace Qt::StringLiterals;

// How long a second start waits for the running window to take its file.
constexpr int kHandOverWaitMs = 10000;

std::vector<std::string> argumentsAfterName(const QStringList& arguments) {
  std::vector<std::string> out;
  for (qsizetype i = 1; i < arguments.size(); ++i) out.push_back(orv::gui::PathBytes(arguments[i]));
  return out;
}

// The folder of the running executable, links followed, as Qt's
// applicationDirPath gives it; empty when the kernel does not say.
std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

int finish(const orv::gui::CommandLine& line) {
  std::fputs(line.text.c_str(), *line.exitCode == 0 ? stdout : stderr);
  return *line.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display: answered before Qt looks for one.
  {
    std::vector<std::string> raw(argv + 1, argv + argc);
    std::vector<std::string> asked;
    for (const std::string& a : raw) {
      if (a == "--") break;
      if (a == "-h" || a == "--help" || a == "-v" || a == "--version") asked.push_back(a);
    }
    if (!asked.empty()) return finish(orv::gui::ParseCommandLine(asked));
  }
  // A second start only hands its file over, which needs no display: with
  // no option on the command line (Qt's own, such as -display, are taken out
  // by QApplication), the lock is looked at and the file handed over before
  // Qt connects to the X server or reads a font.
  std::unique_ptr<orv::gui::SingleInstance> instance;
  std::optional<orv::FileLocations> where;
  std::optional<std::string> file;
  bool fileRefused = false;
  const auto takeArguments = [&](const std::vector<std::string>& arguments,
                                 const std::string& currentDir) -> std::optional<int> {
    const orv::gui::CommandLine line = orv::gui::ParseCommandLine(arguments);
    if (line.exitCode) return finish(line);
    if (!line.fileArgument.empty()) {
      const orv::gui::FileArgument arg =
          orv::gui::ResolveFileArgument(line.fileArgument, currentDir);
      if (arg.path.empty()) {
        std::fprintf(stderr, "orvandelle: %s: %s\n", line.fileArgument.c_str(), arg.error.c_str());
        fileRefused = true;
      } else {
        file = arg.path;
      }
    }
    return std::nullopt;
  };
  const auto handOver = [&](const std::string& programDir) -> std::optional<int> {
    where = orv::ResolveFileLocations(programDir);
    instance = std::make_unique<orv::gui::SingleInstance>(where->settingsFile);
    if (instance->role() != orv::gui::SingleInstance::kSecondary) return std::nullopt;
    if (instance->HandOver(file.value_or(std::string()), kHandOverWaitMs))
      return fileRefused ? 1 : 0;
    // The running one ended meanwhile: this start goes on as the program.
    if (instance->role() == orv::gui::SingleInstance::kPrimary) return std::nullopt;
    std::fprintf(stderr, "orvandelle: %s\n", qPrintable(instance->error()));
    return 1;
  };
  const std::vector<std::string> raw(argv + 1, argv + argc);
  const bool plain = std::none_of(raw.begin(), raw.end(),
                                  [](const std::string& a) { return a.size() > 1 && a[0] == '-'; });
  const std::string programDir = ProgramFolder();
  if (plain && !programDir.empty()) {
    if (const auto code = takeArguments(raw, CurrentFolder())) return *code;
    if (const auto code = handOver(programDir)) {
      // Nothing of this start is left to tidy: it ends at once.
      std::fflush(nullptr);
      std::_Exit(*code);
    }
  }

  // This start is the program. Two things it needs run on threads of their
  // own while Qt sets itself up: the settings file is taken apart (the
  // start-up's reading takes the result), and the font configuration loads
  // (the window's first measured text needs it). A start with options knows
  // its settings file only after Qt's set-up, and starts the parse then.
  const auto prefetchSettings = [&where] {
    orv::PrefetchSettingsFile(where->settingsFile, orv::UserDateOrder());
  };
  if (instance) prefetchSettings();
  orv::gui::FontConfigWarmUp fontConfig;
  QApplication app(argc, argv);
  QApplication::setApplicationName(u"Orvandelle"_s);
  QApplication::setApplicationVersion(QString::fromLatin1(ORV_VERSION));
  QApplication::setDesktopFileName(u"io.github.orvandelle.Orvandelle"_s);

  if (!instance) {
    // Qt has taken its own options (-platform, -display, ...) out by now.
    if (const auto code = takeArguments(argumentsAfterName(QApplication::arguments()),
                                        orv::gui::PathBytes(QDir::currentPath()))) {
      return *code;
    }
    if (const auto code = handOver(orv::gui::PathBytes(QCoreApplication::applicationDirPath()))) {
      return *code;
    }
  }
  prefetchSettings();  // nothing more when it runs already
  fontConfig.wait();
  orv::gui::MainFormEnvironment env;
  env.locations = *where;
  orv::gui::TMainForm form(env);
  // The windows in their order: the main window, the options window (its
  // pages made and translated when first shown), the dedication and the help
  // window, each made when first needed; each is translated when made.
  orv::gui::TLocalizer& localizer = form.localizer();
  localizer.AddWindow(form.optionsForm(false));
  std::unique_ptr<orv::gui::TSplashForm> splash;
  std::unique_ptr<orv::gui::THelpForm> help;
  form.SetHelpWindowMaker([&help, &localizer]() -> QWidget* {
    help = std::make_unique<orv::gui::THelpForm>();
    localizer.AddWindow(help.get());
    localizer.TranslatePart(help.get(), help.get());
    return help.get();
  });
  form.SetDedicationWindow([&splash, &localizer] {
    if (!splash) {
      splash = std::make_unique<orv::gui::TSplashForm>();
      localizer.AddWindow(splash.get());
      localizer.TranslatePart(splash.get(), splash.get());
    }
    splash->exec();
  });
  if (instance->role() == orv::gui::SingleInstance::kAlone ||
      !instance->Listen([&form](const std::string& path) { form.OpenHandedFile(path); })) {
    std::fprintf(stderr, "orvandelle: a second start cannot hand its file over (%s)\n",
                 qPrintable(instance->error()));
  }
  // A window destroyed from outside takes no more files: a second start
  // waits for this one to end and runs in its place.
  QObject::connect(&form, &orv::gui::TMainForm::lost, instance.get(),
                   &orv::gui::SingleInstance::StopListening);
  // A logout or a kill runs the program's exit, so the settings are written.
  // One that comes during the start-up (the dedication on screen) ends the
  // dedication, and the exit follows the start-up.
  orv::gui::TerminationSignals terminations;
  bool ended = false;
  QObject::connect(&terminations, &orv::gui::TerminationSignals::received, &form, [&] {
    ended = true;
    if (splash && splash->isVisible()) splash->done(0);
    if (form.startedUp()) form.ExitButtonClick();
  });
  form.StartUp(file);
  if (ended) {
    form.ExitButtonClick();
    return 0;
  }
  // A display that goes away ends the process from inside Qt (its X11 code
  // calls exit): the settings are written all the same, as the exit does.
  static orv::gui::TMainForm* shownForm = nullptr;
  shownForm = &form;
  std::atexit([] {
    if (shownForm) shownForm->DisplayLost();
  });
  form.show();
  // The icon's pictures are decoded once the window is on screen: every
  // window of the program takes it then, the main window's first paint
  // does not wait for it.
  orv::gui::AfterFirstPaint iconAfterMap(form, [&form] {
    QIcon icon;
    for (const QString& size : {u"48"_s, u"256"_s})
      icon.addFile(u":/orvandelle/orvandelle-"_s + size + u".png"_s);
    QApplication::setWindowIcon(icon);
    // The history is merged with the listed files once the window is on
    // screen, so the merge never holds up its appearance.
    QTimer::singleShot(0, &form, [&form] {
      if (form.core().settings.SyncAuto) form.core().Synchronize(true);
    });
  });
  const int status = app.exec();
  shownForm = nullptr;
  return status;
}
