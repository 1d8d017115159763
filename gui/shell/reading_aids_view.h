#pragma once
// How the reading aids are drawn: the main word with its focus letter held at
// one point of the reading area (TWordLabel), and the text around the word
// while the reading pauses (TContextView). The core says which letter and
// which words; the arithmetic of where they go is in plain functions here.

#include <QColor>
#include <QLabel>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace orv::gui {

// The point of the reading area's width where the focus letter's middle
// stands: a little left of the middle, as the eye lands on a word.
inline constexpr double kFocusPoint = 0.4;

// Where a word starts so that its focus letter's middle stands at the focus
// point of an area this wide; prefixWidth is the width of the characters
// before the letter, letterWidth the letter's.
double FocusTextLeft(double areaWidth, double prefixWidth, double letterWidth);

// The main word's label. With the focus letter off it is a plain label; on,
// it draws the word so that the focus letter, in its colour, stands at the
// focus point, with a thin mark above and below that point.
class TWordLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TWordLabel(QWidget* parent = nullptr);
  void setFocusLetter(bool on, const QColor& color);
  bool focusLetterOn() const { return focusOn_; }
  // Where the focus letter of the text shown stands: its left and width
  // (empty when the aid is off or there is no text).
  QRectF focusLetterRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Parts {
    QString before, letter, after;
    double left = 0, beforeWidth = 0, letterWidth = 0;
  };
  bool parts(Parts& out) const;
  bool focusOn_ = false;
  QColor focusColor_;
};

// The words of a paragraph set in lines of a given width, a space between
// two words: each word's rectangle, in order.
std::vector<QRectF> FlowWords(const std::vector<double>& widths, double space, double lineHeight,
                              double width);

// The text around the word on a pause, over the reading area: the words in
// the reading colours, wrapped, the current word marked in the focus colour;
// a click on a word reports it.
class TContextView : public QWidget {
  Q_OBJECT

 public:
  explicit TContextView(QWidget* parent = nullptr);
  void setWords(const QStringList& words, int current);
  // The reading font's family, the largest size the words fit in, the
  // colours of the main word and of the focus letter.
  void setLook(const QString& family, int maxPointSize, const QColor& text,
               const QColor& background, const QColor& mark);
  std::function<void(int)> wordClicked;
  // Where each word stands, as laid out for the view's size.
  const std::vector<QRectF>& wordRects();
  const QFont& wordFont();
  int wordAt(const QPointF& at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutWords();
  QStringList words_;
  int current_ = -1;
  QString family_;
  int maxPointSize_ = 16;
  QColor text_, background_, mark_;
  QFont font_;
  std::vector<QRectF> rects_;
  bool laidOut_ = false;
};

}  // namespace orv::gui
