#include "shell/reading_area.h"

#include <QLabel>
#include <algorithm>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "localization/message_catalogue.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "shell/reading_aids_view.h"
#include "widgets/flat_controls.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

ReadingArea::ReadingArea(ReaderCore& core, QWidget* parent) : TWader(parent), core_(core) {
  setObjectName(u"TextWader"_s);
  SetSteps(200);
  WordBefore = PlainLabel(this, "WordBefore");
  mainWordLabel_ = new TWordLabel(this);
  MainWord = mainWordLabel_;
  MainWord->setObjectName(u"MainWord"_s);
  MainWord->setTextFormat(Qt::PlainText);
  MainWord->setFocusPolicy(Qt::NoFocus);
  WordAfter = PlainLabel(this, "WordAfter");
  for (QLabel* l : {WordBefore, MainWord, WordAfter}) {
    l->setAlignment(Qt::AlignCenter);
    l->setMouseTracking(true);
  }
  MainWord->setAutoFillBackground(true);
  ContextView = new TContextView(this);
  ContextView->setObjectName(u"ContextView"_s);
  ContextView->hide();
  ContextView->wordClicked = [this](int i) {
    const ReadingContext& c = core_.session().context();
    if (i >= 0 && static_cast<std::size_t>(i) < c.words.size()) {
      core_.session().MoveToWord(c.words[static_cast<std::size_t>(i)].start);
    }
  };
  core_.views().Subscribe(this, kDrawn);
}

ReadingArea::~ReadingArea() {
  core_.views().Unsubscribe(this);
}

void ReadingArea::ViewChanged(unsigned what) {
  const ReaderLabels& l = core_.session().labels();
  const ReaderSettings& s = core_.settings;
  if (what & (kViewWords | kViewCharset)) {
    // "<< End of file >>" is a message in the interface's own text, not a
    // word of the text: it is never drawn through the table.
    const std::string& endOfFile = core_.messages.Text(Msg::EndOfFile);
    MainWord->setText(l.MainWord == endOfFile
                          ? UiText(l.MainWord)
                          : LabelText(l.MainWord, l.MainWordCharset, core_.tables()));
    WordBefore->setText(DrawnText(l.WordBefore, core_.tables()));
    WordAfter->setText(l.WordAfter == endOfFile ? UiText(l.WordAfter)
                                                : DrawnText(l.WordAfter, core_.tables()));
    applyReadingAids();
  }
  if (what & kViewAids) {
    applyReadingAids();
    core_.session().UpdateContext();
  }
  if (what & kViewContext) showContext();
  if ((what & (kViewFont | kViewColors)) && !stepping_) applyFontAndColors();
  if (what & kViewCursor) {
    if (s.HideCursor) {
      setCursor(Qt::BlankCursor);
    } else {
      unsetCursor();
    }
  }
  if (what & kViewThreeWords) {
    WordBefore->setVisible(s.PrevNext);
    WordAfter->setVisible(s.PrevNext);
  }
  // The words on screen are drawn through the new table from now on.
  if (what & kViewTables) {
    MainWord->setText(LabelText(l.MainWord, l.MainWordCharset, core_.tables()));
  }
}

void ReadingArea::applyFontAndColors() {
  const ReaderSettings& s = core_.settings;
  const QColor second = StoredToColor(s.SecondGradientColor);
  SetFromColor(s.FirstGradientColor);
  SetToColor(s.SecondGradientColor);
  SetMiddle(s.FontSize + 40);

  QFont wordFont(QString::fromUtf8(s.FontName.c_str()), std::max(s.FontSize, 1), QFont::Bold);
  MainWord->setFont(wordFont);
  QPalette word = MainWord->palette();
  word.setColor(QPalette::Window, second);
  word.setColor(QPalette::WindowText, StoredToColor(s.FontColor));
  MainWord->setPalette(word);
  QFont sideFont = wordFont;
  sideFont.setPointSize(std::max(s.FontSize * 3 / 4, 1));
  for (QLabel* l : {WordBefore, WordAfter}) {
    l->setFont(sideFont);
    SetTextColor(l, second);
  }
}

void ReadingArea::StepWordSize(int fontSize) {
  stepping_ = true;
  core_.ApplyOption(OptionKey::FontSize, fontSize);
  stepping_ = false;
  const int size = core_.settings.FontSize;
  QFont f = MainWord->font();
  f.setPointSize(size);
  MainWord->setFont(f);
  // The word stays centred in the reading area, on the solid middle band
  // that grows with it; centring on the whole window would drop it below the
  // band by half the chrome's height until the next layout.
  const int h = size + 40;
  MainWord->setGeometry(MainWord->x(), (height() - h) / 2, MainWord->width(), h);
  SetMiddle(h);
}

void ReadingArea::arrange() {
  const int mh = core_.settings.FontSize + 40;
  MainWord->setGeometry(0, (height() - mh) / 2, width(), mh);
  SetMiddle(mh);
  placeWordLabels();
  ContextView->setGeometry(rect());
}

void ReadingArea::placeWordLabels() {
  // The neighbours stand in the middle of the gradient's outer zones, where
  // their light colour shows against the darker bands.
  const int w = width();
  const int sideHeight = WordBefore->fontMetrics().height() + 6;
  const int top = MainWord->y();
  const int bottom = top + MainWord->height();
  const int beforeY = std::min(top / 2 - sideHeight / 2, top - sideHeight);
  const int afterY = std::max((bottom + height()) / 2 - sideHeight / 2, bottom);
  WordBefore->setGeometry(0, beforeY, w, sideHeight);
  WordAfter->setGeometry(0, afterY, w, sideHeight);
}

void ReadingArea::applyReadingAids() {
  const ReaderSettings& s = core_.settings;
  // Only a word of the text has a focus letter: a file name or the end of the
  // text stays centred.
  mainWordLabel_->setFocusLetter(s.FocusLetter && core_.session().currentWordStart() >= 0,
                                 StoredToColor(s.FocusColor));
}

void ReadingArea::showContext() {
  const ReadingContext& c = core_.session().context();
  if (!c.shown) {
    ContextView->hide();
    return;
  }
  QStringList words;
  for (const TextWord& w : c.words) words << DrawnText(w.text, core_.tables());
  const ReaderSettings& s = core_.settings;
  ContextView->setLook(UiText(s.FontName), std::clamp(s.FontSize * 2 / 3, 8, 20),
                       StoredToColor(s.FontColor), StoredToColor(s.SecondGradientColor),
                       StoredToColor(s.FocusColor));
  ContextView->setWords(words, static_cast<int>(c.current));
  ContextView->setGeometry(rect());
  ContextView->show();
  ContextView->raise();
  ContextView->repaint();
}

}  // namespace orv::gui
