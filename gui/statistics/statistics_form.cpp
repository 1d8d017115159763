/*
 * Shows the reading log's figures for a chosen period as a chart, totals and a sortable table of
 * books, and saves them as CSV. Showing the window, choosing another period or changing the speed
 * unit while it is visible leads to Refresh, which reads the log once and keeps the results in
 * members. The chart, the totals, the table and the CSV file all draw on those members, so they
 * agree until the next Refresh. Closing only hides the window, which stays subscribed to the
 * core's view changes until it is destroyed.
 */
#include "statistics/statistics_form.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <ctime>

#include "app/reader_core.h"
#include "common/file_replace.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "statistics/reading_chart.h"
#include "stats/reading_figures.h"
#include "widgets/flat_controls.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// The order must match the header captions set in the constructor. The loops over the figure
// columns start at kTime, so kBook has to stay first; kColumns is the number of columns.
enum Column { kBook, kTime, kWords, kSpeed, kPercent, kLastRead, kColumns };

// Filled by showBooks for each cell: the title as text in kBook, a whole number in the other
// columns.
constexpr int kSortRole = Qt::UserRole;

// A row sorts by the value its column keeps for sorting, not by its text.
class BookItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Shown texts would sort wrongly, with "10:00" before "9:00", so the seconds behind them are
  // compared instead. Titles follow the locale's alphabet.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(c, kSortRole);
    const QVariant b = other.data(c, kSortRole);
    if (c == kBook) return a.toString().localeAwareCompare(b.toString()) < 0;
    return a.toLongLong() < b.toLongLong();
  }
};

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  // Keeps Qt from reading markup into a text, including one set later by a translation.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* value(QWidget* parent, const char* name) {
  QLabel* l = label(parent, name, u"0"_s);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

QString BookTable::columns() const {
  QStringList captions;
  for (int i = 0; i < columnCount(); ++i) captions << headerItem()->text(i);
  return captions.join(u'\n');
}

// Takes one caption a line, in column order. Too few lines leave the remaining captions as they
// were, and surplus lines are ignored.
void BookTable::setColumns(const QString& captions) {
  QString text = captions;
  text.replace(u"\r\n"_s, u"\n"_s);
  const QStringList parts = text.split(u'\n');
  for (int i = 0; i < columnCount() && i < parts.size(); ++i) headerItem()->setText(i, parts[i]);
}

// The figure columns take the width of their contents and the book column gets the rest: with 600
// pixels visible and 350 used, it gets 250. It never falls below twelve digits' width. Needed
// after a resize and after new rows alike, since either changes the sum.
void BookTable::FitColumns() {
  int figures = 0;
  for (int c = kTime; c < columnCount(); ++c) {
    resizeColumnToContents(c);
    figures += columnWidth(c);
  }
  const int least = fontMetrics().horizontalAdvance(u"0"_s) * 12;
  setColumnWidth(kBook, std::max(least, viewport()->width() - figures));
}

void BookTable::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  FitColumns();
}

// Seconds beyond the last full minute are dropped: 3725 is 62 minutes and gives "1:02".
QString HoursAndMinutes(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  return QString::number(minutes / 60) + u':' +
         QString::number(minutes % 60).rightJustified(2, u'0');
}

