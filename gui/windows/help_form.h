#pragma once
// THelpForm: the help window. An "About" page with the product picture, the
// version of the build and the mail and web links (their addresses are
// configuration values of the build), and a "Shortcuts" page whose text the
// language file supplies. Shown by the main window's help button, F1 and the
// options window's logo; OK, Enter and Escape (with the window itself
// focused, not the memo) hide it.

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QTabBar>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orv::gui {

class TShader;

// A tab's caption as it is drawn: the active one framed, "[ About ]".
QString HelpTabText(const QString& caption, bool active);
// The mail link: the author's address with a subject and a one-line
// greeting, every blank written as "%20".
QString HelpMailLink(const QString& address, const QString& version);

// The colours of a tab of the help window: the active one a white field with
// dark bold text, the other as the window.
struct HelpTabColors {
  QColor background;
  QColor text;
};
HelpTabColors HelpTabColorsOf(const QPalette& palette, bool active);
// The About page's picture for a screen of that pixel ratio (its pixels are
// size × ratio), the program's icon drawn from its SVG.
QPixmap HelpAboutPicture(QSize size, qreal pixelRatio);

// The tabs of the help window, drawn by the window: 160 pixels wide, the
// active one white and bold.
class HelpTabBar : public QTabBar {
  Q_OBJECT
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
};

class THelpForm : public QWidget {
  Q_OBJECT

 public:
  explicit THelpForm(QWidget* parent = nullptr);

  // The options window's "Options window color": the window and the start
  // of its strip.
  void SetWindowColor(std::int32_t stored);

  void MailLabelClick();
  void WebLabelClick();
  void OkButtonClick();

  QTabWidget* PageControl1 = nullptr;
  QWidget* AboutTab = nullptr;
  QWidget* ShortcutsTab = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* WebLabel = nullptr;
  QLabel* MailLabel = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* ShortcutsMemo = nullptr;
  TShader* Shader1 = nullptr;
  QToolButton* OkButton = nullptr;

  static constexpr std::int32_t kColor = 14407125;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orv::gui
