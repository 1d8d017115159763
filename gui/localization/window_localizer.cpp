#include "localization/window_localizer.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "localization/file_dialog_texts.h"
#include "platform/stored_color.h"
#include "widgets/flat_controls.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// Fonts stay readable and fit a window whatever a file says.
constexpr int kMinControlFontSize = 6;
constexpr int kMaxControlFontSize = 72;

// The high bit marks a system colour and the low bits hold its index: systemColor(5) is
// 0x80000005, a negative number once stored as int32.
constexpr std::int32_t systemColor(int index) {
  return static_cast<std::int32_t>(0x80000000u | static_cast<unsigned>(index));
}

struct NamedColor {
  const char* name;
  std::int32_t value;
};

// Plain colours keep red in the lowest byte and blue in the third, so clRed is 0x0000FF and clBlue
// 0xFF0000. Lookup goes by name, so two names may share a value.
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", systemColor(0)},
    {"clBackground", systemColor(1)},
    {"clActiveCaption", systemColor(2)},
    {"clInactiveCaption", systemColor(3)},
    {"clMenu", systemColor(4)},
    {"clWindow", systemColor(5)},
    {"clWindowFrame", systemColor(6)},
    {"clMenuText", systemColor(7)},
    {"clWindowText", systemColor(8)},
    {"clCaptionText", systemColor(9)},
    {"clActiveBorder", systemColor(10)},
    {"clInactiveBorder", systemColor(11)},
    {"clAppWorkSpace", systemColor(12)},
    {"clHighlight", systemColor(13)},
    {"clHighlightText", systemColor(14)},
    {"clBtnFace", systemColor(15)},
    {"clBtnShadow", systemColor(16)},
    {"clGrayText", systemColor(17)},
    {"clBtnText", systemColor(18)},
    {"clInactiveCaptionText", systemColor(19)},
    {"clBtnHighlight", systemColor(20)},
    {"cl3DDkShadow", systemColor(21)},
    {"cl3DLight", systemColor(22)},
    {"clInfoText", systemColor(23)},
    {"clInfoBk", systemColor(24)},
};

// Reads hexadecimal after "$" or "0x" and decimal otherwise, so "$10" and "16" both give 16. Empty
// text or trailing letters give no value.
std::optional<std::int64_t> integerFromText(QString text) {
  text = text.trimmed();
  bool ok = false;
  std::int64_t n = 0;
  if (text.startsWith(u'$')) {
    n = text.mid(1).toLongLong(&ok, 16);
  } else if (text.startsWith(u"0x"_s, Qt::CaseInsensitive)) {
    n = text.mid(2).toLongLong(&ok, 16);
  } else {
    n = text.toLongLong(&ok, 10);
  }
  if (!ok) return std::nullopt;
  return n;
}

// Parsing in 64 bits first lets a number that is too large, such as 3000000000, be refused instead
// of wrapping.
std::optional<std::int32_t> int32FromText(const QString& text) {
  const auto n = integerFromText(text);
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*n);
}

std::optional<bool> boolFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s) return true;
  if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s) return false;
  return std::nullopt;
}

// The entries of a list value: its line breaks separate them, and a break at
// its end makes no empty last entry.
QStringList linesOf(QString text) {
  // CR LF has to go before the lone CR, or each pair would become two breaks with an empty entry
  // between them. "a", CR LF, "b", CR LF thus gives the two entries a and b, and empty text gives
  // none.
  text.replace(u"\r\n"_s, u"\n"_s);
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// A caption drawn on a control shows CR LF as one line break.
QString drawnCaption(QString text) {
  return text.replace(u"\r\n"_s, u"\n"_s);
}

// A control by its name, which a language file may write in any case: the
// exact name first, then the first whose name differs from it only in case.
QObject* findControl(QObject* parent, const QString& name) {
  if (name.isEmpty()) return nullptr;
  if (QObject* exact = parent->findChild<QObject*>(name)) return exact;
  for (QObject* o : parent->findChildren<QObject*>()) {
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  }
  return nullptr;
}

// The property names the localizer knows itself, as it spells them: a
// language file may write them in any case.
QString knownPropertyName(const QString& name) {
  static const QString known[] = {u"Caption"_s, u"Hint"_s,    u"Items"_s, u"Lines"_s, u"Text"_s,
                                  u"Visible"_s, u"Enabled"_s, u"Color"_s, u"Width"_s, u"Height"_s,
                                  u"Left"_s,    u"Top"_s,     u"Font"_s};
  for (const QString& k : known) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) return k;
  }
  return name;
}

