// The band arithmetic of the gradient panels and what the panels paint.
#include <QImage>
#include <QTest>

#include "widgets/gradient_bands.h"
#include "widgets/shader.h"
#include "widgets/wader.h"

using namespace orv::gui;

class GradientPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void shaderBandsOverlapAndRound();
  void singleStepAndPlainPanels();
  void waderRunsOutAndBack();
  void waderMiddleTallerThanPanel();
  void shaderPaintsItsBands();
};

void GradientPanelsTest::shaderBandsOverlapAndRound() {
  // Black to white in 4 bands over 100 rows.
  const auto bands = ShaderBands(0x000000, 0xFFFFFF, 4, 100);
  QCOMPARE(bands.size(), 4u);
  const int tops[] = {-2, 23, 48, 73};
  const int bottoms[] = {26, 51, 76, 101};
  const std::uint32_t greys[] = {0, 64, 128, 191};  // 127.5 rounds to even
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(bands[i].top, tops[i]);
    QCOMPARE(bands[i].bottom, bottoms[i]);
    QCOMPARE(bands[i].rgb, greys[i] * 0x010101u);
  }
}

void GradientPanelsTest::singleStepAndPlainPanels() {
  // Steps 0 counts as 1: the whole panel in FromColor (0x00BBGGRR: red 0x11).
  for (std::uint16_t steps : {std::uint16_t{0}, std::uint16_t{1}}) {
    const auto bands = ShaderBands(0x332211, 0x000000, steps, 40);
    QCOMPARE(bands.size(), 1u);
    QCOMPARE(bands[0].rgb, 0x112233u);
    QVERIFY(bands[0].top <= 0 && bands[0].bottom >= 40);
  }
  for (const auto& band : ShaderBands(0x123456, 0x123456, 21, 23)) {
    QCOMPARE(band.rgb, 0x563412u);
  }
  // A system-colour code paints as its low three bytes.
  QCOMPARE(ShaderBands(std::int32_t(0x80000005), 0, 1, 10)[0].rgb, 0x050000u);
}

void GradientPanelsTest::waderRunsOutAndBack() {
  const auto bands = WaderBands(0x000000, 0xC8C8C8, 4, 20, 120);
  QCOMPARE(bands.size(), 9u);
  // Outer zones of 50 rows in bands of 12.5 (12 and 13 from ties to even).
  QCOMPARE(bands[0].top, -2);
  QCOMPARE(bands[1].top, 12 - 2);
  QCOMPARE(bands[3].rgb, 150u * 0x010101u);  // three quarters of the way
  QCOMPARE(bands[4].top, 50);
  QCOMPARE(bands[4].bottom, 71);
  QCOMPARE(bands[4].rgb, bands[3].rgb);
  QCOMPARE(bands[5].top, 70 - 2);
  QCOMPARE(bands[5].rgb, bands[3].rgb);
  QCOMPARE(bands[8].rgb, 0u);  // back at FromColor
  QCOMPARE(bands[8].bottom, 70 + 38 + 12 + 1);
}

void GradientPanelsTest::waderMiddleTallerThanPanel() {
  const auto bands = WaderBands(0x000000, 0xFFFFFF, 10, 200, 50);
  QCOMPARE(bands.size(), 21u);
  TWader wader;
  wader.resize(100, 50);
  wader.SetMiddle(200);
  wader.SetSteps(10);
  QVERIFY(!wader.grab().isNull());
}

void GradientPanelsTest::shaderPaintsItsBands() {
  TShader shader;
  shader.SetFromColor(0x000000);
  shader.SetToColor(0xFFFFFF);
  shader.SetSteps(4);
  shader.resize(30, 100);
  const QImage image = shader.grab().toImage();
  // What stays visible of each band after the next one painted over it.
  const int rows[][2] = {{0, 0}, {22, 0}, {23, 64}, {47, 64}, {48, 128}, {72, 128}, {99, 191}};
  for (const auto& r : rows) QCOMPARE(qRed(image.pixel(5, r[0])), r[1]);
}

QTEST_MAIN(GradientPanelsTest)
#include "test_gradient_panels.moc"
