// Translating the windows: property paths and their values, hostile language
// files, the main window in Russian and back while reading, the stored
// choice, one redraw per translation, the language list, and the help and
// dedication windows.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <mutex>
#include <set>

#include "app/key_commands.h"
#include "common/date_time.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "localization/locale_combo_box.h"
#include "localization/window_localizer.h"
#include "options/options_form.h"
#include "settings/option_keys.h"
#include "settings/settings_file.h"
#include "statistics/statistics_form.h"
#include "widgets/shader.h"
#include "windows/help_form.h"
#include "windows/splash_form.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

// Opened without the Text flag, so CR LF pairs survive as stored, and the settings checks compare
// them byte for byte. The result of open() is dropped: a missing file gives an empty array, which
// then fails the caller's comparison.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// ORV_DATA_DIR has to be a string literal, since it is joined to "/" at compile time. QFile::copy
// does not replace an existing target, and its result is dropped here, so a failed copy shows up
// later as missing translations.
void copyData(const QTemporaryDir& dir, const QString& name) {
  QFile::copy(QStringLiteral(ORV_DATA_DIR "/") + name, dir.filePath(name));
}

// The files opened for reading, by name, on any thread, while counted.
struct OpenCount {
  static std::mutex mutex;
  static std::map<std::string, int> opened;
  OpenCount() {
    opened.clear();
    ObserveRegularFileOpens([](const std::string& path) {
      const std::lock_guard lock(mutex);
      ++opened[path.substr(path.find_last_of('/') + 1)];
    });
  }
  ~OpenCount() { ObserveRegularFileOpens(nullptr); }
  int of(const std::string& name) const {
    const std::lock_guard lock(mutex);
    const auto it = opened.find(name);
    return it == opened.end() ? 0 : it->second;
  }
};
std::mutex OpenCount::mutex;
std::map<std::string, int> OpenCount::opened;

// A window like the options window, with a few controls nested in a panel.
struct TestWindow {
  // Object names are what the paths in a language file look up, so they must match the keys used
  // in the tests. The controls are allocated with a parent and belong to it; destroying the window
  // member deletes them all.
  TestWindow() {
    window.setObjectName(u"OptionsForm"_s);
    window.resize(400, 300);
    panel = new QWidget(&window);
    panel->setObjectName(u"Panel1"_s);
    panel->setGeometry(10, 10, 300, 200);
    combo = new QComboBox(panel);
    combo->setObjectName(u"SpeedUnitCombo"_s);
    combo->addItems({u"words/minute"_s, u"chars/second"_s, u"third"_s});
    // With index 1 chosen, a replacement list of two items can still keep the selection, which
    // propertyPaths checks.
    combo->setCurrentIndex(1);
    button = new QToolButton(panel);
    button->setObjectName(u"StartButton"_s);
    // The hostile-value test computes its limits from this rectangle and the 300 by 200 panel.
    button->setGeometry(20, 20, 60, 20);
    label = new QLabel(&window);
    label->setObjectName(u"Label13"_s);
    label->setFont(QFont(u"Sans"_s, 10));
    edit = new QLineEdit(&window);
    edit->setObjectName(u"DelimNameEdit"_s);
    shader = new TShader(&window);
    shader->setObjectName(u"Shader1"_s);
  }
  QWidget window;
  QWidget* panel;
  QComboBox* combo;
  QToolButton* button;
  QLabel* label;
  QLineEdit* edit;
  TShader* shader;
};

// A localizer over a folder, with the window to translate.
struct LocalizerFixture {
  // The initializers rely on the order of the members below: dir must exist before core asks it
  // for a path, and core before localizer takes it.
  LocalizerFixture() : core(dir.filePath(u"orvandelle"_s).toStdString()), localizer(core) {
    localizer.AddWindow(&w.window);
  }
  // Runs before any member is destroyed, so the destructors of localizer and core already see an
  // empty settings path.
  ~LocalizerFixture() { core.IniPath.clear(); }
  // The file as the current language file, and every window translated.
  void apply(const QByteArray& file) {
    static int n = 0;
    // The counter is shared by all fixtures and alternates the name: an even count writes the RU
    // file, an odd one the EN file. Two calls in a row therefore never hand SetLangFile the same
    // path.
    const QString name = dir.filePath(u"orvandelle_%1.lng"_s.arg(n++ % 2 ? u"EN"_s : u"RU"_s));
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(file);
    // Flushes the text to disk. Without it the buffered bytes could still be unwritten when
    // SetLangFile is given the name, because f is destroyed later.
    f.close();
    core.SetLangFile(name.toStdString());
  }
  QTemporaryDir dir;
  TestWindow w;
  Localizer core;
  TLocalizer localizer;
};

