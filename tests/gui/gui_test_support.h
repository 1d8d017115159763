#pragma once
// What the main window's tests share: the dialog double of every test, a step timer and a clock
// that the test moves by hand, and a fresh folder that stands for the executable's folder.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/user_interface.h"
#include "engine/reading_driver.h"
#include "shell/info_panel.h"
#include "shell/main_form.h"
#include "shell/reading_area.h"
#include "shell/title_strip.h"
#include "support/scripted_dialogs.h"

namespace orv::gui::test {

using namespace Qt::StringLiterals;

// A control of the window by its objectName, as the localizer finds it; a
// missing or mistyped one ends the test run with its name.
template <typename T>
T* named(const QObject* window, const QString& name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control named %s", qPrintable(name));
  return found;
}

// Keys and clicks as the program's event loop takes them: delivered, then
// what they posted run (the main window runs a key's commands, and a click's
// that may ask the user something, from the loop, never from its filter).
inline void typeKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(w, key, modifiers);
  QCoreApplication::sendPostedEvents();
}
inline void typeKeys(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QTest::keyClick(w, c.toLatin1());
    QCoreApplication::sendPostedEvents();
  }
}
inline void clickMouse(QWidget* w, Qt::MouseButton button) {
  QTest::mouseClick(w, button);
  QCoreApplication::sendPostedEvents();
}

// A timer that only remembers what it was armed with; the test fires it.
class ManualStepTimer : public StepTimer {
 public:
  void Arm(std::int64_t delayNs) override {
    armed = true;
    delays.push_back(delayNs);
  }
  void Cancel() override { armed = false; }
  bool armed = false;
  std::vector<std::int64_t> delays;
};

// A main window in a fresh folder, with the scripted dialogs, the hand-moved
// clock and timer, and a pointer the test places.
struct FormFixture {
  // The start of a start-up text read off the window's thread (none: the
  // real read), and how long it may take.
  std::function<std::optional<TextSample>(const std::string&, TextSampleSize,
                                          const std::function<void()>&)>
      readTextSample;
  int textAnswerMs = 5000;

  FormFixture() {
    // A settings file that sets nothing, so that start-up reads one and every
    // option keeps its default.
    writeFile(u"ov.ini"_s, "[OPTIONS]\r\n");
    form = makeForm();
  }

  // Another main window in the same folder, as the next run of the program.
  std::unique_ptr<TMainForm> makeForm() {
    MainFormEnvironment env;
    env.dialogs = &dialogs;
    env.baseDir = dir.path();
    env.clock = [this] { return nowNs; };
    env.stepTimer = &timer;
    env.restTimer = &restTimer;
    env.pointer = [this] { return pointer; };
    env.readTextSample = readTextSample;
    env.textAnswerMs = textAnswerMs;
    return std::make_unique<TMainForm>(env);
  }

  // Writes a text file into the folder and returns its path.
  std::string writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path.toStdString();
  }

  // Fires the step timer as the event loop would, the clock moving by the
  // armed delay plus lateNs, until reading stops or maxSteps is reached.
  int runUntilIdle(int maxSteps = 10000, std::int64_t lateNs = 0) {
    int steps = 0;
    while (form->core().readingScheduled() && timer.armed && steps < maxSteps) {
      timer.armed = false;
      nowNs += timer.delays.back() + lateNs;
      form->core().OnStepTimer();
      ++steps;
    }
    return steps;
  }

  QTemporaryDir dir;
  orv::test::ScriptedDialogs dialogs;
  ManualStepTimer timer;
  ManualStepTimer restTimer;  // the rest reminder's and the slow-down's
  std::int64_t nowNs = 1'000'000'000;
  QPoint pointer;
  std::unique_ptr<TMainForm> form;
};

}  // namespace orv::gui::test
