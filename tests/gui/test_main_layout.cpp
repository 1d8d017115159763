// The chrome's layout arithmetic: where the title strip's buttons and the
// information panel's rows go for a width and a font, checked without a
// window.
#include <QTest>
#include <vector>

#include "shell/main_layout.h"

using namespace orv::gui;

namespace {

// What Qt measured for the default interface font (DejaVu Sans) at 96 dpi:
// text widths (the menu captions and Start/Pause bold), and the height a
// tool button asks for. At QT_SCALE_FACTOR=2 Qt measures in device-
// independent pixels and reports the same figures as at a scale of 1.
struct Font {
  const char* name;
  TitleStripMeasures strip;
  InfoPanelMeasures panel;
};

const Font kFonts[] = {
    {"9 pt", {25, 48, 53, 6, 34, 40, 6, 6, 7, 7, 54, 21}, {14, 55, 7}},
    {"10 pt", {27, 52, 57, 7, 37, 44, 7, 7, 8, 8, 58, 23}, {15, 60, 8}},
    {"11 pt", {31, 60, 66, 8, 43, 50, 8, 8, 9, 9, 67, 25}, {18, 69, 9}},
    {"9 pt at scale 2", {25, 48, 53, 6, 34, 40, 6, 6, 7, 7, 54, 21}, {14, 55, 7}},
    {"11 pt at scale 2", {31, 60, 66, 8, 43, 50, 8, 8, 9, 9, 67, 25}, {18, 69, 9}},
};

const int kWidths[] = {550, 645, 800, 1920};

struct Placed {
  const char* name;
  QRect rect;
  int text;  // the caption's width
};

std::vector<Placed> placed(const TitleStripRects& r, const TitleStripMeasures& m, bool clock) {
  std::vector<Placed> out = {
      {"File", r.file, m.file},
      {"File arrow", r.fileDown, m.arrow},
      {"Library", r.library, m.library},
      {"Library arrow", r.libraryDown, m.arrow},
      {"Options", r.options, m.options},
      {"Options arrow", r.optionsDown, m.arrow},
      {"Start", r.start, m.start},
      {"Pause", r.pause, m.pause},
      {"?", r.help, m.help},
      {"_", r.minimize, m.minimize},
      {"o", r.maximize, m.maximize},
      {"x", r.exit, m.exit},
  };
  if (clock) out.push_back({"clock", r.clock, m.clock});
  return out;
}

QByteArray where(const Font& font, int width, bool clock) {
  return QByteArray(font.name) + " at " + QByteArray::number(width) +
         (clock ? " with" : " without") + " the clock";
}

}  // namespace

class MainLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void titleStripNeverOverlapsOrClips();
  void startAndPauseKeepTheMiddleWhenThereIsRoom();
  void startAndPauseMoveBetweenTheGroups_data();
  void startAndPauseMoveBetweenTheGroups();
  void infoPanelRowsFitTheirCaptions();
  void infoPanelInTheUsualFont();
  void infoPanelGrowsWithTheFont();
  void infoPanelColumnsMakeRoomForALongValue();
};

void MainLayoutTest::titleStripNeverOverlapsOrClips() {
  for (const Font& font : kFonts) {
    for (int width : kWidths) {
      for (bool clock : {false, true}) {
        const QByteArray at = where(font, width, clock);
        const TitleStripRects r = LayoutTitleStrip(width, clock, font.strip);
        QVERIFY2(r.height >= font.strip.buttonHeight, at);
        const auto all = placed(r, font.strip, clock);
        for (std::size_t i = 0; i < all.size(); ++i) {
          const Placed& a = all[i];
          const QByteArray what = a.name + QByteArray(", ") + at;
          // Inside the strip, as high as it, and room for the caption with a
          // few pixels of the button's frame on either side.
          QVERIFY2(a.rect.left() >= 0 && a.rect.right() < width, what);
          QVERIFY2(a.rect.top() == 0 && a.rect.height() == r.height, what);
          QVERIFY2(a.rect.width() >= a.text + 6, what);
          for (std::size_t j = i + 1; j < all.size(); ++j) {
            QVERIFY2(!a.rect.intersects(all[j].rect), what + " and " + all[j].name);
          }
        }
        // The groups keep their order from left to right.
        for (std::size_t i = 1; i < all.size(); ++i) {
          if (all[i].name != QByteArrayView("clock")) {
            QVERIFY2(all[i].rect.left() > all[i - 1].rect.left(), all[i].name + (", " + at));
          }
        }
        QVERIFY2(!clock || r.clock.right() < r.help.left(), at);
        QVERIFY2(r.pause.right() < (clock ? r.clock.left() : r.help.left()), at);
      }
    }
  }
}

