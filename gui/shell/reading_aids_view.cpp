/*
 * Draws the main word around a fixed focus point and lays out a paragraph's words as clickable
 * rectangles. For the main word, parts() splits and measures the text, and both painting and
 * focusLetterRect() start from its result, so the reported rectangle matches the drawn letter. For
 * the paragraph, the setters and a resize only clear laidOut_; the next paint, click or query lays
 * the words out again. The rectangles keep the order of words_, so one index serves both.
 */
#include "shell/reading_aids_view.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/reading_aids.h"

namespace orv::gui {

// With an area 500 wide, 60 before the letter and a letter of 20, the start is 200 - 60 - 10 =
// 130, so the letter spans 190 to 210, around 200. A long enough prefix makes the result negative.
double FocusTextLeft(double areaWidth, double prefixWidth, double letterWidth) {
  return areaWidth * kFocusPoint - prefixWidth - letterWidth / 2;
}

TWordLabel::TWordLabel(QWidget* parent) : QLabel(parent) {}

void TWordLabel::setFocusLetter(bool on, const QColor& color) {
  if (on == focusOn_ && color == focusColor_) return;
  focusOn_ = on;
  focusColor_ = color;
  update();
}

bool TWordLabel::parts(Parts& out) const {
  if (!focusOn_) return false;
  const QString shown = text();
  // Code points, not UTF-16 units, so that the index counts whole code points and a cut never
  // splits a surrogate pair.
  const QList<uint> chars = shown.toUcs4();
  const std::u32string_view word(reinterpret_cast<const char32_t*>(chars.data()),
                                 static_cast<std::size_t>(chars.size()));
  const int index = FocusLetterIndex(word);
  if (index < 0) return false;
  const auto piece = [&](qsizetype from, qsizetype n) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data()) + from, n);
  };
  out.before = piece(0, index);
  out.letter = piece(index, 1);
  out.after = piece(index + 1, chars.size() - index - 1);
  const QFontMetricsF m(font());
  out.beforeWidth = m.horizontalAdvance(out.before);
  // Measured as a difference, so that kerning between the letter and the text before it counts: 48
  // with the letter less 30 without it gives 18.
  out.letterWidth = m.horizontalAdvance(out.before + out.letter) - out.beforeWidth;
  out.left = FocusTextLeft(width(), out.beforeWidth, out.letterWidth);
  return true;
}

QRectF TWordLabel::focusLetterRect() const {
  Parts p;
  if (!parts(p)) return {};
  return {p.left + p.beforeWidth, 0, p.letterWidth, static_cast<double>(height())};
}

void TWordLabel::paintEvent(QPaintEvent* event) {
  Parts p;
  if (!parts(p)) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetricsF m(font());
  const double textHeight = m.ascent() + m.descent();
  const double top = (height() - textHeight) / 2;
  const double baseline = top + m.ascent();
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setPen(ink);
  painter.drawText(QPointF(p.left, baseline), p.before);
  painter.drawText(QPointF(p.left + p.beforeWidth + p.letterWidth, baseline), p.after);
  painter.setPen(focusColor_);
  painter.drawText(QPointF(p.left + p.beforeWidth, baseline), p.letter);
  // The marks above and below the point, in the margins of the label.
  const double x = width() * kFocusPoint;
  const double gap = std::max(2.0, textHeight / 12);
  // With top 25 and text 50 high, gap is about 4.2 and reach is the smaller of 20.8 and 16.7. A
  // low label leaves little or even negative room, and below 2 the marks are left out.
  const double reach = std::min(top - gap, textHeight / 3);
  if (reach >= 2) {
    QPen pen(focusColor_);
    pen.setWidthF(std::max(1.0, textHeight / 24));
    painter.setPen(pen);
    painter.drawLine(QPointF(x, top - gap - reach), QPointF(x, top - gap));
    const double below = top + textHeight + gap;
    painter.drawLine(QPointF(x, below), QPointF(x, below + reach));
  }
}

