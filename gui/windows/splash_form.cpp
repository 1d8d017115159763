/*
 * Lays out a frameless modal dialog of fixed size and closes it by a timer. The constructor only
 * prepares the one-shot Timer1; showEvent starts it, so the five seconds count from the showing
 * and not from the construction. Its timeout calls Timer1Timer, which accepts the dialog and so
 * ends a modal exec.
 */
#include "windows/splash_form.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "platform/stored_color.h"
#include "widgets/flat_controls.h"
#include "widgets/shader.h"
#include "windows/gradient_strip.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

QString TSplashForm::DedicationText() {
  return u"Я посвящаю эту программу моей любимой девушке. Надеюсь, она простит мне  то время, что я потратил      на написание программы,  а не провел с нею рядом..."_s;
}

// Without a frame there is no close button, but Escape still rejects the dialog early, as in any
// QDialog.
TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName(u"SplashForm"_s);
  setWindowTitle(u"Orvandelle :: Dedication"_s);
  setFixedSize(375, 265);
  setModal(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, StoredToColor(kColor));
  setPalette(p);
  setAutoFillBackground(true);

  auto* outer = new QFrame(this);
  outer->setObjectName(u"Bevel1"_s);
  outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
  outer->setGeometry(0, 0, 375, 265);
  auto* inner = new QFrame(this);
  inner->setObjectName(u"Bevel2"_s);
  inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  inner->setGeometry(32, 32, 313, 201);

  // Both strips have the window's colour on their inner side and keep two pixels off the edges:
  // 375 - 2 x 2 = 371 wide, and 238 + 25 = 263 of 265.
  Shader1 = GradientStrip(this, "Shader1", QRect(2, 2, 371, 25), 0xFFFFFF, kColor, 25);
  Shader2 = GradientStrip(this, "Shader2", QRect(2, 238, 371, 25), kColor, 10257797, 25);

  DedicationLabel = PlainLabel(this, "DedicationLabel", DedicationText());
  DedicationLabel->setGeometry(40, 48, 297, 161);
  DedicationLabel->setAlignment(Qt::AlignCenter);
  DedicationLabel->setWordWrap(true);
  QFont f(u"Sans"_s);
  f.setPixelSize(19);
  f.setBold(true);
  DedicationLabel->setFont(f);
  SetTextColor(DedicationLabel, StoredToColor(5439488));

  Label1 = PlainLabel(this, "Label1", u"Quen"_s);
  Label1->setGeometry(280, 208, 57, 17);
  Label1->setAlignment(Qt::AlignCenter);
  QFont sign(u"Courier New"_s);
  sign.setStyleHint(QFont::Monospace);
  sign.setPixelSize(16);
  Label1->setFont(sign);
  SetTextColor(Label1, Qt::white);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(u"Timer1"_s);
  Timer1->setInterval(5000);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
}

void TSplashForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starting a running timer restarts it, so another show event begins the interval again.
  Timer1->start();
}

void TSplashForm::Timer1Timer() {
  // After a timeout the one-shot timer is already idle; stopping it matters when this public
  // method is called directly, as a later timeout would accept again.
  Timer1->stop();
  accept();
}

}  // namespace orv::gui
