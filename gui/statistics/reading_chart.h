#pragma once
// ReadingChart: the statistics window's chart of a range of days, drawn with
// QPainter: a bar per day of the minutes read (scale on the left), a line
// through the days' average speeds (scale on the right), a few dates below.
// A hint over a bar gives that day's figures. The arithmetic of the scales
// and of finding the bar under the pointer is kept in plain functions.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "stats/reading_log.h"

namespace orv::gui {

// The top of a scale of four equal steps, each 1, 2 or 5 times a power of
// ten, the least at or above value (so every step is a whole number); 4 for
// nothing to show.
std::int64_t ScaleTop(double value);
// The index of the bar under x, in a plot from left of width pixels holding
// count bars of equal width; -1 outside them.
int BarIndexAt(int x, int left, int width, int count);

class ReadingChart : public QWidget {
  Q_OBJECT
  // The hint over a bar: %1 the day, %2 minutes, %3 words, %4 the speed
  // with its unit. A language file sets it as DayHint.
  Q_PROPERTY(QString DayHint READ dayHint WRITE setDayHint)

 public:
  explicit ReadingChart(QWidget* parent = nullptr);
  static const QColor kBarColor;
  static const QColor kLineColor;

  // Every day of the range in order (empty ones as zeros); speedUnit as the
  // option SpeedUnit, unitText its suffix (" word/min").
  void setDays(std::vector<DayFigures> days, std::int32_t speedUnit, QString unitText);
  const std::vector<DayFigures>& days() const { return days_; }

  QString dayHint() const { return dayHint_; }
  void setDayHint(const QString& hint) { dayHint_ = hint; }
  // The hint of the bar under x (empty outside the bars), as shown.
  QString HintAt(int x) const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect plotRect() const;

  std::vector<DayFigures> days_;
  std::int32_t speedUnit_ = 0;
  QString unitText_;
  QString dayHint_;
};

}  // namespace orv::gui