// The program's windows as it makes them, found by their section names.
struct ProgramWindows {
  ProgramWindows() {
    copyData(f.dir, u"orvandelle_RU.lng"_s);
    copyData(f.dir, u"orvandelle_EN.lng"_s);
    f.form = f.makeForm();
    // Every panel made, so that every control a file names is there.
    f.form->browsePanel();
    f.form->libraryPanel();
    f.form->statisticsForm();
    TLocalizer& localizer = f.form->localizer();
    localizer.AddWindow(f.form->optionsForm());
    localizer.AddWindow(&splash);
    localizer.AddWindow(&help);
    // Each translates itself at creation, as in the program.
    for (QWidget* w : {static_cast<QWidget*>(f.form->optionsForm()), static_cast<QWidget*>(&splash),
                       static_cast<QWidget*>(&help)}) {
      localizer.Translate(w);
    }
  }
  std::vector<QWidget*> all() {
    return {f.form.get(), f.form->optionsForm(), &help, &splash, f.form->statisticsForm()};
  }
  QWidget* window(const QString& section) {
    for (QWidget* w : all()) {
      if (w->objectName().compare(section, Qt::CaseInsensitive) == 0) return w;
    }
    return nullptr;
  }
  FormFixture f;
  THelpForm help;
  TSplashForm splash;
};

// The section names of a language file, in file order.
QStringList sectionsOf(const QByteArray& bytes) {
  QStringList names;
  for (const QByteArray& line : bytes.split('\n')) {
    const QByteArray t = line.trimmed();
    if (t.startsWith('[') && t.contains(']'))
      names << QString::fromLatin1(t.mid(1, t.indexOf(']') - 1));
  }
  return names;
}

// The text a control shows for its caption.
QString shownCaption(QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w && w->isWindow()) return w->windowTitle();
  // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is a page's
  // grandparent. A control placed directly on a page has the page and the stack above it instead,
  // and falls through to the casts below.
  if (w && w->parentWidget() && w->parentWidget()->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) {
      return tabs->tabText(tabs->indexOf(w));
    }
  }
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
  return QString();
}

// Buttons take their text colour from ButtonText and labels from WindowText; a translated colour
// has to reach both roles.
bool textColorIs(QWidget* w, const QColor& c) {
  return w->palette().color(QPalette::ButtonText) == c &&
         w->palette().color(QPalette::WindowText) == c;
}

}  // namespace

class LocalizerTest : public QObject {
  Q_OBJECT

 private slots:
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they must be gone for a test to choose
  // the language through LANG. Resetting LANG here also undoes the ru_RU that an earlier test left
  // in the environment. A test that wants Russian sets it before making its form.
  void init() {
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
  }

  void propertyPaths() {
    LocalizerFixture f;
    QSignalSpy picks(f.w.combo, &QComboBox::currentIndexChanged);
    std::vector<QString> before, after;
    f.localizer.BeforeTranslation = [&](QObject* o) { before.push_back(o->objectName()); };
    f.localizer.AfterTranslation = [&](QObject* o) { after.push_back(o->objectName()); };
    f.apply(
        "[OptionsForm]\r\n"
        "SpeedUnitCombo.Items=a||b\r\n"
        "Caption=Line one||Line two\r\n"
        "NoSuchButton.Caption=never\r\n"
        "StartButton.Caption = Go^Inow\r\n"
        " StartButton . Hint = [ENTER]\r\n"
        "StartButton.Font.Color=clRed\r\n"
        "Label13.Font.Name=Courier New\r\n"
        "Label13.Font.Style=[fsBold, fsItalic]\r\n"
        "Label13.Text=Label||two lines\r\n"
        "DelimNameEdit.Text=NEW\r\n"
        "DelimNameEdit.placeholderText=name\r\n"
        "Panel1.Visible=False\r\n");
    QCOMPARE(f.w.combo->count(), 2);
    QCOMPARE(f.w.combo->itemText(0), u"a"_s);
    QCOMPARE(f.w.combo->itemText(1), u"b"_s);
    QCOMPARE(f.w.combo->currentIndex(), 1);
    QCOMPARE(picks.count(), 0);  // no pick for the control's handler
    QCOMPARE(f.w.window.windowTitle(), u"Line one\r\nLine two"_s);
    QCOMPARE(f.w.button->text(), u"Go\tnow"_s);
    QCOMPARE(f.w.button->toolTip(), u"[ENTER]"_s);
    QCOMPARE(f.w.button->statusTip(), u"[ENTER]"_s);
    QVERIFY(textColorIs(f.w.button, QColor(255, 0, 0)));
    QCOMPARE(f.w.label->font().family(), u"Courier New"_s);
    QVERIFY(f.w.label->font().bold() && f.w.label->font().italic());
    QCOMPARE(f.w.label->text(), u"Label\ntwo lines"_s);
    QCOMPARE(f.w.edit->text(), u"NEW"_s);
    QCOMPARE(f.w.edit->placeholderText(), u"name"_s);
    QVERIFY(f.w.panel->isHidden());
    QCOMPARE(before, std::vector<QString>{u"OptionsForm"_s});
    QCOMPARE(after, std::vector<QString>{u"OptionsForm"_s});

    // The same colour as a number; a file without the section still frames.
    f.apply("[OPTIONSFORM]\nStartButton.Font.Color=255\nPanel1.Visible=1\n");
    QVERIFY(textColorIs(f.w.button, QColor(255, 0, 0)));
    QVERIFY(!f.w.panel->isHidden());
    // Sections, controls and properties in any case.
    f.apply(
        "[optionsform]\nstartbutton.CAPTION=lower\nlabel13.font.name=Serif\n"
        "STARTBUTTON.hint=h\n");
    QCOMPARE(f.w.button->text(), u"lower"_s);
    QCOMPARE(f.w.button->statusTip(), u"h"_s);
    QCOMPARE(f.w.label->font().family(), u"Serif"_s);
    f.apply("[MainForm]\nCaption=x\n");
    QCOMPARE(after.size(), 4u);
    QCOMPARE(f.w.window.windowTitle(), u"Line one\r\nLine two"_s);  // kept

    QVERIFY(!TLocalizer::TranslateProperty(&f.w.window, u"NoSuchButton.Caption"_s, u"x"_s));
    QVERIFY(!TLocalizer::TranslateProperty(&f.w.window, u"StartButton"_s, u"x"_s));
    QVERIFY(!TLocalizer::TranslateProperty(&f.w.window, u"StartButton.Caption"_s, QString()));
    QVERIFY(TLocalizer::TranslateProperty(&f.w.window, u"StartButton.Caption"_s, u"a^@b"_s));
    QCOMPARE(f.w.button->text(), u"a"_s);  // ^@ ends the text
    QCOMPARE(ColorFromText(u"clbtnface"_s),
             std::optional<std::int32_t>(static_cast<std::int32_t>(0x8000000F)));
    QCOMPARE(ColorFromText(u"$0000FF"_s), std::optional<std::int32_t>(255));
    QCOMPARE(ColorFromText(u"red"_s), std::nullopt);
  }