TStatisticsForm::TStatisticsForm(ReaderCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), core_(core) {
  setObjectName(u"StatisticsForm"_s);
  setWindowTitle(u"Reading statistics"_s);
  setAutoFillBackground(true);
  // The program ends with its main window, whether this one is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);

  auto* top = new QVBoxLayout(this);
  auto* period = new QHBoxLayout;
  PeriodLabel = label(this, "PeriodLabel", u"Period:"_s);
  PeriodCombo = new QComboBox(this);
  PeriodCombo->setObjectName(u"PeriodCombo"_s);
  PeriodCombo->addItems({u"Last 7 days"_s, u"Last 30 days"_s, u"Last 365 days"_s});
  // Chosen before the signal is connected below; otherwise Refresh would run while the chart,
  // labels and table do not exist yet.
  PeriodCombo->setCurrentIndex(1);
  PeriodLabel->setBuddy(PeriodCombo);
  PeriodCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  period->addWidget(PeriodLabel);
  period->addWidget(PeriodCombo);
  period->addStretch();
  top->addLayout(period);
  // The legend, each part in the colour it explains.
  auto* legend = new QHBoxLayout;
  MinutesLegend = label(this, "MinutesLegend", u"Bars: minutes read a day"_s);
  SpeedLegend = label(this, "SpeedLegend", u"Line: average speed,"_s);
  SpeedUnitLabel = label(this, "SpeedUnitLabel", QString());
  SetTextColor(MinutesLegend, ReadingChart::kBarColor);
  SetTextColor(SpeedLegend, ReadingChart::kLineColor);
  SetTextColor(SpeedUnitLabel, ReadingChart::kLineColor);
  legend->addWidget(MinutesLegend);
  legend->addSpacing(fontMetrics().height());
  legend->addWidget(SpeedLegend);
  legend->addWidget(SpeedUnitLabel);
  legend->addStretch();
  top->addLayout(legend);

  DayChart = new ReadingChart(this);
  DayChart->setObjectName(u"DayChart"_s);
  top->addWidget(DayChart, 3);

  auto* totals = new QGridLayout;
  TotalTimeCaption = label(this, "TotalTimeCaption", u"Time read (h:min):"_s);
  TotalTimeLabel = value(this, "TotalTimeLabel");
  TotalWordsCaption = label(this, "TotalWordsCaption", u"Words:"_s);
  TotalWordsLabel = value(this, "TotalWordsLabel");
  BooksFinishedCaption = label(this, "BooksFinishedCaption", u"Books finished:"_s);
  BooksFinishedLabel = value(this, "BooksFinishedLabel");
  StreakCaption = label(this, "StreakCaption", u"Longest streak (days):"_s);
  StreakLabel = value(this, "StreakLabel");
  totals->addWidget(TotalTimeCaption, 0, 0);
  totals->addWidget(TotalTimeLabel, 0, 1);
  totals->addWidget(TotalWordsCaption, 0, 2);
  totals->addWidget(TotalWordsLabel, 0, 3);
  totals->addWidget(BooksFinishedCaption, 1, 0);
  totals->addWidget(BooksFinishedLabel, 1, 1);
  totals->addWidget(StreakCaption, 1, 2);
  totals->addWidget(StreakLabel, 1, 3);
  totals->setColumnStretch(1, 1);
  totals->setColumnStretch(3, 1);
  top->addLayout(totals);

  BooksTable = new BookTable(this);
  BooksTable->setObjectName(u"BooksTable"_s);
  BooksTable->setColumnCount(kColumns);
  BooksTable->setHeaderLabels(
      {u"Book"_s, u"Time"_s, u"Words"_s, u"Speed"_s, u"%"_s, u"Last read"_s});
  BooksTable->setRootIsDecorated(false);
  BooksTable->setUniformRowHeights(true);
  BooksTable->setSortingEnabled(true);
  BooksTable->sortByColumn(kLastRead, Qt::DescendingOrder);
  // The spare width belongs to the book column, which FitColumns sizes; a stretched last column
  // would compete for it.
  BooksTable->header()->setStretchLastSection(false);
  top->addWidget(BooksTable, 2);

  auto* buttons = new QHBoxLayout;
  SaveCsvButton = new QPushButton(u"Save as CSV ..."_s, this);
  SaveCsvButton->setObjectName(u"SaveCsvButton"_s);
  CloseButton = new QPushButton(u"Close"_s, this);
  CloseButton->setObjectName(u"CloseButton"_s);
  buttons->addWidget(SaveCsvButton);
  buttons->addStretch();
  buttons->addWidget(CloseButton);
  top->addLayout(buttons);

  connect(PeriodCombo, &QComboBox::currentIndexChanged, this, &TStatisticsForm::PeriodComboChange);
  connect(SaveCsvButton, &QPushButton::clicked, this, &TStatisticsForm::SaveCsvButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);

  // The layout sets the least size; the window opens larger where the
  // screen has room, never beyond it.
  const QFontMetrics m = fontMetrics();
  QSize size(m.horizontalAdvance(u"0"_s) * 90, m.height() * 36);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
  resize(size.expandedTo(minimumSizeHint()));
  // Subscribed last, when every control that ViewChanged and Refresh touch has been made.
  core_.views().Subscribe(this, kViewColors | kViewInfo | kViewOptionControls);
  // Sets the first background colour by hand. The figures wait for showEvent.
  ViewChanged(kViewColors);
}

TStatisticsForm::~TStatisticsForm() {
  // The core holds a plain pointer to this window, so it has to be withdrawn before the window is
  // gone.
  core_.views().Unsubscribe(this);
}

void TStatisticsForm::ViewChanged(unsigned what) {
  if (what & kViewColors) {
    QPalette p = palette();
    p.setColor(QPalette::Window, StoredToColor(core_.settings.OptionsWindowColor));
    setPalette(p);
  }
  // The information panel changes every second: only a new speed unit is
  // drawn again (the figures are read from the log when asked for).
  if ((what & (kViewInfo | kViewOptionControls)) && isVisible() &&
      core_.settings.SpeedUnit != shownUnit_) {
    // A hidden window needs nothing here, as showEvent refreshes it anyway. Refresh stores the
    // unit in shownUnit_, so the next change with the same unit passes by.
    Refresh();
  }
}

void TStatisticsForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void TStatisticsForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TStatisticsForm::PeriodComboChange() {
  Refresh();
}

void TStatisticsForm::Refresh() {
  // A combo box without a selection reports -1, which becomes 0 here to stay a valid index into
  // kPeriods.
  const int index = std::clamp(PeriodCombo->currentIndex(), 0, 2);
  const std::int64_t now =
      core_.logClock ? core_.logClock() : static_cast<std::int64_t>(std::time(nullptr));
  const DayRange range = LastDays(LocalDay(now), kPeriods[index]);
  logged_.clear();
  books_.clear();
  // Without a log both lists stay empty, and the window shows zeros instead of the previous
  // period's figures.
  if (ReadingLog* log = core_.readingLog()) {
    logged_ = log->Days(range.first, range.last);
    books_ = log->Books(range.first, range.last);
  }
  // The chart needs a slot for every day of the range, while the totals and the CSV file use
  // logged_ as the log returned it.
  days_ = FillDays(range, logged_);
  const std::int32_t unit = core_.settings.SpeedUnit;
  shownUnit_ = unit;
  // Unit 1 means characters a second, any other value words a minute. The text is trimmed for the
  // label, and the chart gets it with one space in front to follow the number.
  const QString unitText =
      UiText(core_.messages.Text(unit == 1 ? Msg::CharSec : Msg::WordMin)).trimmed();
  SpeedUnitLabel->setText(unitText);
  DayChart->setDays(days_, unit, u" "_s + unitText);

  const RangeTotals t = TotalsOf(logged_, books_);
  const QLocale locale;
  TotalTimeLabel->setText(HoursAndMinutes(t.seconds));
  TotalWordsLabel->setText(locale.toString(t.words));
  BooksFinishedLabel->setText(locale.toString(t.booksFinished));
  StreakLabel->setText(locale.toString(t.longestStreak));
  showBooks();
}

void TStatisticsForm::showBooks() {
  const std::int32_t unit = core_.settings.SpeedUnit;
  const QLocale locale;
  // With sorting on, rows would be placed as they arrive. Switching it on again below sorts once
  // by the header's current column, so the order the user picked survives a Refresh.
  BooksTable->setSortingEnabled(false);
  BooksTable->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(books_.size()));
  for (const BookFigures& b : books_) {
    auto* row = new BookItem;
    const QString path = PathText(b.path);
    // A book without a title goes by the last part of its path: "/books/a.txt" shows as "a.txt".
    const QString title = b.title.empty() ? path.section(u'/', -1) : UiText(b.title);
    const std::int64_t speed = AverageSpeed(b.words, b.chars, b.seconds, unit);
    row->setText(kBook, title);
    row->setToolTip(kBook, path);
    row->setData(kBook, kSortRole, title);
    row->setText(kTime, HoursAndMinutes(b.seconds));
    row->setData(kTime, kSortRole, static_cast<qlonglong>(b.seconds));
    row->setText(kWords, locale.toString(b.words));
    row->setData(kWords, kSortRole, static_cast<qlonglong>(b.words));
    row->setText(kSpeed, locale.toString(speed));
    row->setData(kSpeed, kSortRole, static_cast<qlonglong>(speed));
    // The tick is only in the text; a finished book sorts by its percentage like the others.
    row->setText(kPercent, QString::number(b.percent) + (b.finished ? u" \u2713"_s : QString()));
    row->setData(kPercent, kSortRole, static_cast<qlonglong>(b.percent));
    row->setText(kLastRead, QString::fromStdString(LocalDay(b.lastRead)));
    // The cell shows only the day, but the full time is kept for sorting, so books read on the
    // same day still come in order.
    row->setData(kLastRead, kSortRole, static_cast<qlonglong>(b.lastRead));
    for (int c = kTime; c < kColumns; ++c) row->setTextAlignment(c, Qt::AlignRight);
    rows << row;
  }
  // The table owns the rows from here on, and its clear() deletes them at the next Refresh.
  BooksTable->addTopLevelItems(rows);
  BooksTable->setSortingEnabled(true);
  BooksTable->FitColumns();
}

// Writes what the last Refresh read, so the file covers the period on screen without asking the
// log again. A cancelled dialog ends it quietly; a failed write is reported with its path and
// reason.
void TStatisticsForm::SaveCsvButtonClick() {
  const auto path = core_.dialogs().ChooseSaveFile("Save as CSV", "CSV files|*.csv|All files|*");
  if (!path) return;
  const ReplaceResult r =
      ReplaceFileAtomically(core_.files(), *path, StatisticsCsv(logged_, books_));
  if (!r) {
    core_.dialogs().ShowMessage(core_.messages.Text(Msg::OVError),
                                "Cannot save " + *path + " (" + r.reason + ")");
  }
}

}  // namespace orv::gui
