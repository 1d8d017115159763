/*
 * Makes flat buttons and plain labels and sets their text colour and weight; SetLanguageTextColor
 * leaves a mark on the control that SetStyleTextColor checks, so later style colouring passes it
 * over.
 */
#include "widgets/flat_controls.h"

#include <QLabel>
#include <QToolButton>

namespace orv::gui {

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMouseTracking(true);
  return b;
}

QLabel* PlainLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);
  l->setFocusPolicy(Qt::NoFocus);
  return l;
}

void SetTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::ButtonText, color);
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

namespace {
constexpr const char* kLanguageTextColor = "languageTextColor";
}  // namespace

void SetLanguageTextColor(QWidget* w, const QColor& color) {
  w->setProperty(kLanguageTextColor, true);
  SetTextColor(w, color);
}

// A control never marked has no such property; the invalid QVariant converts to false, and the
// colour is applied.
void SetStyleTextColor(QWidget* w, const QColor& color) {
  if (!w->property(kLanguageTextColor).toBool()) SetTextColor(w, color);
}

void MakeBold(QWidget* w) {
  // Only the weight is set explicitly on this default font, so family and size still resolve from
  // the parent.
  QFont bold;
  bold.setBold(true);
  w->setFont(bold);
}

}  // namespace orv::gui
