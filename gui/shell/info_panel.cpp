/*
 * Builds the panel's labels, lock button and position bar and keeps them in step with the core. A
 * change in the core arrives as bits in ViewChanged, which copies the named values into the
 * controls; a user's move of the bar or click on the lock goes back to the core, whose change then
 * sets the button. The event filter turns mouse events on the children into the panel's signals.
 * Placement runs from measures through layoutFor to arrange, so the texts and fonts of the moment
 * decide it, and the panel needs its width before arrange is called.
 */
#include "shell/info_panel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "widgets/flat_controls.h"
#include "widgets/shader.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// Stored colours for the strip until the first kViewColors change replaces its gradient. kShaderTo
// stays in use after that as the strip's text colour.
constexpr int kShaderFrom = 16118771;
constexpr int kShaderTo = 3286051;

}  // namespace

InformationPanel::InformationPanel(ReaderCore& core, QWidget* parent)
    : QWidget(parent), core_(core) {
  setObjectName(u"InfoPanel"_s);
  setAutoFillBackground(true);
  setMouseTracking(true);
  Shader3 = new TShader(this);
  Shader3->setObjectName(u"Shader3"_s);
  Shader3->SetFromColor(kShaderFrom);
  Shader3->SetToColor(kShaderTo);
  Shader3->SetSteps(21);
  Shader3->setMouseTracking(true);
  PreventAutoHideButton = FlatButton(Shader3, "PreventAutoHideButton", QString(QChar(0x2022)));
  PreventAutoHideButton->setCheckable(true);
  FileLabel = PlainLabel(Shader3, "FileLabel");
  HintLabel = PlainLabel(Shader3, "HintLabel");
  // Tracking is set widget by widget; without it a label reports moves just while a button is
  // held, and pointerOverStrip would miss a plain hover.
  for (QLabel* l : {FileLabel, HintLabel}) l->setMouseTracking(true);
  MakeBold(FileLabel);

  Label1 = PlainLabel(this, "Label1", u"Status:"_s);
  Label2 = PlainLabel(this, "Label2", u"Progress:"_s);
  Label3 = PlainLabel(this, "Label3", u"Total:"_s);
  Label4 = PlainLabel(this, "Label4", u"Time:"_s);
  Label5 = PlainLabel(this, "Label5", u"Speed:"_s);
  Label6 = PlainLabel(this, "Label6", u"Coding:"_s);
  StatusLabel = PlainLabel(this, "StatusLabel");
  ProgressLabel = PlainLabel(this, "ProgressLabel");
  SpeedLabel = PlainLabel(this, "SpeedLabel");
  TotalLabel = PlainLabel(this, "TotalLabel");
  TimeLabel = PlainLabel(this, "TimeLabel");
  CodingLabel = PlainLabel(this, "CodingLabel");
  for (QLabel* l : {Label5, SpeedLabel, Label6, CodingLabel}) l->setCursor(Qt::PointingHandCursor);
  // Caption and value must share the same [column][row]: [1][0] pairs "Speed:" with SpeedLabel.
  // The label numbers do not follow this order, as Label5 stands above Label4.
  QLabel* const captions[2][3] = {{Label1, Label2, Label3}, {Label5, Label4, Label6}};
  QLabel* const values[2][3] = {{StatusLabel, ProgressLabel, TotalLabel},
                                {SpeedLabel, TimeLabel, CodingLabel}};
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 3; ++r) {
      captions_[c][r] = captions[c][r];
      values_[c][r] = values[c][r];
    }
  }

  PositionScroll = new QScrollBar(Qt::Horizontal, this);
  PositionScroll->setObjectName(u"PositionScroll"_s);
  PositionScroll->setFocusPolicy(Qt::NoFocus);
  PositionScroll->setRange(0, 10000);
  PositionScroll->setSingleStep(20);
  PositionScroll->setPageStep(200);

  PreventAutoHideButton->setStatusTip(u"Prevent panel autohide"_s);
  PreventAutoHideButton->setToolTip(PreventAutoHideButton->statusTip());
  // The options window's "Lock info panel" check box takes the same path;
  // the option's change sets the button.
  connect(PreventAutoHideButton, &QToolButton::clicked, this, [this] {
    // Checked means locked, so it stores 0 in AutoHidePanel. The signal is clicked, which
    // setChecked does not emit, so ViewChanged can set the button without coming back here.
    core_.ApplyOption(OptionKey::AutoHidePanel, PreventAutoHideButton->isChecked() ? 0 : 1);
  });
  // valueChanged also fires when the program sets the bar, so ViewChanged has to block it.
  connect(PositionScroll, &QScrollBar::valueChanged, this,
          [this](int value) { core_.session().SetPositionBar(value); });
  installEventFilter(this);
  // The search goes down into Shader3's children too, but finds just what exists by now: a control
  // made after this loop would go unfiltered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Comes last because ViewChanged uses the controls made above.
  core_.views().Subscribe(this, kDrawn);
}

InformationPanel::~InformationPanel() {
  core_.views().Unsubscribe(this);
}

int InformationPanel::heightFor(int width) const {
  const InfoPanelRects r = layoutFor(width);
  return collapsed_ ? r.collapsedHeight : r.openHeight;
}

// Moves nothing itself: heightFor answers differently from now on, and the caller has to lay out
// again.
void InformationPanel::setCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  PositionScroll->setVisible(!collapsed);
}

