// The reading statistics window over the log the main window's reading
// writes: the days and books it shows, its sorting, its hints, the CSV it
// saves, and the arithmetic of its chart.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <ctime>

#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "options/options_form.h"
#include "settings/option_keys.h"
#include "statistics/reading_chart.h"
#include "statistics/statistics_form.h"
#include "stats/reading_figures.h"

namespace orv::gui {
namespace {

using namespace Qt::StringLiterals;
using test::FormFixture;
using test::named;

std::int64_t localNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

class StatisticsFormTest : public QObject {
  Q_OBJECT

  // Reads in the main window: a start, `seconds` ticks of the statistics
  // timer and `words` words, then the pause.
  static void read(FormFixture& f, int seconds, int words) {
    f.form->StartButtonClick();
    f.runUntilIdle(words);
    for (int i = 0; i < seconds; ++i) f.form->StatisticTimerTimer();
    f.form->PauseButtonClick();
  }

 private slots:
  void chartArithmetic() {
    const struct {
      double value;
      std::int64_t top;
    } scales[] = {{0, 4},   {3.5, 4},   {4.01, 8},  {9, 20},
                  {21, 40}, {150, 200}, {201, 400}, {2000, 2000}};
    for (const auto& s : scales) QCOMPARE(ScaleTop(s.value), s.top);
    QCOMPARE(BarIndexAt(9, 10, 70, 7), -1);
    QCOMPARE(BarIndexAt(10, 10, 70, 7), 0);
    QCOMPARE(BarIndexAt(29, 10, 70, 7), 1);
    QCOMPARE(BarIndexAt(79, 10, 70, 7), 6);
    QCOMPARE(BarIndexAt(80, 10, 70, 7), -1);
    QCOMPARE(BarIndexAt(50, 10, 70, 0), -1);
    QCOMPARE(HoursAndMinutes(0), u"0:00"_s);
    QCOMPARE(HoursAndMinutes(3 * 3600 + 7 * 60 + 59), u"3:07"_s);
  }

  void daysAndBooksReadOnSeveralDays() {
    FormFixture f;
    std::int64_t now = localNoon(2027, 3, 10);
    f.form->core().logClock = [&now] { return now; };
    f.form->StartUp();
    // A long text and a short one; each word's wait is counted, not timed.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "word ";
    const std::string big = f.writeFile(u"big.txt"_s, QByteArray::fromStdString(many));
    const std::string small = f.writeFile(u"small.txt"_s, "one two three four five six ");

    now = localNoon(2027, 3, 3);  // outside the last 7 days
    f.form->OpenTextFile(big);
    read(f, 600, 50);
    now = localNoon(2027, 3, 8);
    read(f, 120, 1000);
    now = localNoon(2027, 3, 9);
    f.form->OpenTextFile(small);
    read(f, 60, 3);
    read(f, 1, 1);  // under 2 s: not logged
    now = localNoon(2027, 3, 10);

    // F7 opens it, made then, on the last 30 days.
    QVERIFY(!f.form->statisticsForm(false));
    f.form->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
    TStatisticsForm* w = f.form->statisticsForm(false);
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(named<QLabel>(w, u"TotalTimeLabel"_s)->text(), u"0:13"_s);

    named<QComboBox>(w, u"PeriodCombo"_s)->setCurrentIndex(0);  // the last 7 days
    const std::vector<DayFigures>& days = w->DayChart->days();
    QCOMPARE(days.size(), std::size_t(7));
    QCOMPARE(QString::fromStdString(days.front().day), u"2027-03-04"_s);
    QCOMPARE(days[0].seconds, 0);
    QCOMPARE(days[4].seconds, 120);
    QCOMPARE(days[5].seconds, 60);
    QCOMPARE(days[5].sessions, 1);
    QCOMPARE(days[6].seconds, 0);
    QCOMPARE(named<QLabel>(w, u"TotalTimeLabel"_s)->text(), u"0:03"_s);
    QCOMPARE(named<QLabel>(w, u"StreakLabel"_s)->text(), u"2"_s);

    // The hint over a bar tells that day's figures.
    w->resize(800, 600);
    QString hint;
    for (int x = 0; x < w->DayChart->width() && !hint.contains(u"2027-03-08"_s); ++x) {
      hint = w->DayChart->HintAt(x);
    }
    QVERIFY2(hint.startsWith(u"2027-03-08: 2 min"_s), qPrintable(hint));

    // The books, sortable by their figures as numbers.
    QTreeWidget* table = named<QTreeWidget>(w, u"BooksTable"_s);
    QCOMPARE(table->topLevelItemCount(), 2);
    table->sortByColumn(2, Qt::AscendingOrder);  // words
    QCOMPARE(table->topLevelItem(0)->text(0), u"small.txt"_s);
    const qlonglong fewer = table->topLevelItem(0)->data(2, Qt::UserRole).toLongLong();
    const qlonglong more = table->topLevelItem(1)->data(2, Qt::UserRole).toLongLong();
    QVERIFY(fewer < 10 && more > 900);
    table->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(table->topLevelItem(0)->text(0), u"big.txt"_s);
    table->sortByColumn(1, Qt::AscendingOrder);  // time
    QCOMPARE(table->topLevelItem(0)->text(1), u"0:01"_s);

    // The speed follows the unit; the panel's changes of every second do
    // not read the log again (a session logged meanwhile shows on the next F7).
    now = localNoon(2027, 3, 10);
    f.form->OpenTextFile(big);
    read(f, 30, 3);
    f.form->UpdateTimerTimer();
    QCOMPARE(w->DayChart->days()[6].seconds, 0);
    f.form->core().ApplyOption(OptionKey::SpeedUnit, 1);
    QCOMPARE(named<QLabel>(w, u"SpeedUnitLabel"_s)->text(), u"char/sec"_s);
    QCOMPARE(w->DayChart->days()[6].seconds, 30);

    // It takes the options window's colour as that changes.
    f.form->core().ApplyOption(OptionKey::OptionsWindowColor, 0x00336699);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));

    // "Save as CSV ..." writes the figures shown.
    const QString csvPath = f.dir.filePath(u"out.csv"_s);
    f.dialogs.saveFiles.push_back(csvPath.toStdString());
    named<QPushButton>(w, u"SaveCsvButton"_s)->click();
    QFile saved(csvPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(),
             StatisticsCsv(f.form->core().readingLog()->Days("2027-03-04", "2027-03-10"),
                           f.form->core().readingLog()->Books("2027-03-04", "2027-03-10")));
  }

  void serviceCheckTurnsTheLogOff() {
    FormFixture f;
    f.form->StartUp();
    auto* check = named<QCheckBox>(f.form->optionsForm(), u"ReadingLogCheck"_s);
    QVERIFY(check->isChecked());
    check->click();
    QVERIFY(!f.form->core().settings.ReadingLog);
    const std::string text = f.writeFile(u"t.txt"_s, "one two three four five six seven ");
    f.form->OpenTextFile(text);
    read(f, 5, 3);
    QVERIFY(!QFile::exists(f.dir.filePath(u"statistics.sqlite3"_s)));
    // The window opens on an empty log and makes none.
    f.form->StatisticsMenuItemClick();
    QCOMPARE(f.form->statisticsForm()->shownBooks().size(), std::size_t(0));
    QVERIFY(!QFile::exists(f.dir.filePath(u"statistics.sqlite3"_s)));
  }
};

}  // namespace
}  // namespace orv::gui

QTEST_MAIN(orv::gui::StatisticsFormTest)
#include "test_statistics_form.moc"
