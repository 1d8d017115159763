/*
 * Builds a fixed-size window of two pages above a gradient strip with the OK button, every control
 * placed by pixel coordinates. The two links are plain labels: their mouse releases pass through
 * eventFilter, which calls the click handlers that hand a URL to the desktop. Each show redraws
 * the picture if the screen's scale differs, centres the window and gives it the focus, so that
 * Enter and Escape reach keyPressEvent. OK and those keys hide the window and do not destroy it,
 * so the same object can be shown again.
 */
#include "windows/help_form.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "platform/stored_color.h"
#include "widgets/flat_controls.h"
#include "widgets/shader.h"
#include "windows/gradient_strip.h"

#ifndef ORV_VERSION
// Fallbacks that let this source compile when the build passes no values.
#define ORV_VERSION "0"
#endif
#ifndef ORV_AUTHOR_MAIL
#define ORV_AUTHOR_MAIL ""
#endif
#ifndef ORV_WEB_PAGE
#define ORV_WEB_PAGE ""
#endif

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// Two tabs take 320 of the 324 pixels PageControl1 is wide; a wider value would no longer fit
// both.
constexpr int kTabWidth = 160;

// Sizes are in pixels, not points, because the texts must fit rectangles that are themselves fixed
// in pixels.
QFont pixelFont(const QString& family, int pixels, bool bold = false) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  if (family == u"Courier New"_s) {
    // Where Courier New is missing (a look-alike may stand in for it without
    // Cyrillic, which then comes from another font of other widths), the
    // desktop's fixed font, so the columns of the Shortcuts page stay in line
    // in every language.
    if (QFontInfo(f).family() != family) {
      // The assignment replaces the whole font, so size and weight have to be set again.
      f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      f.setPixelSize(pixels);
      f.setBold(bold);
    }
    f.setStyleHint(QFont::Monospace);
  }
  return f;
}

}  // namespace

// The picture of the About page: a deep blue field with the product's name
// and its icon, the links and the version written over it in white.
QPixmap HelpAboutPicture(QSize size, qreal pixelRatio) {
  // The pixmap holds device pixels while the painting stays in logical ones: 300 x 180 at ratio 2
  // gives 600 x 360 pixels, still drawn as 300 x 180. The ratio must be set before the painter is
  // opened on the pixmap.
  QPixmap picture(size * pixelRatio);
  picture.setDevicePixelRatio(pixelRatio);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(0x1B, 0x2A, 0x5E));
  g.setColorAt(1, QColor(0x4A, 0x6F, 0xB0));
  p.fillRect(picture.rect(), g);
  p.setPen(QColor(255, 255, 255, 40));
  // Diagonal hatching: each line rises by the picture's height over the same width. Starting at
  // minus the height covers the upper left corner too; at 300 x 180 the first line runs from
  // (-180, 180) to (0, 0).
  for (int x = -size.height(); x < size.width(); x += 14) {
    p.drawLine(x, size.height(), x + size.height(), 0);
  }
  p.setPen(Qt::white);
  QFont title = pixelFont(u"Sans"_s, 30, true);
  p.setFont(title);
  p.drawText(QRect(16, 38, size.width() - 32, 44), Qt::AlignLeft | Qt::AlignVCenter,
             u"Orvandelle"_s);
  p.setFont(pixelFont(u"Sans"_s, 12));
  p.drawText(QRect(18, 78, size.width() - 32, 18), Qt::AlignLeft, u"speed reader"_s);
  // Drawn from the SVG at the pixels of the screen, so it is sharp at any scale.
  QSvgRenderer icon(u":/orvandelle/orvandelle.svg"_s);
  icon.render(&p, QRectF(20, 104, 64, 64));
  return picture;
}

