// The reading aids in the window: the focus letter held at one point, the
// text around the word on a pause and its clicks, the step keys; and, with
// the aids off, the word drawn as it always was.
#include <QImage>
#include <QLabel>
#include <QTest>

#include "engine/reading_session.h"
#include "gui_test_support.h"
#include "settings/option_keys.h"
#include "shell/reading_aids_view.h"
#include "widgets/wader.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

namespace {

// How many pixels of a column are near a colour.
int pixelsNear(const QImage& image, int x, const QColor& color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QColor c = image.pixelColor(x, y);
    if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
            std::abs(c.blue() - color.blue()) <
        60) {
      ++n;
    }
  }
  return n;
}

void setLook(QLabel& l, int points) {
  QFont f(u"DejaVu Sans"_s, points, QFont::Bold);
  l.setFont(f);
  l.setAlignment(Qt::AlignCenter);
  l.setTextFormat(Qt::PlainText);
  l.setAutoFillBackground(true);
  QPalette p = l.palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  l.setPalette(p);
  l.resize(640, points + 40);
}

// Fires the step timer until the main label changes from what it shows.
QString nextWord(FormFixture& f) {
  const QString before = f.form->readingArea()->MainWord->text();
  for (int i = 0; i < 100 && f.form->readingArea()->MainWord->text() == before; ++i)
    f.runUntilIdle(1);
  return f.form->readingArea()->MainWord->text();
}

// Fires the step timer until the main label shows the word.
bool readTo(FormFixture& f, const QString& word) {
  for (int i = 0; i < 200 && f.form->readingArea()->MainWord->text() != word; ++i)
    f.runUntilIdle(1);
  return f.form->readingArea()->MainWord->text() == word;
}

}  // namespace

class ReadingAidsTest : public QObject {
  Q_OBJECT

