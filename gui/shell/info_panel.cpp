#include "shell/info_panel.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "widgets/flat_controls.h"
#include "widgets/shader.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

constexpr int kShaderFrom = 16118771;
constexpr int kShaderTo = 3286051;

}  // namespace

InformationPanel::InformationPanel(QWidget* parent) : QWidget(parent) {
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
}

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
  for (const auto& column : {captions_[0], captions_[1], values_[0], values_[1]}) {
    for (int i = 0; i < 3; ++i) SetStyleTextColor(column[i], rows);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{FileLabel, HintLabel, PreventAutoHideButton}) {
    SetStyleTextColor(w, strip);
  }
}

}  // namespace orv::gui