bool setItems(QObject* o, const QString& value) {
  const QStringList lines = linesOf(value);
  if (auto* c = qobject_cast<QComboBox*>(o)) {
    // The control's own change handler must not see this as a pick.
    const QSignalBlocker block(c);
    // The selection is kept by position, since the translated entries stand in the same places. If
    // the new list is shorter, so that index 4 meets three entries, the box ends with none
    // selected.
    const int index = c->currentIndex();
    c->clear();
    c->addItems(lines);
    c->setCurrentIndex(index < c->count() ? index : -1);
    return true;
  }
  if (auto* l = qobject_cast<QListWidget*>(o)) {
    const QSignalBlocker block(l);
    const int row = l->currentRow();
    l->clear();
    l->addItems(lines);
    if (row < l->count()) l->setCurrentRow(row);
    return true;
  }
  if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
    m->setPlainText(lines.join(u'\n'));
    return true;
  }
  if (auto* t = qobject_cast<QTextEdit*>(o)) {
    t->setPlainText(lines.join(u'\n'));
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(lines.join(u'\n'));
    return true;
  }
  return false;
}

bool setCaption(QObject* o, const QString& value) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w && w->isWindow()) {
    w->setWindowTitle(value);
    return true;
  }
  // A page of a tab control: its tab's text.
  if (w && w->parentWidget()) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is the page's
    // grandparent. This comes before the tests by control type, so a page that is itself a group
    // box still has its tab renamed.
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
        tabs->setTabText(tabs->indexOf(w), drawnCaption(value));
        return true;
      }
    }
  }
  if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(drawnCaption(value));
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(drawnCaption(value));
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(drawnCaption(value));
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(drawnCaption(value));
  } else if (auto* m = qobject_cast<QMenu*>(o)) {
    m->setTitle(drawnCaption(value));
  } else if (w) {
    w->setWindowTitle(value);
  } else {
    return false;
  }
  return true;
}

bool setHint(QObject* o, const QString& value) {
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setStatusTip(value);
    a->setToolTip(value);
    return true;
  }
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return false;
  // A hint the window keeps hidden (its tooltip empty while the status tip
  // is set) stays hidden; the window shows it again with the new text.
  const bool hidden = w->toolTip().isEmpty() && !w->statusTip().isEmpty();
  // The hidden state has to be read before this line: once the status tip is set, a control that
  // never had a hint would look like one whose hint is hidden.
  w->setStatusTip(value);
  if (!hidden) w->setToolTip(value);
  return true;
}

// Controls without editable text, such as labels and buttons, take Text as their caption. A combo
// box that can't be edited refuses it.
bool setText(QObject* o, const QString& value) {
  if (auto* e = qobject_cast<QLineEdit*>(o)) {
    e->setText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(o)) {
    if (!c->isEditable()) return false;
    c->setEditText(value);
  } else if (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o)) {
    return setItems(o, value);
  } else {
    return setCaption(o, value);
  }
  return true;
}