 private slots:
  void focusLetterStandsAtOnePoint_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    for (int points : {11, 21, 48}) {
      for (int width : {450, 1280}) QTest::addRow("%d pt, %d px", points, width) << points << width;
    }
  }

  void focusLetterStandsAtOnePoint() {
    QFETCH(int, points);
    QFETCH(int, width);
    TWordLabel label;
    setLook(label, points);
    label.resize(width, points + 40);
    label.setFocusLetter(true, Qt::red);
    const double point = width * kFocusPoint;
    for (const QString& word : {u"a"_s, u"word"_s, u"reading"_s, u"extraordinarily"_s,
                                u"\u00ab\u041f\u0440\u0438\u0432\u0435\u0442\u00bb"_s, u"(x)"_s}) {
      label.setText(word);
      const QRectF letter = label.focusLetterRect();
      QVERIFY2(!letter.isEmpty(), qPrintable(word));
      QVERIFY2(std::abs(letter.center().x() - point) < 0.5, qPrintable(word));
      // The letter is drawn there in its colour; the rest of the word is not.
      const QImage image = label.grab().toImage();
      const qreal ratio = image.devicePixelRatio();
      const int column = int(letter.center().x() * ratio);
      QVERIFY2(pixelsNear(image, column, Qt::red) > 0, qPrintable(word));
      QCOMPARE(pixelsNear(image, column, Qt::black), 0);
    }
  }

  void offTheWordIsAPlainLabel() {
    TWordLabel aid;
    QLabel plain;
    for (QLabel* l : {static_cast<QLabel*>(&aid), &plain}) {
      setLook(*l, 21);
      l->setText(u"extraordinarily"_s);
    }
    QVERIFY(aid.focusLetterRect().isEmpty());
    QCOMPARE(aid.grab().toImage(), plain.grab().toImage());
    aid.setFocusLetter(true, Qt::red);
    QVERIFY(aid.grab().toImage() != plain.grab().toImage());
    aid.setFocusLetter(false, Qt::red);
    QCOMPARE(aid.grab().toImage(), plain.grab().toImage());
  }

  void wordsFlowIntoLines() {
    const std::vector<QRectF> r = FlowWords({30, 40, 50, 200, 10}, 5, 12, 100);
    QCOMPARE(r[0], QRectF(0, 0, 30, 12));
    QCOMPARE(r[1], QRectF(35, 0, 40, 12));
    QCOMPARE(r[2], QRectF(0, 12, 50, 12));   // 80 + 50 > 100
    QCOMPARE(r[3], QRectF(0, 24, 200, 12));  // too wide for any line: its own
    QCOMPARE(r[4], QRectF(0, 36, 10, 12));
  }

  void contextOnPauseAndItsClicks() {
    FormFixture f;
    f.form->StartUp();
    TMainForm& w = *f.form;
    QVERIFY(w.OpenTextFile(f.writeFile(
        u"t.txt"_s, "First paragraph ends.\n\nAlpha beta gamma. Delta epsilon zeta eta.\n")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* context = named<TContextView>(&w, u"ContextView"_s);

    // Off: a pause shows the word as it always did.
    typeKey(&w, Qt::Key_Space);
    QVERIFY(readTo(f, u"epsilon"_s));
    typeKey(&w, Qt::Key_Space);
    QVERIFY(!w.reading());
    QVERIFY(context->isHidden());

    w.core().ApplyOption(OptionKey::ContextOnPause, 1);
    QVERIFY(context->isVisible());
    const ReadingContext& c = w.session().context();
    QCOMPARE(c.words.front().text, std::string("Alpha"));
    QCOMPARE(c.words.back().text, std::string("eta."));
    QCOMPARE(QString::fromStdString(c.words[c.current].text), w.readingArea()->MainWord->text());
    QCOMPARE(context->geometry(), w.readingArea()->rect());

    // A click on a word moves the reading there.
    const int gamma = 2;
    QCOMPARE(c.words[gamma].text, std::string("gamma."));
    const QPointF at = context->wordRects()[gamma].center();
    QTest::mouseClick(context, Qt::LeftButton, {}, at.toPoint());
    QCOMPARE(w.readingArea()->MainWord->text(), u"gamma."_s);
    QCOMPARE(w.session().context().words[w.session().context().current].text,
             std::string("gamma."));

    // Starting hides it, and the reading goes on after the word clicked.
    typeKey(&w, Qt::Key_Space);
    QVERIFY(w.reading());
    QVERIFY(context->isHidden());
    QCOMPARE(nextWord(f), u"Delta"_s);
  }

  void stepKeysWhilePausedAndWhileReading() {
    FormFixture f;
    f.form->StartUp();
    TMainForm& w = *f.form;
    QVERIFY(w.OpenTextFile(
        f.writeFile(u"t.txt"_s, "One two three. Four five six. Seven eight nine ten eleven.\n")));
    // Keys move nothing while the main label shows the file's name.
    typeKey(&w, Qt::Key_Comma);
    QCOMPARE(w.readingArea()->MainWord->text(), u"t.txt"_s);

    typeKey(&w, Qt::Key_Space);
    QVERIFY(readTo(f, u"six."_s));
    typeKey(&w, Qt::Key_Space);
    const struct {
      Qt::Key key;
      const char16_t* want;
    } steps[] = {
        {Qt::Key_BracketLeft, u"Four"},  {Qt::Key_BracketLeft, u"One"},    {Qt::Key_Period, u"two"},
        {Qt::Key_BracketRight, u"Four"}, {Qt::Key_BracketRight, u"Seven"}, {Qt::Key_Comma, u"six."},
    };
    for (const auto& s : steps) {
      typeKey(&w, s.key);
      QCOMPARE(w.readingArea()->MainWord->text(), QString::fromUtf16(s.want));
    }
    QVERIFY(!w.reading());
    // While reading, the step shows at once and the reading goes on after it.
    typeKey(&w, Qt::Key_Space);
    QVERIFY(readTo(f, u"nine"_s));
    typeKey(&w, Qt::Key_BracketLeft);
    QCOMPARE(w.readingArea()->MainWord->text(), u"Seven"_s);
    QVERIFY(w.reading());
    QCOMPARE(w.readingArea()->WordBefore->text(), u"six."_s);
    QCOMPARE(nextWord(f), u"eight"_s);
    QCOMPARE(w.readingArea()->WordBefore->text(), u"Seven"_s);  // the target shown, then above
  }

  void focusLetterFollowsTheOption() {
    FormFixture f;
    f.form->StartUp();
    TMainForm& w = *f.form;
    QVERIFY(w.OpenTextFile(f.writeFile(u"t.txt"_s, "alpha beta gamma delta ")));
    auto* label = static_cast<TWordLabel*>(w.readingArea()->MainWord);
    w.core().ApplyOption(OptionKey::FocusLetter, 1);
    QVERIFY(!label->focusLetterOn());  // the file's name is no word of the text
    typeKey(&w, Qt::Key_Space);
    QVERIFY(readTo(f, u"beta"_s));
    QVERIFY(label->focusLetterOn());
    w.core().ApplyOption(OptionKey::FocusLetter, 0);
    QVERIFY(!label->focusLetterOn());
  }
};

QTEST_MAIN(ReadingAidsTest)
#include "test_reading_aids.moc"