namespace {

// The text is plain, so QLabel sends no link signals of its own; the caller installs the event
// filter that makes the label clickable.
QLabel* linkLabel(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = PlainLabel(parent, name, text);
  l->setAlignment(Qt::AlignCenter);
  QFont f = pixelFont(u"Sans"_s, 11);
  f.setUnderline(true);
  l->setFont(f);
  SetTextColor(l, Qt::white);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace

QString HelpTabText(const QString& caption, bool active) {
  return active ? u"[ "_s + caption + u" ]"_s : caption;
}

QString HelpMailLink(const QString& address, const QString& version) {
  // Blanks are replaced after joining, so those in the address or version are covered as well;
  // with version 1.2 the link ends in "version%201.2.".
  QString link = u"mailto:"_s + address +
                 u"?subject=Orvandelle&body=Hello! I am using Orvandelle by Quen, version "_s +
                 version + u"."_s;
  return link.replace(u' ', u"%20"_s);
}

// Only the width is forced; the height remains what the style asks for.
QSize HelpTabBar::tabSizeHint(int index) const {
  QSize s = QTabBar::tabSizeHint(index);
  s.setWidth(kTabWidth);
  return s;
}

HelpTabColors HelpTabColorsOf(const QPalette& palette, bool active) {
  // The active tab is a white field with dark bold text: white text on the
  // window's light grey could hardly be read.
  if (active) return {QColor(Qt::white), QColor(0x1B, 0x2A, 0x5E)};
  return {palette.color(QPalette::Window), palette.color(QPalette::WindowText)};
}

// The base class is not called, so nothing of the style's own tab drawing appears: background,
// font and caption all come from here.
void HelpTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  for (int i = 0; i < count(); ++i) {
    const QRect r = tabRect(i);
    const bool active = i == currentIndex();
    const HelpTabColors colors = HelpTabColorsOf(palette(), active);
    p.fillRect(r.adjusted(1, 0, -1, -1), colors.background);
    QFont f = font();
    f.setBold(active);
    p.setFont(f);
    p.setPen(colors.text);
    // The captions start 10 pixels into the first tab and 15 into the second.
    const int left = r.left() + (i == 1 ? 15 : 10);
    // Keeps a long caption from running into the neighbouring tab.
    p.setClipRect(r);
    p.drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               HelpTabText(tabText(i), active));
    // The next tab fills its background before it sets its own clip, so this tab's clip must be
    // gone by then or that fill would be lost.
    p.setClipping(false);
  }
}

