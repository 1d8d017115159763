/*
 * Builds the controls of the strip at the top of the window, keeps them in step with the settings
 * and lays them out by the width of their captions. The constructor makes the controls first and
 * subscribes last; from then on ViewChanged copies settings into them, one group for each flag
 * set. arrange feeds the widths from measures to LayoutTitleStrip and applies the rectangles it
 * returns. Showing or hiding the clock changes the room for the other controls, so ViewChanged
 * calls arrange again for that flag.
 */
#include "shell/title_strip.h"

#include <QLabel>
#include <QTime>
#include <QToolButton>
#include <algorithm>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "platform/stored_color.h"
#include "widgets/flat_controls.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

constexpr int kShaderFrom = 16118771;
constexpr int kShaderTo = 3286051;

// Measured in the widget's own font, so a control whose font differs from its neighbours' gets the
// room its caption really needs.
int textWidth(const QWidget* w, const QString& text) {
  return w->fontMetrics().horizontalAdvance(text);
}

// A hint shown in the window's hint line; the window's ShowHint decides
// whether it is a tooltip too.
void giveHint(QWidget* control, const QString& hint) {
  control->setStatusTip(hint);
  control->setToolTip(hint);
}

}  // namespace

TitleStrip::TitleStrip(ReaderCore& core, QWidget* parent) : TShader(parent), core_(core) {
  setObjectName(u"Shader4"_s);
  SetFromColor(kShaderFrom);
  SetToColor(kShaderTo);
  SetSteps(21);
  SetDirection(false);
  // Moves with no button held have to arrive here, and on ClockLabel below, for WindowFrame to
  // change the cursor at the window's edges.
  setMouseTracking(true);

  const QString arrow(QChar(0x25BE));
  FileButton = FlatButton(this, "FileButton", u"File"_s);
  FileButton->setCheckable(true);
  FileDownButton = FlatButton(this, "FileDownButton", arrow);
  LibraryButton = FlatButton(this, "LibraryButton", u"Library"_s);
  LibraryButton->setCheckable(true);
  LibraryDownButton = FlatButton(this, "LibraryDownButton", arrow);
  OptionsButton = FlatButton(this, "OptionsButton", u"Options"_s);
  OptionsDownButton = FlatButton(this, "OptionsDownButton", arrow);
  StartButton = FlatButton(this, "StartButton", u"Start"_s);
  PauseButton = FlatButton(this, "PauseButton", u"Pause"_s);
  HelpButton = FlatButton(this, "HelpButton", u"?"_s);
  MinimizeButton = FlatButton(this, "MinimizeButton", u"_"_s);
  MaximizeButton = FlatButton(this, "MaximizeButton", u"o"_s);
  MaximizeButton->setCheckable(true);  // down while the window is full screen
  ExitButton = FlatButton(this, "ExitButton", u"x"_s);
  ClockLabel = PlainLabel(this, "ClockLabel");
  ClockLabel->setAlignment(Qt::AlignCenter);
  ClockLabel->setMouseTracking(true);
  for (QToolButton* b : {FileButton, LibraryButton, OptionsButton, StartButton, PauseButton}) {
    MakeBold(b);
  }
  giveHint(StartButton, u"[ENTER]"_s);
  giveHint(PauseButton, u"[SPACE]"_s);
  giveHint(ExitButton, u"Exit"_s);
  giveHint(MinimizeButton, u"Minimize [ESCAPE]"_s);
  giveHint(OptionsButton, u"Show properties (key [F12])"_s);
  ShowTime();
  // Subscribed only now that every control ViewChanged touches exists.
  core_.views().Subscribe(this, kDrawn);
}

TitleStrip::~TitleStrip() {
  // The core outlives the strip and would otherwise keep a subscriber that is gone.
  core_.views().Unsubscribe(this);
}

void TitleStrip::ShowTime() {
  ClockLabel->setText(QTime::currentTime().toString(u"HH:mm:ss"_s));
}

void TitleStrip::ViewChanged(unsigned what) {
  const ReaderSettings& s = core_.settings;
  if (what & kViewClock) {
    ClockLabel->setVisible(s.ShowClock);
    // Start and Pause may use the clock's room while it is hidden.
    if (parentWidget()) arrange(parentWidget()->width());
  }
  if (what & kViewColors) {
    // The linear gradient runs the other way: from the second colour to the first.
    SetFromColor(s.SecondGradientColor);
    SetToColor(s.FirstGradientColor);
    // The captions take the fixed kShaderTo colour whatever the two gradient settings are.
    setTextColor(StoredToColor(kShaderTo));
  }
  if (what & kViewFullScreen) MaximizeButton->setChecked(s.FullScreen);
  if (what & kViewBrowser) {
    // A button that is down means its panel is shown, hence the negation: BrowseHidden true leaves
    // FileButton up. setChecked emits no clicked signal, so setting the state here does not act as
    // a press.
    FileButton->setChecked(!s.BrowseHidden);
    LibraryButton->setChecked(!s.LibraryHidden);
  }
}

// Reads the captions and fonts afresh at each call, so a changed caption or font counts from the
// next arrange on. The three arrows share one width, the widest of them.
TitleStripMeasures TitleStrip::measures() const {
  TitleStripMeasures m;
  m.file = textWidth(FileButton, FileButton->text());
  m.library = textWidth(LibraryButton, LibraryButton->text());
  m.options = textWidth(OptionsButton, OptionsButton->text());
  m.arrow = std::max({textWidth(FileDownButton, FileDownButton->text()),
                      textWidth(LibraryDownButton, LibraryDownButton->text()),
                      textWidth(OptionsDownButton, OptionsDownButton->text())});
  m.start = textWidth(StartButton, StartButton->text());
  m.pause = textWidth(PauseButton, PauseButton->text());
  m.help = textWidth(HelpButton, HelpButton->text());
  m.minimize = textWidth(MinimizeButton, MinimizeButton->text());
  m.maximize = textWidth(MaximizeButton, MaximizeButton->text());
  m.exit = textWidth(ExitButton, ExitButton->text());
  // A fixed sample rather than the time shown, so the clock's room does not change from one second
  // to the next.
  m.clock = textWidth(ClockLabel, u"00:00:00"_s);
  for (const QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    m.buttonHeight = std::max(m.buttonHeight, b->sizeHint().height());
  }
  return m;
}

void TitleStrip::arrange(int width) {
  // isHidden tells whether the label itself was hidden. isVisible would also be false while the
  // window is not shown yet, and the clock would then get no room.
  const TitleStripRects r = LayoutTitleStrip(width, !ClockLabel->isHidden(), measures());
  setGeometry(0, 0, width, r.height);
  FileButton->setGeometry(r.file);
  FileDownButton->setGeometry(r.fileDown);
  LibraryButton->setGeometry(r.library);
  LibraryDownButton->setGeometry(r.libraryDown);
  OptionsButton->setGeometry(r.options);
  OptionsDownButton->setGeometry(r.optionsDown);
  StartButton->setGeometry(r.start);
  PauseButton->setGeometry(r.pause);
  ClockLabel->setGeometry(r.clock);
  HelpButton->setGeometry(r.help);
  MinimizeButton->setGeometry(r.minimize);
  MaximizeButton->setGeometry(r.maximize);
  ExitButton->setGeometry(r.exit);
}

void TitleStrip::setTextColor(const QColor& color) {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) SetStyleTextColor(w, color);
}

}  // namespace orv::gui