void MainLayoutTest::startAndPauseKeepTheMiddleWhenThereIsRoom() {
  // Start ends one pixel left of the middle, Pause begins one pixel right of
  // it, 80 wide each, whenever the groups leave that room.
  for (const Font& font : kFonts) {
    for (int width : {800, 1920}) {
      for (bool clock : {false, true}) {
        const TitleStripRects r = LayoutTitleStrip(width, clock, font.strip);
        const QByteArray at = where(font, width, clock);
        const int half = width / 2;
        QVERIFY2(r.start == QRect(half - 81, 0, 80, r.height), at);
        QVERIFY2(r.pause == QRect(half + 1, 0, 80, r.height), at);
      }
    }
  }
  // The usual font leaves the menu buttons where they always stood.
  const TitleStripRects r = LayoutTitleStrip(760, false, kFonts[0].strip);
  QCOMPARE(r.height, 23);
  QCOMPARE(r.file, QRect(2, 0, 45, 23));
  QCOMPARE(r.fileDown, QRect(47, 0, 14, 23));
  QCOMPARE(r.library, QRect(67, 0, 68, 23));
  QCOMPARE(r.optionsDown, QRect(228, 0, 14, 23));
  QCOMPARE(r.help, QRect(760 - 2 - 4 * 22, 0, 22, 23));
  QCOMPARE(r.exit, QRect(760 - 2 - 22, 0, 22, 23));
  QCOMPARE(r.clock, QRect(r.help.left() - 70, 0, 66, 23));
}

void MainLayoutTest::startAndPauseMoveBetweenTheGroups_data() {
  QTest::addColumn<int>("font");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("clock");
  QTest::addColumn<QRect>("optionsDown");
  QTest::addColumn<QRect>("start");
  QTest::addColumn<QRect>("pause");
  // Too narrow for the middle: right after the menus, still 80 wide.
  QTest::newRow("9 pt, 550") << 0 << 550 << false << QRect(228, 0, 14, 23) << QRect(242, 0, 80, 23)
                             << QRect(324, 0, 80, 23);
  QTest::newRow("9 pt, 645") << 0 << 645 << false << QRect(228, 0, 14, 23) << QRect(242, 0, 80, 23)
                             << QRect(324, 0, 80, 23);
  // The clock takes room: both narrower, filling the gap.
  QTest::newRow("9 pt, 550, clock") << 0 << 550 << true << QRect(228, 0, 14, 23)
                                    << QRect(242, 0, 73, 23) << QRect(317, 0, 73, 23);
  // Not even the captions fit beside the roomy menus: the menus close up.
  QTest::newRow("11 pt, 550, clock") << 2 << 550 << true << QRect(227, 0, 14, 25)
                                     << QRect(241, 0, 69, 25) << QRect(312, 0, 69, 25);
  QTest::newRow("11 pt, 550") << 2 << 550 << false << QRect(259, 0, 14, 25) << QRect(273, 0, 80, 25)
                              << QRect(355, 0, 80, 25);
}

void MainLayoutTest::startAndPauseMoveBetweenTheGroups() {
  QFETCH(int, font);
  QFETCH(int, width);
  QFETCH(bool, clock);
  QFETCH(QRect, optionsDown);
  QFETCH(QRect, start);
  QFETCH(QRect, pause);
  const TitleStripRects r = LayoutTitleStrip(width, clock, kFonts[font].strip);
  QCOMPARE(r.optionsDown, optionsDown);
  QCOMPARE(r.start, start);
  QCOMPARE(r.pause, pause);
}

