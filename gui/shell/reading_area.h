#pragma once
// ReadingArea: the main window's reading area (the control named TextWader),
// the gradient with the current word on its solid middle band and, in three-
// words mode, the word before it above and the one after it below; while the
// reading pauses, the text around the word over it. It draws what the core's
// changes name (the words, the reading aids, the text around the word, the
// reading font and colours, the pointer, three-words mode) and places its
// words for its own size. The window sizes it and takes its mouse clicks.

#include "common/view_change.h"
#include "widgets/wader.h"

class QLabel;

namespace orv {
class ReaderCore;
}

namespace orv::gui {

class TContextView;
class TWordLabel;

class ReadingArea : public TWader, public ViewSubscriber {
  Q_OBJECT

 public:
  // Subscribes to the changes it draws; the core outlives the area.
  ReadingArea(ReaderCore& core, QWidget* parent);
  ~ReadingArea() override;

  // Places the words for the area's size and the current font size: the
  // main word centred on the middle band, its neighbours in the outer zones.
  void arrange();
  // The reading font one step to fontSize (within the limits the caller
  // keeps): the word is resized in place and stays centred on the band; the
  // rest of the font's effect waits for the next layout.
  void StepWordSize(int fontSize);
  // A word-size step is applying its font size now.
  bool stepping() const { return stepping_; }

  void ViewChanged(unsigned what) override;
  static constexpr unsigned kDrawn = kViewWords | kViewCharset | kViewAids | kViewContext |
                                     kViewTables | kViewFont | kViewColors | kViewCursor |
                                     kViewThreeWords;

  QLabel* WordBefore = nullptr;
  QLabel* MainWord = nullptr;  // a TWordLabel: it draws the focus letter
  QLabel* WordAfter = nullptr;
  // The text around the word while the reading pauses, over the reading area.
  TContextView* ContextView = nullptr;

 private:
  void applyFontAndColors();
  void placeWordLabels();
  // The main word's focus letter.
  void applyReadingAids();
  void showContext();

  ReaderCore& core_;
  TWordLabel* mainWordLabel_ = nullptr;
  bool stepping_ = false;
};

}  // namespace orv::gui