bool setFontPart(QWidget* w, const QString& part, const QString& value) {
  QFont font = w->font();
  if (part.compare(u"Name"_s, Qt::CaseInsensitive) == 0) {
    font.setFamily(value.trimmed());
  } else if (part.compare(u"Size"_s, Qt::CaseInsensitive) == 0) {
    const auto size = int32FromText(value);
    if (!size || *size < kMinControlFontSize || *size > kMaxControlFontSize) return false;
    font.setPointSize(*size);
  } else if (part.compare(u"Color"_s, Qt::CaseInsensitive) == 0) {
    const auto color = ColorFromText(value);
    if (!color) return false;
    SetLanguageTextColor(w, StoredToColor(*color));
    return true;
  } else if (part.compare(u"Style"_s, Qt::CaseInsensitive) == 0) {
    QString set = value.trimmed();
    if (!set.startsWith(u'[') || !set.endsWith(u']')) return false;
    set = set.mid(1, set.size() - 2);
    bool bold = false, italic = false, underline = false, strike = false;
    for (const QString& item : set.split(u',', Qt::SkipEmptyParts)) {
      const QString s = item.trimmed();
      if (s.compare(u"fsBold"_s, Qt::CaseInsensitive) == 0) {
        bold = true;
      } else if (s.compare(u"fsItalic"_s, Qt::CaseInsensitive) == 0) {
        italic = true;
      } else if (s.compare(u"fsUnderline"_s, Qt::CaseInsensitive) == 0) {
        underline = true;
      } else if (s.compare(u"fsStrikeOut"_s, Qt::CaseInsensitive) == 0) {
        strike = true;
      } else {
        return false;
      }
    }
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strike);
  } else {
    return false;
  }
  w->setFont(font);
  return true;
}

// Left, Top, Width and Height of a control: it stays inside its parent and
// at least its minimum size. A window places and sizes itself.
bool setGeometryPart(QWidget* w, const QString& name, const QString& value) {
  const auto v = int32FromText(value);
  if (!v || w->isWindow() || !w->parentWidget()) return false;
  const QSize area = w->parentWidget()->size();
  QRect g = w->geometry();
  const QSize minimum = w->minimumSize().expandedTo(QSize(1, 1));
  auto clampTo = [](int x, int lo, int hi) { return std::max(lo, std::min(x, hi)); };
  if (name == u"Width"_s) {
    // The limit is the room to the right of the control's left edge, but the minimum wins. In a
    // parent 400 wide, a control at 300 with minimum 50 gets 100 when asked for 200, and 50 when
    // asked for 10.
    g.setWidth(clampTo(*v, minimum.width(), std::max(minimum.width(), area.width() - g.left())));
  } else if (name == u"Height"_s) {
    g.setHeight(clampTo(*v, minimum.height(), std::max(minimum.height(), area.height() - g.top())));
  } else if (name == u"Left"_s) {
    // Fitted against the current width: a control 150 wide in a parent of 400 stops at 250 when
    // asked for 300. Each key sees the geometry earlier keys left, so the order of Left and Width
    // can change the result.
    g.moveLeft(clampTo(*v, 0, std::max(0, area.width() - g.width())));
  } else if (name == u"Top"_s) {
    g.moveTop(clampTo(*v, 0, std::max(0, area.height() - g.height())));
  } else {
    return false;
  }
  w->setGeometry(g);
  return true;
}

// The Qt properties a translation may set besides the names above: texts a
// control shows or tells, and nothing else. A size, an opacity, a state, a
// style sheet or a colour of a control's own is no part of a translation,
// and a file that set one could make a window unusable or push it off the
// screen (and the geometry saved at exit would keep it so).
constexpr const char* kTextProperties[] = {
    "text",
    "title",
    "windowTitle",
    "toolTip",
    "statusTip",
    "whatsThis",
    "placeholderText",
    "accessibleName",
    "accessibleDescription",
    "prefix",
    "suffix",
    "specialValueText",
    "iconText",
    // The Sound page's sample row, shown while no song is chosen.
    "DesignTitle",
    "DesignFileSize",
    "DesignLength",
    // The statistics window's hint over a day's bar and its book table's
    // column captions.
    "DayHint",
    "Columns",
};

// One of the Qt properties above, when the control has it as a text.
bool setQtProperty(QObject* o, const QString& name, const QString& value) {
  const QByteArray n = name.toLatin1();
  const bool listed = std::any_of(std::begin(kTextProperties), std::end(kTextProperties),
                                  [&n](const char* p) { return n == p; });
  if (!listed) return false;
  const int index = o->metaObject()->indexOfProperty(n.constData());
  if (index < 0) return false;
  const QMetaProperty p = o->metaObject()->property(index);
  if (!p.isWritable() || p.metaType().id() != QMetaType::QString) return false;
  return p.write(o, value);
}