void InformationPanel::ViewChanged(unsigned what) {
  const ReaderLabels& l = core_.session().labels();
  if (what & kViewStatus) {
    StatusLabel->setText(UiText(l.StatusLabel));
    // Table detection runs without returning to the event loop: its status
    // text is only seen when drawn at once.
    if (StatusLabel->isVisible() && !holdRepaint_) StatusLabel->repaint();
  }
  if (what & kViewHint) HintLabel->setText(UiText(l.HintLabel));
  if (what & kViewFile) {
    FileLabel->setText(PathText(l.FileLabel));
    const QString hint = PathText(l.FileLabelHint);
    // The status tip is set even with hints off, since the main window's ApplyShowHint copies
    // status tips into tool tips when hints are turned on.
    FileLabel->setStatusTip(hint);
    FileLabel->setToolTip(core_.settings.ShowHint ? hint : QString());
  }
  if (what & kViewInfo) {
    SpeedLabel->setText(UiText(l.SpeedLabel));
    ProgressLabel->setText(UiText(l.ProgressLabel));
    TotalLabel->setText(UiText(l.TotalLabel));
    TimeLabel->setText(UiText(l.TimeLabel));
  }
  if (what & kViewPositionBar) {
    // Without the block, showing the core's position would send it back through SetPositionBar as
    // if the user had moved the bar.
    const QSignalBlocker block(PositionScroll);
    // The core counts in 64 bits and the bar in int: 3000000000 becomes 2147483647, and -5 becomes
    // 0.
    const auto clampInt = [](std::int64_t v) {
      return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
    };
    // The maximum goes first because setValue stops at the current range: with the old maximum of
    // 10000, a position of 12000 would end up at 10000.
    PositionScroll->setMaximum(clampInt(core_.session().positionBarMax()));
    PositionScroll->setValue(clampInt(core_.session().positionBar()));
  }
  if (what & kViewTables) CodingLabel->setText(UiText(core_.CurrentTableName()));
  if (what & kViewPanelLock) PreventAutoHideButton->setChecked(!core_.settings.AutoHidePanel);
  if (what & kViewColors) {
    const ReaderSettings& s = core_.settings;
    // The strip's gradient runs from the second colour to the first.
    Shader3->SetFromColor(s.SecondGradientColor);
    Shader3->SetToColor(s.FirstGradientColor);
    setColors(StoredToColor(s.FirstGradientColor), StoredToColor(s.SecondGradientColor),
              StoredToColor(kShaderTo));
  }
  // A value that outgrew its column moves the line between the columns.
  if ((what & (kViewStatus | kViewInfo | kViewTables)) &&
      layoutFor(width()).values[1][0].left() != values_[1][0]->geometry().left()) {
    arrange();
  }
}

bool InformationPanel::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      if (watched == Shader3 || watched == FileLabel || watched == HintLabel) {
        emit pointerOverStrip();
      }
      return false;
    case QEvent::MouseButtonRelease:
      // Time sits in the second column but counts as a click on the panel; speed and coding have
      // signals of their own.
      if (watched == this || watched == FileLabel || watched == StatusLabel ||
          watched == ProgressLabel || watched == TotalLabel || watched == TimeLabel ||
          watched == Label1 || watched == Label2 || watched == Label3 || watched == Label4) {
        emit clicked();
      }
      if (watched == Label5 || watched == SpeedLabel) emit speedClicked();
      if (watched == Label6 || watched == CodingLabel) emit codingClicked();
      return false;
    case QEvent::Wheel:
      if (watched == PositionScroll) {
        // The event belongs to Qt and is valid just during this call, so a receiver must be
        // connected directly, not queued.
        emit wheelTurned(static_cast<QWheelEvent*>(event));
        // Keeps the event from the bar, which would otherwise scroll by itself on top of the step
        // the window takes.
        return true;
      }
      return false;
    default:
      return false;
  }
}

// One caption width serves both columns, while values are measured per column: captions 40, 60, 45
// and 50, 38, 52 wide give widestCaption 60. The text height takes in the strip's labels as well,
// so the bold file name counts.
InfoPanelMeasures InformationPanel::measures() const {
  InfoPanelMeasures m;
  for (const QLabel* l : findChildren<QLabel*>()) {
    m.textHeight = std::max(m.textHeight, l->fontMetrics().height());
  }
  for (const auto& column : captions_) {
    for (const QLabel* l : column) {
      m.widestCaption = std::max(m.widestCaption, l->fontMetrics().horizontalAdvance(l->text()));
    }
  }
  for (int c = 0; c < 2; ++c) {
    for (const QLabel* l : values_[c]) {
      m.widestValue[c] = std::max(m.widestValue[c], l->fontMetrics().horizontalAdvance(l->text()));
    }
  }
  m.lockWidth =
      PreventAutoHideButton->fontMetrics().horizontalAdvance(PreventAutoHideButton->text());
  return m;
}

void InformationPanel::arrange() {
  const InfoPanelRects r = layoutFor(width());
  Shader3->setGeometry(r.strip);
  PreventAutoHideButton->setGeometry(r.lock);
  FileLabel->setGeometry(r.file);
  HintLabel->setGeometry(r.hint);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 3; ++i) {
      captions_[c][i]->setGeometry(r.captions[c][i]);
      values_[c][i]->setGeometry(r.values[c][i]);
    }
  }
  PositionScroll->setGeometry(r.positionBar);
}

void InformationPanel::setColors(const QColor& panel, const QColor& rows, const QColor& strip) {
  QPalette p = palette();
  p.setColor(QPalette::Window, panel);
  setPalette(p);
  // The arrays decay to pointers in this list and lose their length, hence the counted inner loop.
  for (const auto& column : {captions_[0], captions_[1], values_[0], values_[1]}) {
    for (int i = 0; i < 3; ++i) SetStyleTextColor(column[i], rows);
  }
  // The element type is spelled out because labels and a button have no common type the compiler
  // would deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{FileLabel, HintLabel, PreventAutoHideButton}) {
    SetStyleTextColor(w, strip);
  }
}

}  // namespace orv::gui
