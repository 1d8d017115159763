/*
 * Draws the days handed to setDays as bars of minutes and a line of average speeds. Painting and
 * the hint both start from plotRect, and the bar under the pointer is found with BarIndexAt in
 * that same rectangle, so a hint belongs to the bar drawn there. The two scales are rounded up
 * separately by ScaleTop and share one set of grid lines. Nothing is cached between paints:
 * maxima, scales and positions are worked out again from the stored days each time.
 */
#include "statistics/reading_chart.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/text_adapter.h"
#include "stats/reading_figures.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

double minutesOf(const DayFigures& d) {
  return static_cast<double>(d.seconds) / 60.0;
}

}  // namespace

const QColor ReadingChart::kBarColor(0x3A, 0x5F, 0xA8);
const QColor ReadingChart::kLineColor(0xC0, 0x45, 0x18);

// Tries 4, 8, 20, 40, 80, 200 and so on until one reaches value: 45 gives 80, 130 gives 200, and 0
// gives 4. The result is a multiple of 4 and at least 4, which paintEvent needs for its labels and
// its divisions.
std::int64_t ScaleTop(double value) {
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t step : {1, 2, 5}) {
      if (static_cast<double>(4 * step * power) >= value) return 4 * step * power;
    }
  }
}

int BarIndexAt(int x, int left, int width, int count) {
  if (count <= 0 || width <= 0 || x < left || x >= left + width) return -1;
  // Multiplied before dividing, in 64 bits, so that the rounding follows the bars' edges without
  // overflow. With 7 bars in 100 pixels, offset 14 gives 98 / 100 = 0 and offset 15 gives 105 /
  // 100 = 1.
  const int index = static_cast<int>(static_cast<std::int64_t>(x - left) * count / width);
  return std::min(index, count - 1);
}

ReadingChart::ReadingChart(QWidget* parent)
    : QWidget(parent), dayHint_(u"%1: %2 min, %3 words, %4"_s) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ReadingChart::setDays(std::vector<DayFigures> days, std::int32_t speedUnit, QString unitText) {
  days_ = std::move(days);
  speedUnit_ = speedUnit;
  unitText_ = std::move(unitText);
  update();
}

QSize ReadingChart::minimumSizeHint() const {
  const QFontMetrics m = fontMetrics();
  return {m.horizontalAdvance(u"0000-00-00"_s) * 4, m.height() * 9};
}

// Leaves one text line above the plot, two below for the dates, and equal margins at the sides for
// the scale figures.
QRect ReadingChart::plotRect() const {
  const QFontMetrics m = fontMetrics();
  const int side = m.horizontalAdvance(u"00000"_s) + m.height() / 2;
  return QRect(side, m.height(), width() - 2 * side, height() - 3 * m.height()).normalized();
}

QString ReadingChart::HintAt(int x) const {
  const QRect plot = plotRect();
  const int i = BarIndexAt(x, plot.left(), plot.width(), static_cast<int>(days_.size()));
  if (i < 0) return {};
  const DayFigures& d = days_[static_cast<std::size_t>(i)];
  const QLocale locale;
  // All four texts go into one arg call, so a percent sign inside one of them is not taken for a
  // place marker. Minutes are cut to whole ones: 119 seconds show as 1.
  return dayHint_.arg(
      QString::fromStdString(d.day), locale.toString(d.seconds / 60), locale.toString(d.words),
      locale.toString(AverageSpeed(d.words, d.chars, d.seconds, speedUnit_)) + unitText_);
}