// The special names are tried first and are case-sensitive; whatever they don't cover ends up as a
// Qt property. Color on an object that isn't a widget goes there too.
bool setNamedProperty(QObject* o, const QString& name, const QString& value) {
  auto* w = qobject_cast<QWidget*>(o);
  if (name == u"Caption"_s) return setCaption(o, value);
  if (name == u"Hint"_s) return setHint(o, value);
  if (name == u"Items"_s || name == u"Lines"_s) return setItems(o, value);
  if (name == u"Text"_s) return setText(o, value);
  if (name == u"Visible"_s || name == u"Enabled"_s) {
    const auto b = boolFromText(value);
    if (!b) return false;
    if (auto* a = qobject_cast<QAction*>(o)) {
      name == u"Visible"_s ? a->setVisible(*b) : a->setEnabled(*b);
      return true;
    }
    // A window stays shown and usable.
    if (!w || w->isWindow()) return false;
    name == u"Visible"_s ? w->setVisible(*b) : w->setEnabled(*b);
    return true;
  }
  if (name == u"Color"_s && w) {
    const auto color = ColorFromText(value);
    if (!color) return false;
    QPalette p = w->palette();
    const QColor c = StoredToColor(*color);
    // Controls paint their background from different palette roles, such as Base for edits and
    // Button for buttons, so all three are set. A plain child widget shows the colour only with
    // autoFillBackground on.
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    return true;
  }
  if (w && (name == u"Width"_s || name == u"Height"_s || name == u"Left"_s || name == u"Top"_s)) {
    return setGeometryPart(w, name, value);
  }
  return setQtProperty(o, name, value);
}

}  // namespace

// A number is tried before the names, so "255", "$FF" and "clRed" all give the same value. Names
// are compared without regard to case.
std::optional<std::int32_t> ColorFromText(const QString& text) {
  if (const auto n = int32FromText(text)) return n;
  const QString t = text.trimmed();
  for (const NamedColor& c : kColors) {
    if (t.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0) return c.value;
  }
  return std::nullopt;
}

TLocalizer::TLocalizer(Localizer& core, QObject* parent) : QObject(parent), core_(core) {
  setObjectName(u"Localizer1"_s);
  // The callback captures this object, so it must not outlive it; the destructor takes it back.
  core_.translateAll = [this] { TranslateAll(); };
}

TLocalizer::~TLocalizer() {
  // Cleared before saving, so that the core can't call into an object being destroyed. The core
  // has to outlive this object, since it is still used here.
  core_.translateAll = nullptr;
  SaveSettings();
}

void TLocalizer::SetLocaleID(std::int32_t id) {
  core_.SetLocaleID(id);
  // Sent after the core has taken the id, because listeners such as the language list read the
  // locale back from here. It is sent even if the id is the same as before.
  emit localeChanged();
}

void TLocalizer::AddWindow(QWidget* window) {
  // This only registers the window; its texts change with the next Translate or TranslateAll. The
  // pointer is weak, so the window stays its owner's to delete. A window added twice is translated
  // twice.
  windows_.emplace_back(window);
}

bool TLocalizer::TranslateProperty(QObject* root, const QString& path, const QString& value) {
  std::string rest = path.trimmed().toStdString();
  if (rest.empty() || value.isEmpty() || !root) return false;
  std::string text = value.toStdString();
  ReplaceControlChars(text);
  // A ^@ ends the text, as a zero-terminated string would.
  text.resize(std::min(text.size(), text.find('\0')));
  const QString v = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

  // A file dialog's title or filter: read from the file when the dialog
  // opens, nothing to set now.
  if (IsFileDialogKey(root->objectName().toStdString(), rest)) return true;
  QObject* current = root;
  std::string name;
  while (!rest.empty()) {
    GetFirstPart(rest, name);
    const QString part = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // A property's name, as written, never stands for a control of that name
    // in another case ("Caption" is no control "caption").
    QObject* child = current->findChild<QObject*>(part);
    if (!child && knownPropertyName(part) == part) child = findControl(current, part);
    if (child) {
      current = child;
      continue;
    }
    // The font is an object of its own in the program's terms; here its
    // parts are set on the control.
    if (knownPropertyName(part) == u"Font"_s) {
      auto* w = qobject_cast<QWidget*>(current);
      if (!w || rest.empty() || rest.find('.') != std::string::npos) return false;
      return setFontPart(w, QString::fromStdString(rest), v);
    }
    if (!rest.empty()) {
      // An object-valued Qt property leads on to its object.
      const QVariant p = current->property(name.c_str());
      QObject* next =
          p.metaType().flags() & QMetaType::PointerToQObject ? p.value<QObject*>() : nullptr;
      if (!next) return false;
      current = next;
      continue;
    }
    return setNamedProperty(current, knownPropertyName(part), v);
  }
  return false;  // the path ended at a control: no property to set
}