  void hostileValuesChangeNothingOrStayInside() {
    LocalizerFixture f;
    f.w.window.show();
    const QFont font = f.w.label->font();
    const QColor color = f.w.button->palette().color(QPalette::ButtonText);
    const int shaderColor = f.w.shader->FromColor();
    const QSize buttonMinimum = f.w.button->minimumSize();
    const QByteArray longKey(10000, 'K');
    f.apply(
        QByteArray("[OptionsForm]\n" + longKey +
                   ".Caption=x\n"
                   "Label13.Font.Size=-5\nLabel13.Font.Size=100000\nLabel13.Font.Size=big\n"
                   "Label13.Font.Style=bold\nStartButton.Font.Color=reddish\n"
                   "StartButton.Width=100000\nStartButton.Left=-50\nStartButton.Top=99999\n"
                   "Visible=False\nEnabled=False\nWidth=-5\n"
                   "StartButton.Enabled=perhaps\nShader1.Steps=many\nShader1.NoProperty=1\n"
                   "SpeedUnitCombo.Text=typed\nStartButton.Font=Sans\nStartButton.Font.Color.X=1\n"
                   // Qt properties that are no text of a translation.
                   "windowOpacity=0\nminimumWidth=1000000\nminimumHeight=1000000\nenabled=0\n"
                   "visible=0\nstyleSheet=* { color: white }\nStartButton.minimumWidth=5000\n"
                   "StartButton.enabled=0\nStartButton.visible=perhaps\nShader1.Steps=7\n"
                   "Shader1.FromColor=clLime\nPanel1.maximumHeight=1\n"));
    QCOMPARE(f.w.label->font().pointSize(), font.pointSize());
    QCOMPARE(f.w.label->font().bold(), font.bold());
    QCOMPARE(f.w.button->palette().color(QPalette::ButtonText), color);
    QVERIFY(f.w.window.isVisible());
    QVERIFY(f.w.window.isEnabled());
    QCOMPARE(f.w.window.width(), 400);
    QVERIFY(f.w.button->isEnabled());
    QCOMPARE(f.w.shader->Steps(), 20);
    QCOMPARE(f.w.shader->FromColor(), shaderColor);
    QCOMPARE(f.w.window.windowOpacity(), 1.0);
    QCOMPARE(f.w.window.minimumWidth(), 0);
    QCOMPARE(f.w.window.minimumHeight(), 0);
    QVERIFY(f.w.window.styleSheet().isEmpty());
    QCOMPARE(f.w.button->minimumSize(), buttonMinimum);
    QVERIFY(f.w.button->isVisible());
    QVERIFY(f.w.panel->maximumHeight() > 1);
    QCOMPARE(f.w.combo->count(), 3);
    // The button moved and grew as far as its panel lets it, no further.
    const QRect inside(QPoint(0, 0), f.w.panel->size());
    QVERIFY(inside.contains(f.w.button->geometry()));
    QCOMPARE(f.w.button->x(), 0);
    QCOMPARE(f.w.button->geometry().bottom(), f.w.panel->height() - 1);
    QCOMPARE(f.w.button->width(), f.w.panel->width() - 20);  // grown from where it stood
  }