void MainLayoutTest::infoPanelRowsFitTheirCaptions() {
  for (const Font& font : kFonts) {
    for (int width : kWidths) {
      const InfoPanelMeasures& m = font.panel;
      const InfoPanelRects r = LayoutInfoPanel(width, m);
      const QByteArray at = QByteArray(font.name) + " at " + QByteArray::number(width);
      QVERIFY2(r.strip.height() >= m.textHeight, at);
      QVERIFY2(r.lock.width() >= m.lockWidth + 6, at);
      QVERIFY2(!r.lock.intersects(r.file) && !r.file.intersects(r.hint), at);
      QVERIFY2(r.hint.right() < width, at);
      std::vector<QRect> cells;
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 3; ++i) {
          const QRect caption = r.captions[c][i];
          const QRect value = r.values[c][i];
          QVERIFY2(caption.width() > m.widestCaption, at);
          QVERIFY2(caption.height() >= m.textHeight && value.height() >= m.textHeight, at);
          QVERIFY2(value.width() > 100, at);  // "250 word/min" and more
          QVERIFY2(value.left() > caption.right() && value.right() < width, at);
          QVERIFY2(caption.top() > r.strip.bottom(), at);
          QVERIFY2(caption.bottom() < r.positionBar.top(), at);
          cells.push_back(caption);
          cells.push_back(value);
        }
      }
      for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
          QVERIFY2(!cells[i].intersects(cells[j]), at);
        }
      }
      QCOMPARE(r.positionBar.bottom() + 1, r.openHeight);
      QCOMPARE(r.collapsedHeight, r.strip.height() + 2);
    }
  }
}

void MainLayoutTest::infoPanelInTheUsualFont() {
  const InfoPanelRects r = LayoutInfoPanel(760, kFonts[0].panel);
  QCOMPARE(r.openHeight, 86);
  QCOMPARE(r.collapsedHeight, 24);
  QCOMPARE(r.strip, QRect(0, 0, 760, 22));
  QCOMPARE(r.lock, QRect(2, 1, 20, 20));
  QCOMPARE(r.file, QRect(28, 0, 304 - 28, 22));
  QCOMPARE(r.hint, QRect(308, 0, 760 - 304 - 8, 22));
  QCOMPARE(r.captions[0][0], QRect(8, 23, 62, 15));
  QCOMPARE(r.values[0][0], QRect(70, 23, 380 - 62 - 12, 15));
  QCOMPARE(r.captions[1][2], QRect(388, 53, 62, 15));
  QCOMPARE(r.values[1][2], QRect(450, 53, 306, 15));
  QCOMPARE(r.positionBar, QRect(0, 69, 760, 17));
}

void MainLayoutTest::infoPanelGrowsWithTheFont() {
  // "Progress:" is 69 pixels at 11 points: the column follows it, and the
  // rows take the taller line.
  const InfoPanelRects r = LayoutInfoPanel(550, kFonts[2].panel);
  QCOMPARE(r.captions[0][1], QRect(8, 23 + 19, 76, 19));
  QCOMPARE(r.values[0][1], QRect(84, 42, 275 - 76 - 12, 19));
  QCOMPARE(r.captions[1][0], QRect(283, 23, 76, 19));
  QCOMPARE(r.positionBar, QRect(0, 23 + 3 * 19 + 1, 550, 17));
  QCOMPARE(r.openHeight, 98);
  // A wider caption (a translation's) widens the column alone.
  InfoPanelMeasures wide = kFonts[2].panel;
  wide.widestCaption = 120;
  const InfoPanelRects w = LayoutInfoPanel(550, wide);
  QCOMPARE(w.captions[0][0].width(), 127);
  QCOMPARE(w.values[0][0].left(), 135);
  QCOMPARE(w.openHeight, 98);
}

void MainLayoutTest::infoPanelColumnsMakeRoomForALongValue() {
  // At 550 pixels and 11 points a column's value has 187 pixels: a longer
  // one ("1326 байт прочитано", a long table name) takes room from the other
  // column while that one's values still fit, never more.
  struct Case {
    int left, right;            // the widest value of each column
    int leftValue, rightValue;  // at least this much room for each
  } const cases[] = {
      {0, 0, 187, 187},      // unknown: halves
      {120, 100, 187, 187},  // both fit: halves
      {230, 100, 230, 100},  // the left one takes room
      {100, 260, 100, 260},  // the right one takes room
      {300, 300, 150, 150},  // neither fits: each a share
  };
  for (const Case& c : cases) {
    InfoPanelMeasures m = kFonts[2].panel;
    m.widestValue = {c.left, c.right};
    const InfoPanelRects r = LayoutInfoPanel(550, m);
    const QByteArray at = QByteArray::number(c.left) + "/" + QByteArray::number(c.right);
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(r.values[0][i].width() >= c.leftValue, at);
      QVERIFY2(r.values[1][i].width() >= c.rightValue, at);
      QVERIFY2(r.values[0][i].right() < r.captions[1][i].left(), at);
      QVERIFY2(r.values[1][i].right() < 550, at);
      QCOMPARE(r.captions[1][i].width(), r.captions[0][i].width());
    }
  }
}

QTEST_APPLESS_MAIN(MainLayoutTest)
#include "test_main_layout.moc"