namespace {
// QTabWidget::setTabBar is protected, which is why a subclass is needed, and it has to be called
// before the first page is added.
class HelpPageControl : public QTabWidget {
 public:
  explicit HelpPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new HelpTabBar(this));
  }
};
}  // namespace

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(u"HelpForm"_s);
  setWindowTitle(u"Orvandelle :: Help"_s);
  setFixedSize(332, 281);
  setFont(pixelFont(u"Sans"_s, 11));
  setAutoFillBackground(true);

  PageControl1 = new HelpPageControl(this);
  PageControl1->setObjectName(u"PageControl1"_s);
  PageControl1->setGeometry(4, 4, 324, 227);
  PageControl1->setTabPosition(QTabWidget::South);
  PageControl1->tabBar()->setMouseTracking(true);

  AboutTab = new QWidget;
  AboutTab->setObjectName(u"AboutTab"_s);
  ShortcutsTab = new QWidget;
  ShortcutsTab->setObjectName(u"ShortcutsTab"_s);
  PageControl1->addTab(AboutTab, u"About"_s);
  PageControl1->addTab(ShortcutsTab, u"Shortcuts"_s);

  auto* bevel = new QFrame(AboutTab);
  bevel->setObjectName(u"Bevel1"_s);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Two pixels larger than the picture on each side, so the sunken frame shows around it.
  bevel->setGeometry(5, 5, 304, 184);
  Image1 = new QLabel(AboutTab);
  Image1->setObjectName(u"Image1"_s);
  Image1->setGeometry(7, 7, 300, 180);
  Image1->setPixmap(HelpAboutPicture(Image1->size(), devicePixelRatioF()));

  const QString web = QString::fromUtf8(ORV_WEB_PAGE);
  const QString mail = QString::fromUtf8(ORV_AUTHOR_MAIL);
  WebLabel = linkLabel(AboutTab, "WebLabel", web);
  WebLabel->setGeometry(174, 104, 121, 13);
  WebLabel->setToolTip(u"Orvandelle on the Web"_s);
  WebLabel->setStatusTip(WebLabel->toolTip());
  MailLabel = linkLabel(AboutTab, "MailLabel", mail);
  MailLabel->setGeometry(174, 124, 121, 13);
  MailLabel->setToolTip(u"Mail to author"_s);
  MailLabel->setStatusTip(MailLabel->toolTip());
  for (QLabel* l : {WebLabel, MailLabel}) {
    // An address longer than the label is drawn smaller rather than cut.
    QFont f = l->font();
    // Starts at linkLabel's 11 pixels and goes down one at a time, stopping at 7 even if the text
    // is still wider than the label's 121 pixels.
    while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) {
      f.setPixelSize(f.pixelSize() - 1);
    }
    l->setFont(f);
    l->installEventFilter(this);
  }

  Label2 = PlainLabel(AboutTab, "Label2", u"Version "_s + QString::fromUtf8(ORV_VERSION));
  Label2->setGeometry(24, 32, 276, 16);
  Label2->setFont(pixelFont(u"Courier New"_s, 12));
  SetTextColor(Label2, Qt::white);
  // The texts are siblings of the picture, so they must stand above it in the stacking order to be
  // visible.
  Label2->raise();
  WebLabel->raise();
  MailLabel->raise();

  ShortcutsMemo = new QPlainTextEdit(ShortcutsTab);
  ShortcutsMemo->setObjectName(u"ShortcutsMemo"_s);
  ShortcutsMemo->setGeometry(8, 8, 300, 177);
  ShortcutsMemo->setReadOnly(true);
  ShortcutsMemo->setFont(pixelFont(u"Courier New"_s, 11));
  ShortcutsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ShortcutsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The viewport covers the text area and has a cursor of its own, so setting one on the memo
  // would not change it.
  ShortcutsMemo->viewport()->setCursor(Qt::ArrowCursor);

  // Starts at row 231, exactly where the page control ends (4 + 227).
  Shader1 = GradientStrip(this, "Shader1", QRect(1, 231, 330, 48), kColor, 0xFFFFFF, 100);
  OkButton = FlatButton(Shader1, "OkButton", u"OK"_s);
  // Centred in the strip, whose child the button is: integer division gives left 101 and top 11.
  OkButton->setGeometry((330 - 127) / 2, (48 - 25) / 2, 127, 25);
  OkButton->setFont(pixelFont(u"Sans"_s, 11, true));
  // A button with its frame, as a dialog's OK is.
  OkButton->setAutoRaise(false);
  SetTextColor(OkButton, Qt::black);
  connect(OkButton, &QToolButton::clicked, this, &THelpForm::OkButtonClick);

  // Has to follow the creation of Shader1, which SetWindowColor uses.
  SetWindowColor(kColor);
  setFocusPolicy(Qt::StrongFocus);
}

// The palette needs the converted colour, the strip takes the stored value as it is.
void THelpForm::SetWindowColor(std::int32_t stored) {
  QPalette p = palette();
  p.setColor(QPalette::Window, StoredToColor(stored));
  setPalette(p);
  Shader1->SetFromColor(stored);
}

void THelpForm::MailLabelClick() {
  // The address is read from the label, so the link follows the text shown.
  QDesktopServices::openUrl(QUrl(HelpMailLink(MailLabel->text(), QString::fromUtf8(ORV_VERSION))));
}

void THelpForm::WebLabelClick() {
  QDesktopServices::openUrl(QUrl(WebLabel->text()));
}

void THelpForm::OkButtonClick() {
  hide();
}

bool THelpForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == MailLabel) MailLabelClick();
    if (watched == WebLabel) WebLabelClick();
  }
  // The base returns false, so the label still receives the event.
  return QWidget::eventFilter(watched, event);
}

void THelpForm::keyPressEvent(QKeyEvent* event) {
  // Keys typed into the memo are the memo's.
  const bool own = focusWidget() != ShortcutsMemo;
  const int k = event->key();
  if (own && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape)) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void THelpForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The screen's scale is known once the window is on it.
  if (Image1->pixmap().devicePixelRatio() != devicePixelRatioF()) {
    Image1->setPixmap(HelpAboutPicture(Image1->size(), devicePixelRatioF()));
  }
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    // Done at each show, so a place the user dragged the window to is not kept. An available area
    // of 1920 x 1040 at the origin has its centre at (959, 519); less (165, 140), the window goes
    // to (794, 379).
    move(s->availableGeometry().center() - rect().center());
  }
  setFocus();
}

}  // namespace orv::gui