  void translationRedrawsEachWindowOnce() {
    FormFixture f;
    copyData(f.dir, u"orvandelle_RU.lng"_s);
    copyData(f.dir, u"orvandelle_EN.lng"_s);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Lets the paints of the first showing finish, so they are not counted with those of the
    // translation.
    QTest::qWait(100);
    std::map<QObject*, int> paints;
    // Installed on the application object, the filter sees the events of every widget. It returns
    // false so that each paint still reaches its target.
    struct Counter : QObject {
      std::map<QObject*, int>* paints;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++(*paints)[o];
        return false;
      }
    } counter;
    counter.paints = &paints;
    qApp->installEventFilter(&counter);
    f.form->localizer().SetLocaleID(0x0419);
    // Delivers the paints that the switch has queued. Updates requested for a widget before this
    // point are merged into one event; a repaint forced in the middle of the translation would add
    // a second.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    // Without this the loop below would pass on an empty map, that is, when nothing was redrawn at
    // all.
    QVERIFY(!paints.empty());
    for (const auto& [widget, count] : paints)
      QVERIFY2(count == 1, qPrintable(widget->objectName()));
  }

  void startUpReadsEachFileOnce() {
    // The start-up as the program runs it: the settings file parsed ahead
    // while the window is made (the localizer takes its language from that
    // parse), the table files scanned, the language's tables loaded after
    // the settings, the windows translated and the messages read.
    FormFixture f;
    for (const QString& name : {u"orvandelle_RU.lng"_s, u"orvandelle_EN.lng"_s, u"Latin1.data"_s,
                                u"Latin2.data"_s, u"Russian.data"_s}) {
      copyData(f.dir, name);
    }
    const std::string ini = f.writeFile(
        u"ov.ini"_s,
        "[OPTIONS]\r\nLanguage=Russian.data\r\nTimesRun=1\r\n\r\n[LOCALE]\r\nLocaleID=1049\r\n");
    OpenCount count;
    PrefetchSettingsFile(ini, UserDateOrder());
    f.form = f.makeForm();
    f.form->StartUp();
    TMainForm& form = *f.form;
    QCOMPARE(form.localizer().LocaleID(), 0x0419);
    QCOMPARE(form.titleStrip()->StartButton->text(), u"Старт"_s);
    QCOMPARE(form.infoPanel()->StatusLabel->text(), u"Готово"_s);
    QCOMPARE(form.core().settings.Language, std::string("Russian.data"));
    for (const std::string name : {"ov.ini", "orvandelle_RU.lng", "Russian.data", "Latin1.data"}) {
      QVERIFY2(count.of(name) == 1, (name + " read " + std::to_string(count.of(name))).c_str());
    }
    QCOMPARE(count.of("orvandelle_EN.lng"), 0);

    // A language file changed on disk is read again at the next translation.
    f.writeFile(u"orvandelle_RU.lng"_s, "[MainForm]\r\nStartButton.Caption=Go\r\n");
    form.localizer().TranslateAll();
    QCOMPARE(form.titleStrip()->StartButton->text(), u"Go"_s);
    QCOMPARE(count.of("orvandelle_RU.lng"), 2);
  }

  void mainWindowInRussianAndBackWhileReading() {
    FormFixture f;
    copyData(f.dir, u"orvandelle_RU.lng"_s);
    copyData(f.dir, u"orvandelle_EN.lng"_s);
    qputenv("LANG", "ru_RU.UTF-8");
    f.form = f.makeForm();
    f.form->StartUp();
    TMainForm& form = *f.form;
    QCOMPARE(form.localizer().LocaleID(), 0x0419);
    QCOMPARE(form.titleStrip()->StartButton->text(), u"Старт"_s);
    QCOMPARE(form.titleStrip()->OptionsButton->statusTip(),
             u"Показать настройки (клавиша [F12])"_s);
    QCOMPARE(form.infoPanel()->Label6->text(), u"Таблица:"_s);
    QCOMPARE(form.infoPanel()->StatusLabel->text(), u"Готово"_s);
    QCOMPARE(form.infoPanel()->FileLabel->text(), u"Файл не загружен"_s);
    QCOMPARE(form.infoPanel()->TimeLabel->text(), u"0 сек. осталось"_s);
    QCOMPARE(form.ThreeWordsMenuItem->text(), u"Режим трёх слов"_s);

    // Every key of the files that names a control of this window applies.
    for (const QString& name : {u"orvandelle_RU.lng"_s, u"orvandelle_EN.lng"_s}) {
      const auto file = LanguageFile::Read(f.dir.filePath(name).toStdString());
      QVERIFY(file);
      for (const std::string& key : file->SectionKeys("MainForm")) {
        const QString path = QString::fromStdString(key);
        if (!form.findChild<QObject*>(path.section(u'.', 0, 0))) continue;
        QVERIFY2(TLocalizer::TranslateProperty(
                     &form, path, QString::fromStdString(*file->Value("MainForm", key))),
                 qPrintable(name + u": "_s + path));
      }
    }
    QCOMPARE(form.titleStrip()->StartButton->text(),
             u"Start"_s);  // the English file was applied last
    form.localizer().TranslateAll();
    QCOMPARE(form.titleStrip()->StartButton->text(), u"Старт"_s);

    // Reading goes on through a switch to English; the status says "Ready".
    QVERIFY(form.OpenTextFile(f.writeFile(u"t.txt"_s, "one two three four five six seven ")));
    form.StartButtonClick();
    QVERIFY(form.reading());
    form.localizer().SetLocaleID(0x0409);
    QVERIFY(form.reading());
    QCOMPARE(form.titleStrip()->StartButton->text(), u"Start"_s);
    QCOMPARE(form.infoPanel()->StatusLabel->text(), u"Ready"_s);
    QCOMPARE(form.core().messages.Text(Msg::Paused), "Paused");
    form.PauseButtonClick();
    QCOMPARE(form.infoPanel()->StatusLabel->text(), u"Paused"_s);

    // The end of the text in Russian, in both word modes: the message shows
    // as written, never through the character table.
    form.localizer().SetLocaleID(0x0419);
    for (const bool threeWords : {false, true}) {
      form.core().ApplyOption(OptionKey::PrevNext, threeWords);
      form.StartButtonClick();
      f.runUntilIdle();
      QVERIFY(!form.reading());
      QLabel* shown = threeWords ? form.readingArea()->WordAfter : form.readingArea()->MainWord;
      QCOMPARE(shown->text(), u"<< Конец файла >>"_s);
      QCOMPARE(form.infoPanel()->StatusLabel->text(), u"Достигнут конец файла"_s);
    }
    form.localizer().SetLocaleID(0x0409);

    // The settings written now keep the choice, and so does the exit.
    form.WriteSettingsFile();
    QVERIFY(readBytes(f.dir.filePath(u"ov.ini"_s)).contains("[LOCALE]\r\nLocaleID=1033\r\n"));
    f.form.reset();
    const QByteArray saved = readBytes(f.dir.filePath(u"ov.ini"_s));
    QCOMPARE(saved.count("[LOCALE]"), 1);
    QVERIFY(saved.contains("LocaleID=1033"));
    // The next run takes it over the user's locale.
    f.form = f.makeForm();
    QCOMPARE(f.form->localizer().LocaleID(), 0x0409);
    QCOMPARE(f.form->titleStrip()->StartButton->text(), u"Start"_s);
  }

  void localeComboListsFilesAndSwitches() {
    FormFixture f;
    copyData(f.dir, u"orvandelle_RU.lng"_s);
    copyData(f.dir, u"orvandelle_EN.lng"_s);
    f.form = f.makeForm();
    TLocaleComboBox combo;
    combo.SetLocalizer(&f.form->localizer());
    QVERIFY(combo.count() >= 3);
    QCOMPARE(combo.itemText(combo.count() - 2), u"Russian"_s);
    for (int i = 1; i < combo.count(); ++i) QVERIFY(combo.itemText(i - 1) < combo.itemText(i));
    QCOMPARE(combo.currentData().toInt(), 0x0409);  // C.UTF-8 is English (United States)
    const int russian = combo.findData(0x0419);
    combo.setCurrentIndex(russian);
    emit combo.activated(russian);
    QCOMPARE(f.form->localizer().LocaleID(), 0x0419);
    QCOMPARE(f.form->titleStrip()->StartButton->text(), u"Старт"_s);
    f.form->localizer().SetLocaleID(0x0407);  // no German file: no entry
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(f.form->titleStrip()->StartButton->text(), u"Старт"_s);

    // "Load settings ..." and "Save settings ..." with another file, for one call.
    const std::string own = f.form->localizer().core().IniPath;
    const std::string other =
        f.writeFile(u"other.ini"_s, "[OPTIONS]\r\n[LOCALE]\r\nLocaleID=2057\r\n");
    f.form->localizer().LoadSettingsFrom(other);
    QCOMPARE(f.form->localizer().LocaleID(), 0x0809);
    QCOMPARE(combo.currentText(), u"English (United Kingdom)"_s);
    QCOMPARE(f.form->titleStrip()->StartButton->text(), u"Start"_s);
    QCOMPARE(f.form->localizer().core().IniPath, own);
    const std::string saved = f.dir.filePath(u"saved.ini"_s).toStdString();
    f.form->localizer().SaveSettingsTo(saved);
    QCOMPARE(readBytes(QString::fromStdString(saved)), QByteArray("[LOCALE]\r\nLocaleID=2057\r\n"));
  }

  // Guards the shipped language files: each key must name a known message, or a property that can
  // be set on a control of the section's own window. Renaming a control without changing both
  // files fails here.
  void languageFilesNameOnlyRealControls() {
    ProgramWindows p;
    for (const QString& name : {u"orvandelle_RU.lng"_s, u"orvandelle_EN.lng"_s}) {
      const QString path = p.f.dir.filePath(name);
      const auto file = LanguageFile::Read(path.toStdString());
      QVERIFY(file);
      const QString otherName =
          name.contains(u"RU"_s) ? u"orvandelle_EN.lng"_s : u"orvandelle_RU.lng"_s;
      const auto other = LanguageFile::Read(p.f.dir.filePath(otherName).toStdString());
      QVERIFY(other);
      const QStringList sections = sectionsOf(readBytes(path));
      QVERIFY(sections.size() >= 4);
      for (const QString& section : sections) {
        const std::string s = section.toStdString();
        if (section == u"Custom-Messages"_s) {
          for (const std::string& key : file->SectionKeys(s)) {
            QVERIFY2(MessageCatalogue::FindKey(key),
                     qPrintable(name + u": no message "_s + QString::fromStdString(key)));
          }
          continue;
        }
        // A key the English file lacks would leave Russian on screen after a
        // switch back to English.
        QVERIFY2(other->SectionKeys(s) == file->SectionKeys(s),
                 qPrintable(name + u": "_s + section));
        QWidget* window = p.window(section);
        // Stops the test on an unknown section, before the null window would be used below.
        QVERIFY2(window, qPrintable(name + u": no window "_s + section));
        const std::vector<QWidget*> windows = p.all();
        for (const std::string& key : file->SectionKeys(s)) {
          const QString where = name + u": "_s + section + u"."_s + QString::fromStdString(key);
          // A control of another window (the options window is a child of
          // the main window) belongs in that window's section.
          const QString first = QString::fromStdString(key).section(u'.', 0, 0).trimmed();
          // findChild searches all descendants, so from the main window it also finds controls of
          // the options window. Walking up from the control meets that window before the main one
          // and fails. A key for the window's own property finds no child and skips the loop.
          for (QObject* o = window->findChild<QObject*>(first); o && o != window; o = o->parent()) {
            QVERIFY2(std::find(windows.begin(), windows.end(), o) == windows.end(),
                     qPrintable(where));
          }
          // The value can be dereferenced because the key was just listed from the same section. A
          // false result means that the property is unknown or its value was not accepted.
          QVERIFY2(TLocalizer::TranslateProperty(window, QString::fromStdString(key),
                                                 QString::fromStdString(*file->Value(s, key))),
                   qPrintable(where));
        }
      }
    }
  }

  // The other way round: every control of every window that shows a caption
  // or a hint has its keys in both files, so no control stays in English
  // under another language (a new control without lines fails here).
  void everyCaptionedControlIsInBothFiles() {
    ProgramWindows p;
    // Texts the program sets at run time (the clock, the file, the status,
    // the song's facts, the version and addresses) or that are names.
    const std::set<QString> runTimeTexts = {
        u"ClockLabel"_s,      u"FileLabel"_s,       u"StatusLabel"_s,        u"TimeLabel"_s,
        u"Label13"_s,         u"TitleSoundLabel"_s, u"FileSizeSoundLabel"_s, u"LengthSoundLabel"_s,
        u"Label2"_s,          u"WebLabel"_s,        u"MailLabel"_s,          u"LogoImage"_s,
        u"DedicationLabel"_s, u"Label1"_s};
    // A caption of one sign ("?", "x", "▾") is a symbol, not a word.
    auto hasWord = [](const QString& t) {
      return t.trimmed().size() > 1 &&
             std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
    };
    std::vector<QString> missing;
    for (const QString& name : {u"orvandelle_RU.lng"_s, u"orvandelle_EN.lng"_s}) {
      const auto file = LanguageFile::Read(p.f.dir.filePath(name).toStdString());
      QVERIFY(file);
      const std::vector<QWidget*> windows = p.all();
      for (QWidget* window : windows) {
        const std::string section = window->objectName().toStdString();
        std::set<QString> keys;
        for (const std::string& k : file->SectionKeys(section)) {
          keys.insert(QString::fromStdString(k).toLower());
        }
        // A window's title is its section's Caption; the main window's is
        // the program's name.
        if (window != p.f.form.get() && hasWord(window->windowTitle()) &&
            !keys.count(u"caption"_s)) {
          missing.push_back(name + u": "_s + window->objectName() + u".Caption \""_s +
                            window->windowTitle() + u"\""_s);
        }
        for (QObject* o : window->findChildren<QObject*>()) {
          if (o->objectName().isEmpty() || o->objectName().startsWith(u"qt_"_s)) continue;
          if (std::find(windows.begin(), windows.end(), o) != windows.end()) continue;
          // A control of another window is looked at with that window.
          QObject* owner = o->parent();
          while (owner && std::find(windows.begin(), windows.end(), owner) == windows.end()) {
            owner = owner->parent();
          }
          if (owner != window) continue;
          const QString control = o->objectName();
          const bool shows = hasWord(shownCaption(o)) && !runTimeTexts.count(control);
          auto* w = qobject_cast<QWidget*>(o);
          const bool hints = w && !(w->toolTip().isEmpty() && w->statusTip().isEmpty());
          if (shows && !keys.count(control.toLower() + u".caption"_s) &&
              !keys.count(control.toLower() + u".lines"_s) &&
              !keys.count(control.toLower() + u".text"_s)) {
            missing.push_back(name + u": "_s + window->objectName() + u"."_s + control +
                              u".Caption \""_s + shownCaption(o) + u"\""_s);
          }
          if (hints && !keys.count(control.toLower() + u".hint"_s)) {
            missing.push_back(name + u": "_s + window->objectName() + u"."_s + control +
                              u".Hint"_s);
          }
        }
      }
    }
    for (const QString& m : missing) qWarning("%s", qPrintable(m));
    QVERIFY2(missing.empty(), qPrintable(QString::number(missing.size()) + u" missing"_s));
  }

  void russianOnEveryWindowAndShortcutsOfEveryKey() {
    qputenv("LANG", "ru_RU.UTF-8");
    ProgramWindows p;
    QCOMPARE(p.f.form->localizer().LocaleID(), 0x0419);
    struct Expected {
      const char* window;
      const char* control;  // empty: the window's own caption
      QString text;
    };
    const Expected expected[] = {
        {"MainForm", "StartButton", u"Старт"_s},
        {"MainForm", "AddCategoryButton", u"Добавить категорию"_s},
        {"MainForm", "BookFileCaption", u"Файл книги:"_s},
        {"MainForm", "TrashMenuItem", u"Переместить в корзину"_s},
        {"OptionsForm", "", u"Настройки"_s},
        {"OptionsForm", "LoadOptionsButton", u"Загрузить настройки ..."_s},
        {"OptionsForm", "DelimDelayLabel", u"Пауза:"_s},
        {"OptionsForm", "PlayerSheet", u"Плеер"_s},
        {"OptionsForm", "ClearSoundButton", u"Очистить список"_s},
        {"OptionsForm", "LengthSoundLabel", u"3028 сек"_s},  // until a song is started
        {"OptionsForm", "InfoMenuItem", u"Сведения"_s},
        {"HelpForm", "", u"Orvandelle :: Справка"_s},
        {"HelpForm", "ShortcutsTab", u"Клавиши"_s},
        {"SplashForm", "", u"Orvandelle :: Посвящение"_s},
        {"StatisticsForm", "", u"Статистика чтения"_s},
        {"StatisticsForm", "SaveCsvButton", u"Сохранить в CSV ..."_s},
        {"OptionsForm", "ReadingLogCheck", u"Вести журнал чтения"_s},
    };
    for (const Expected& e : expected) {
      QWidget* window = p.window(QString::fromLatin1(e.window));
      QObject* control =
          *e.control ? named<QObject>(window, QString::fromLatin1(e.control)) : window;
      QCOMPARE(shownCaption(control), e.text);
    }

    // The help's Shortcuts page names every key of the key table, in both
    // languages, each at the start of a line, and no key the table has not.
    // The Russian page names six of them in its own words.
    const std::map<QString, QString> russianNames = {
        {u"Space"_s, u"Пробел"_s}, {u"Left"_s, u"Влево"_s}, {u"Right"_s, u"Вправо"_s},
        {u"Up"_s, u"Вверх"_s},     {u"Down"_s, u"Вниз"_s},  {u"Keypad +"_s, u"Доп. +"_s}};
    for (const std::int32_t locale : {0x0409, 0x0419}) {
      p.f.form->localizer().SetLocaleID(locale);
      const auto shown = [&](const KeyBinding& row) {
        const QString name = QString::fromUtf8(row.shown);
        const auto ru = russianNames.find(name);
        return locale == 0x0419 && ru != russianNames.end() ? ru->second : name;
      };
      // The keyboard's lines come first, up to the first empty line; the line
      // of a key starts two spaces in, the rest of its text further in.
      QStringList heads;
      const QStringList lines = p.help.ShortcutsMemo->toPlainText().split(u'\n');
      for (qsizetype i = 1; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
        if (!lines[i].startsWith(u"  "_s) || lines[i].startsWith(u"   "_s)) continue;
        heads << lines[i].trimmed().section(u"  "_s, 0, 0).split(u", "_s);
      }
      QVERIFY(heads.size() > 30);
      std::set<QString> named;
      for (const KeyBinding& row : KeyTable()) {
        QVERIFY2(heads.contains(shown(row)), qPrintable(shown(row)));
        named.insert(shown(row));
        // With Ctrl, a key that does not need it runs the same command.
        if (!(row.needs & kCtrlModifier)) named.insert(u"Ctrl+"_s + shown(row));
      }
      for (const QString& head : heads) QVERIFY2(named.count(head), qPrintable(head));
    }
  }

  void hintsFollowShowHintThroughTranslationsAndThePlayer() {
    qputenv("LANG", "ru_RU.UTF-8");
    ProgramWindows p;
    ReaderCore& core = p.f.form->core();
    // Hints are turned off before the two things that write them again, a translation and a redraw
    // of the player. Neither may bring a tool tip back.
    core.ApplyOption(OptionKey::ShowHint, 0);
    p.f.form->localizer().SetLocaleID(0x0409);
    core.views().Changed(kViewPlayer);  // the song labels and their hints redrawn
    for (QWidget* window :
         {static_cast<QWidget*>(p.f.form.get()), static_cast<QWidget*>(p.f.form->optionsForm())}) {
      for (const QWidget* w : window->findChildren<QWidget*>()) {
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
      }
    }
    auto* play = named<QWidget>(p.f.form->optionsForm(), u"PlaySoundButton"_s);
    QCOMPARE(play->statusTip(), u"Open selected bookmark"_s);  // the hint line keeps it
    // Turning the option on must restore the tool tip at once, without another translation; the
    // status tip has held the text meanwhile.
    core.ApplyOption(OptionKey::ShowHint, 1);
    QCOMPARE(play->toolTip(), u"Open selected bookmark"_s);
    p.f.form->localizer().SetLocaleID(0x0419);
    QCOMPARE(play->toolTip(), u"Играть выбранную композицию"_s);
  }

  void helpWindow() {
    FormFixture f;
    THelpForm help;
    f.form->SetHelpWindow(&help);
    f.form->localizer().AddWindow(&help);
    f.form->localizer().Translate(&help);
    QCOMPARE(help.ShortcutsMemo->toPlainText(), QString());  // no language file
    QVERIFY(f.form->FormKeyDown(Qt::Key_F1, Qt::NoModifier) || help.isVisible());
    QVERIFY(help.isVisible());
    QCOMPARE(HelpTabText(u"About"_s, true), u"[ About ]"_s);
    QCOMPARE(HelpTabText(u"Shortcuts"_s, false), u"Shortcuts"_s);
    // The active tab can be read; OK is a framed button; the picture is
    // drawn at the screen's pixels, the icon in it from its SVG.
    const HelpTabColors active = HelpTabColorsOf(help.palette(), true);
    QVERIFY(active.background.lightness() - active.text.lightness() > 150);
    QVERIFY(!help.OkButton->autoRaise());
    const QPixmap sharp = HelpAboutPicture(QSize(300, 180), 2.0);
    QCOMPARE(sharp.size(), QSize(600, 360));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QVERIFY(sharp.toImage().pixelColor(2 * 26, 2 * 136).lightness() > 200);  // the icon's band
    QCOMPARE(help.Image1->pixmap().devicePixelRatio(), help.devicePixelRatioF());
    help.ShortcutsMemo->setFocus();
    QTest::keyClick(help.ShortcutsMemo, Qt::Key_Escape);
    QVERIFY(help.isVisible());  // the memo's key
    help.setFocus();
    QTest::keyClick(&help, Qt::Key_Return);
    QVERIFY(!help.isVisible());
    f.form->HelpButtonClick();
    QVERIFY(help.isVisible());
    // It follows the options window's colour, and in full screen it stays
    // above the main window.
    f.form->core().ApplyOption(OptionKey::OptionsWindowColor, 0x00FF00);
    QCOMPARE(help.palette().color(QPalette::Window), QColor(0, 255, 0));
    QVERIFY(!help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    f.form->core().ApplyOption(OptionKey::FullScreen, 1);
    QVERIFY(help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(help.isVisible());
    f.form->core().ApplyOption(OptionKey::FullScreen, 0);
    QVERIFY(!help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    help.OkButton->click();
    QVERIFY(!help.isVisible());
    const QString mail = HelpMailLink(u"a@b.c"_s, u"1.0"_s);
    QVERIFY(mail.startsWith(u"mailto:a@b.c?subject=Orvandelle&body="_s));
    QVERIFY(!mail.contains(u' ') && mail.contains(u"%20"_s));

    copyData(f.dir, u"orvandelle_EN.lng"_s);
    f.form->localizer().SetLocaleID(0x0409);
    QVERIFY(help.ShortcutsMemo->toPlainText().contains(u"F1             this help"_s));
    QVERIFY(help.ShortcutsMemo->document()->blockCount() > 20);
  }

  void dedicationOnTheFirstRunForFiveSeconds() {
    FormFixture f;
    int shown = 0;
    // A counter stands in for the real window, so StartUp can be tested without showing one.
    f.form->SetDedicationWindow([&shown] { ++shown; });
    f.form->StartUp();
    QCOMPARE(shown, 1);
    TSplashForm splash;
    QCOMPARE(splash.DedicationLabel->text(), TSplashForm::DedicationText());
    // The runs of blanks belong to the text and must reach the label uncollapsed.
    QVERIFY(splash.DedicationLabel->text().contains(u"мне  то время, что я потратил      на"_s));
    splash.show();
    QVERIFY(splash.Timer1->isActive());
    QCOMPARE(splash.Timer1->interval(), 5000);
    // Calls the timer's handler directly instead of waiting the five seconds; the interval was
    // checked above.
    splash.Timer1Timer();
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));
  }
};

// Supplies main() with the application object that widgets need. The class has Q_OBJECT inside a
// .cpp file, so the moc output must be included after it, or its meta-object code would be missing
// at link time.
QTEST_MAIN(LocalizerTest)
#include "test_localizer.moc"