// Widths 30, 40 and 50 with space 5 and width 80 go to x 0 and 35 on the first line; then 80 + 50
// exceeds 80, so the third starts the second line at 0.
std::vector<QRectF> FlowWords(const std::vector<double>& widths, double space, double lineHeight,
                              double width) {
  std::vector<QRectF> rects;
  rects.reserve(widths.size());
  double x = 0;
  double y = 0;
  for (const double w : widths) {
    // A word wider than a line stands alone on its own line.
    if (x > 0 && x + w > width) {
      x = 0;
      y += lineHeight;
    }
    rects.emplace_back(x, y, w, lineHeight);
    x += w + space;
  }
  return rects;
}

TContextView::TContextView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the view before a paint, so paintEvent() has to fill all of it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

void TContextView::setWords(const QStringList& words, int current) {
  words_ = words;
  current_ = current;
  laidOut_ = false;
  update();
}

void TContextView::setLook(const QString& family, int maxPointSize, const QColor& text,
                           const QColor& background, const QColor& mark) {
  family_ = family;
  maxPointSize_ = std::max(maxPointSize, 6);
  text_ = text;
  background_ = background;
  mark_ = mark;
  laidOut_ = false;
  update();
}

void TContextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  laidOut_ = false;
}

const std::vector<QRectF>& TContextView::wordRects() {
  layoutWords();
  return rects_;
}

const QFont& TContextView::wordFont() {
  layoutWords();
  return font_;
}

void TContextView::layoutWords() {
  if (laidOut_) return;
  laidOut_ = true;
  const double margin = 8;
  const double width = std::max(1.0, this->width() - 2 * margin);
  const double height = std::max(1.0, this->height() - 2 * margin);
  // The largest size up to the reading font's at which every word fits.
  for (int size = maxPointSize_;; --size) {
    font_ = QFont(family_, size);
    QFont bold = font_;
    bold.setBold(true);
    const QFontMetricsF m(font_);
    const QFontMetricsF mb(bold);
    std::vector<double> widths;
    widths.reserve(static_cast<std::size_t>(words_.size()));
    for (int i = 0; i < words_.size(); ++i) {
      // The current word is painted bold, so it is measured bold; with the plain width it could
      // run into the next word.
      widths.push_back((i == current_ ? mb : m).horizontalAdvance(words_[i]));
    }
    rects_ =
        FlowWords(widths, m.horizontalAdvance(QLatin1Char(' ')), m.lineSpacing() * 1.15, width);
    const double used = rects_.empty() ? 0 : rects_.back().bottom();
    // Size 6 is taken even when the words do not fit, which also ends the loop. The text then
    // starts at the margin and runs past the bottom.
    if (used <= height || size <= 6) {
      const double top = margin + std::max(0.0, (height - used) / 2);
      for (QRectF& r : rects_) r.translate(margin, top);
      return;
    }
  }
}

int TContextView::wordAt(const QPointF& at) {
  const std::vector<QRectF>& rects = wordRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Gaps and margins belong to no word. The test includes the edges, so on an edge shared by two
    // lines the earlier word wins.
    if (rects[i].contains(at)) return static_cast<int>(i);
  }
  return -1;
}

void TContextView::paintEvent(QPaintEvent*) {
  layoutWords();
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  QFont bold = font_;
  bold.setBold(true);
  const QFontMetricsF m(font_);
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const QRectF& r = rects_[i];
    const bool current = static_cast<int>(i) == current_;
    painter.setFont(current ? bold : font_);
    painter.setPen(current ? mark_ : text_);
    const double baseline = r.top() + (r.height() - (m.ascent() + m.descent())) / 2 + m.ascent();
    painter.drawText(QPointF(r.left(), baseline), words_[static_cast<int>(i)]);
    if (current) {
      QPen pen(mark_);
      pen.setWidthF(std::max(1.0, m.height() / 14));
      painter.setPen(pen);
      const double y = baseline + m.descent() / 2 + 1;
      painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
  }
}

void TContextView::mouseReleaseEvent(QMouseEvent* event) {
  const int i = wordAt(event->position());
  if (i >= 0 && wordClicked) wordClicked(i);
  // Accepted even when no word was hit, so that the click does not pass on to the parent widget.
  event->accept();
}

}  // namespace orv::gui