bool ReadingChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Only x counts, so the hint also appears above a short bar or over an empty day.
    const QString hint = HintAt(help->pos().x());
    if (hint.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), hint, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void ReadingChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect plot = plotRect();
  const QFontMetrics m = fontMetrics();
  const QColor text = palette().color(QPalette::WindowText);
  p.fillRect(plot, palette().color(QPalette::Base));

  double maxMinutes = 0;
  std::int64_t maxSpeed = 0;
  for (const DayFigures& d : days_) {
    maxMinutes = std::max(maxMinutes, minutesOf(d));
    maxSpeed = std::max(maxSpeed, AverageSpeed(d.words, d.chars, d.seconds, speedUnit_));
  }
  // Neither top can be 0, even when no day has any reading, so the heights below may be divided by
  // them.
  const std::int64_t minutesTop = ScaleTop(maxMinutes);
  const std::int64_t speedTop = ScaleTop(static_cast<double>(maxSpeed));

  // The grid: four steps of each scale, minutes on the left, speed on the right.
  const QLocale locale;
  QColor grid = text;
  grid.setAlpha(40);
  for (int step = 0; step <= 4; ++step) {
    // The tops are multiples of 4, so the labels are exact: a top of 80 gives 0, 20, 40, 60 and
    // 80.
    const int y = plot.bottom() - plot.height() * step / 4;
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    const QRect row(0, y - m.height() / 2, plot.left() - m.height() / 4, m.height());
    p.setPen(kBarColor.darker(120));
    p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, locale.toString(minutesTop * step / 4));
    p.setPen(kLineColor);
    p.drawText(QRect(plot.right() + m.height() / 4, row.top(), width(), m.height()),
               Qt::AlignLeft | Qt::AlignVCenter, locale.toString(speedTop * step / 4));
  }

  const int count = static_cast<int>(days_.size());
  // Without days the empty grid stays, and the division by count below is not reached.
  if (count == 0) return;
  const double slot = static_cast<double>(plot.width()) / count;
  // A fifth of the slot separates the bars: a slot of 20 pixels holds a bar of 16. Slots of 4
  // pixels or less get no gap.
  const double gap = slot > 4 ? slot / 5 : 0;
  for (int i = 0; i < count; ++i) {
    const double h = minutesOf(days_[static_cast<std::size_t>(i)]) * plot.height() /
                     static_cast<double>(minutesTop);
    if (h <= 0) continue;
    // QRect::bottom() is the last row inside the plot, so 1 is added to stand the bar on the
    // plot's lower edge.
    p.fillRect(QRectF(plot.left() + i * slot + gap / 2, plot.bottom() + 1 - h,
                      std::max(1.0, slot - gap), h),
               kBarColor);
  }

  // The speed line joins the days with reading; a day without breaks it.
  // Thinner where the days are narrow, with a dot per day only where it fits.
  QPen line(kLineColor, std::clamp(slot / 2, 1.0, std::max(2.0, m.height() / 8.0)));
  const bool dots = slot >= 4 * line.widthF();
  p.setPen(line);
  QPainterPath path;
  bool drawing = false;
  for (int i = 0; i < count; ++i) {
    const DayFigures& d = days_[static_cast<std::size_t>(i)];
    if (d.seconds <= 0) {
      drawing = false;
      continue;
    }
    const double speed = static_cast<double>(AverageSpeed(d.words, d.chars, d.seconds, speedUnit_));
    const QPointF point(plot.left() + (i + 0.5) * slot,
                        plot.bottom() - speed * plot.height() / static_cast<double>(speedTop));
    if (drawing) {
      path.lineTo(point);
    } else {
      path.moveTo(point);
      drawing = true;
    }
    // A day with none beside it has no line to show it: it keeps its dot.
    const bool alone = (i == 0 || days_[static_cast<std::size_t>(i - 1)].seconds <= 0) &&
                       (i + 1 == count || days_[static_cast<std::size_t>(i + 1)].seconds <= 0);
    if (dots || alone) p.drawEllipse(point, line.widthF(), line.widthF());
  }
  // With a brush set, drawPath would also fill the area that the line encloses.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);

  // As many dates below as fit, the last day always among them.
  p.setPen(text);
  const int labelWidth = m.horizontalAdvance(u"0000-00-00"_s) + m.height();
  // The step is rounded up so that neighbouring dates do not overlap: labels of 90 pixels over
  // slots of 20 give every fifth day.
  const int every = std::max(1, static_cast<int>(std::ceil(labelWidth / slot)));
  for (int i = count - 1; i >= 0; i -= every) {
    const int centre = plot.left() + static_cast<int>((i + 0.5) * slot);
    const QString day = QString::fromStdString(days_[static_cast<std::size_t>(i)].day);
    const int w = m.horizontalAdvance(day);
    // Dates near the edges are shifted inwards to stay inside the widget.
    const int left = std::clamp(centre - w / 2, 0, width() - w);
    p.drawText(QRect(left, plot.bottom() + m.height() / 3, w, m.height()), Qt::AlignCenter, day);
  }
}

}  // namespace orv::gui
