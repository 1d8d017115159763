#pragma once
// What changed, as a set of bits, and who is told. Core says what it changed;
// every window, page or panel subscribes to the bits it draws and is told once
// per batch. A settings load, a language switch or any other operation that
// changes many things at once opens a batch, so a window lays itself out once
// however many keys the load set. No subsystem knows which windows exist.

#include <cstddef>
#include <vector>

namespace orv {

// What a view shows and has to redraw.
enum ViewChange : unsigned {
  kViewWords = 1u << 0,           // MainWord, WordBefore, WordAfter
  kViewStatus = 1u << 1,          // StatusLabel
  kViewHint = 1u << 2,            // HintLabel
  kViewFile = 1u << 3,            // FileLabel and its hint
  kViewInfo = 1u << 4,            // SpeedLabel, ProgressLabel, TotalLabel, TimeLabel
  kViewPositionBar = 1u << 5,     // PositionScroll
  kViewTimers = 1u << 6,          // StatisticTimer on or off
  kViewCharset = 1u << 7,         // the character set of MainWord's font
  kViewSpeed = 1u << 8,           // SpeedScroll and SpeedEdit
  kViewOptionControls = 1u << 9,  // the options window's checks and edits
  kViewThreeWords = 1u << 10,     // PrevNext: WordBefore, WordAfter, "3-words mode"
  kViewClock = 1u << 11,          // ShowClock: the clock label, "Show clock"
  kViewHints = 1u << 12,          // ShowHint: hint display of the windows
  kViewCursor = 1u << 13,         // HideCursor: the pointer over the reading area
  kViewFullScreen = 1u << 14,     // FullScreen: run the full-screen switch
  kViewPanelLock = 1u << 15,      // AutoHidePanel: "Prevent panel autohide"
  kViewFont = 1u << 16,           // FontName, FontSize, FontColor
  kViewColors = 1u << 17,         // the gradient and window colours
  kViewHistoryMenu = 1u << 18,    // the history entries of the file menu
  kViewLibrary = 1u << 19,        // the category list and the book list
  kViewPlaylist = 1u << 20,       // SoundList
  kViewDelimiters = 1u << 21,     // DelimList and the rule switches
  kViewBrowser = 1u << 22,        // the side panels and the file browser's filter
  kViewTables = 1u << 23,         // CodingList rows and selection, CodingLabel
  kViewLanguages = 1u << 24,      // LanguageCombo entries, selection and hint
  kViewAutodetect = 1u << 25,     // TableAutodetectCheck: tick (DetectTable), enabled, hint
  kViewPlayer = 1u << 26,         // the Sound page's song labels and seek bar, MusicStarted
  kViewAids = 1u << 27,           // FocusLetter, FocusColor: how MainWord is drawn
  kViewContext = 1u << 28,        // the text around the word on a pause
  kViewAll = (1u << 29) - 1,
};

// A window, page or panel that draws some of the state.
class ViewSubscriber {
 public:
  virtual ~ViewSubscriber() = default;
  // what holds only bits the subscriber asked for, at least one of them.
  virtual void ViewChanged(unsigned what) = 0;
};

class ViewNotifier {
 public:
  // Tells subscriber about the bits of mask from now on. A subscriber is told
  // in the order of subscription.
  void Subscribe(ViewSubscriber* subscriber, unsigned mask = kViewAll);
  void Unsubscribe(ViewSubscriber* subscriber);

  // Reports a change: at once, or at the end of the open batch.
  void Changed(unsigned what);

  // Holds every change until the outermost batch ends, then tells each
  // subscriber once. Batches nest.
  class Batch {
   public:
    explicit Batch(ViewNotifier& notifier) : notifier_(notifier) { ++notifier_.depth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ViewNotifier& notifier_;
  };

  bool batching() const { return depth_ > 0; }

 private:
  void deliver(unsigned what);
  void compact();

  struct Entry {
    ViewSubscriber* subscriber;
    unsigned mask;
  };
  std::vector<Entry> entries_;
  int depth_ = 0;
  int delivering_ = 0;
  unsigned pending_ = 0;
};

}  // namespace orv
