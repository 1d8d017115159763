#pragma once
// TStatisticsForm: the "Reading statistics" window over the reading log. For
// the last 7, 30 or 365 days: the chart of minutes and speed per day, the
// totals (time, words, books finished, the longest streak of days) and a
// table of the books read, sortable by each column; "Save as CSV ..." writes
// the figures shown. Made the first time it is opened (F7 or the options
// menu), it reads the log each time it is shown or the period changes, and
// follows the options window's colour, the speed unit and the language files.

#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "common/view_change.h"
#include "stats/reading_log.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class ReadingChart;

// The book table; its column captions are one value of a language file
// (Columns, the captions one per line).
class BookTable : public QTreeWidget {
  Q_OBJECT
  Q_PROPERTY(QString Columns READ columns WRITE setColumns)

 public:
  using QTreeWidget::QTreeWidget;
  QString columns() const;
  void setColumns(const QString& captions);
  // The figures' columns as wide as their texts, the book's the rest (at
  // least a dozen characters; the table scrolls sideways below that).
  void FitColumns();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// The time of a row or total as the window shows it, "H:MM".
QString HoursAndMinutes(std::int64_t seconds);

class TStatisticsForm : public QWidget, public ViewSubscriber {
  Q_OBJECT

 public:
  explicit TStatisticsForm(ReaderCore& core, QWidget* parent = nullptr);
  ~TStatisticsForm() override;

  // The days the period offers, in PeriodCombo's order.
  static constexpr int kPeriods[] = {7, 30, 365};

  // Reads the log for the chosen period and shows it.
  void Refresh();
  void PeriodComboChange();
  void SaveCsvButtonClick();

  void ViewChanged(unsigned what) override;

  const std::vector<DayFigures>& shownDays() const { return days_; }
  const std::vector<BookFigures>& shownBooks() const { return books_; }

  QComboBox* PeriodCombo = nullptr;
  QLabel* PeriodLabel = nullptr;
  QLabel* MinutesLegend = nullptr;
  QLabel* SpeedLegend = nullptr;
  QLabel* SpeedUnitLabel = nullptr;
  ReadingChart* DayChart = nullptr;
  QLabel* TotalTimeCaption = nullptr;
  QLabel* TotalTimeLabel = nullptr;
  QLabel* TotalWordsCaption = nullptr;
  QLabel* TotalWordsLabel = nullptr;
  QLabel* BooksFinishedCaption = nullptr;
  QLabel* BooksFinishedLabel = nullptr;
  QLabel* StreakCaption = nullptr;
  QLabel* StreakLabel = nullptr;
  BookTable* BooksTable = nullptr;
  QPushButton* SaveCsvButton = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showBooks();

  ReaderCore& core_;
  std::vector<DayFigures> logged_;  // the days with reading, as the log gives them
  std::vector<DayFigures> days_;    // every day of the period
  std::vector<BookFigures> books_;
  std::int32_t shownUnit_ = -1;
};

}  // namespace orv::gui