// The two hooks run even when there is no language file, so work done in one and undone in the
// other stays paired.
void TLocalizer::translate(QWidget* window, const std::optional<LanguageFile>& file) {
  if (BeforeTranslation) BeforeTranslation(window);
  if (file) {
    const std::string section = window->objectName().toStdString();
    for (const std::string& key : file->SectionKeys(section)) {
      if (TrimBlanks(key).empty()) continue;
      const auto value = file->Value(section, key);
      if (!value) continue;
      // The result is ignored on purpose of the loop: a key for a control this window lacks
      // doesn't keep the later keys from being applied.
      TranslateProperty(window, QString::fromStdString(key), QString::fromStdString(*value));
    }
  }
  if (AfterTranslation) AfterTranslation(window);
}

void TLocalizer::Translate(QWidget* window) {
  if (window) translate(window, core_.ReadCurrent());
}

// Applies just the keys whose first path part names the given part or something inside it, leaving
// the rest of the window as it is. Paths are still walked from the window, whose name also picks
// the section. The translation hooks don't run here.
void TLocalizer::TranslatePart(QWidget* window, QWidget* part) {
  if (!window || !part) return;
  const std::optional<LanguageFile> file = core_.ReadCurrent();
  if (!file) return;
  const std::string section = window->objectName().toStdString();
  for (const std::string& key : file->SectionKeys(section)) {
    if (TrimBlanks(key).empty()) continue;
    const QString path = QString::fromStdString(key);
    const QString control = path.trimmed().section(u'.', 0, 0);
    // With a panel holding OkButton as the part, "OkButton.Caption" passes and a key for a button
    // elsewhere is skipped. When the part is the window itself, every key with a name passes.
    if (part != window && part->objectName() != control && !part->findChild<QObject*>(control)) {
      continue;
    }
    if (const auto value = file->Value(section, key)) {
      TranslateProperty(window, path, QString::fromStdString(*value));
    }
  }
}

void TLocalizer::TranslateAll() {
  // Nothing here draws: the changes wait for the event loop, which paints
  // every window once (switching updates off and on would paint it twice).
  std::erase_if(windows_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  // A copy is walked because the hooks run during translation and may add a window, which could
  // move the vector's storage. They may also destroy one, hence the test of each weak pointer in
  // the loop.
  const std::vector<QPointer<QWidget>> windows = windows_;
  for (const auto& w : windows) {
    if (w) translate(w, core_.ReadCurrent());
  }
}

void TLocalizer::LoadSettings() {
  core_.LoadSettings();
  // Loading may bring another locale, so listeners are told to read it again.
  emit localeChanged();
}

void TLocalizer::SaveSettings() {
  core_.SaveSettings();
}

void TLocalizer::LoadSettingsFrom(const std::string& path) {
  // The core's path is swapped just for this load and then put back, so later saves, including the
  // one in the destructor, go to the usual file.
  const std::string own = core_.IniPath;
  core_.IniPath = path;
  LoadSettings();
  core_.IniPath = own;
  TranslateAll();
}

void TLocalizer::SaveSettingsTo(const std::string& path) {
  const std::string own = core_.IniPath;
  core_.IniPath = path;
  // Nothing is loaded or switched here, so there is no signal and no translation, unlike in
  // LoadSettingsFrom.
  SaveSettings();
  core_.IniPath = own;
}

}  // namespace orv::gui
