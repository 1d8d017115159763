#include "options/options_form.h"

#include <algorithm>

#include "localization/locale_combo_box.h"
#include "localization/window_localizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QWindow>
#include <utility>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "options/options_pages.h"
#include "options/page_marker.h"
#include "platform/qt_step_timer.h"
#include "platform/stored_color.h"
#include "settings/option_table.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// The list's entries, in page order.
constexpr const char* kEntries[TOptionsForm::kPageCount] = {
    "  Speed",       "  Interface", "  Appearance", "  Delimiters", "  Rules",
    "  Char Tables", "  Sound",     "  Synch",      "  Service"};

// With nine entries the list is 9 * 22 + 4 = 202 pixels high and ends at 54 + 202 = 256, clear of
// the status bar, whose top is at 300 - 22 = 278. Its scroll bars are off, so a taller row must
// still leave all entries inside.
constexpr int kRowHeight = 22;

// Keeps the width the base delegate computes and replaces only the height. A Qt view does not own
// its delegate, so the parent passed in is what deletes this object.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};
constexpr int kListLeft = 8;
constexpr int kListTop = 54;
constexpr int kListWidth = 118;
// The list ends at 8 + 118 = 126 and the marker starts 4 pixels further, at 130, which leaves it
// 12 pixels before the groups begin.
constexpr int kGroupLeft = 142;
constexpr int kStatusHeight = 22;

}  // namespace

// The order matters: the clock and the timer must be settled before RestTimers is made, and
// RestTimers before ViewChanged runs, since that sets the reminder interval on it. The main window
// is the Qt parent and so deletes this window with itself.
TOptionsForm::TOptionsForm(ReaderCore& core, OptionsFormHost host)
    : QWidget(host.mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint),
      core_(core),
      host_(std::move(host)) {
  setObjectName(u"OptionsForm"_s);
  setWindowTitle(u"Options"_s);
  setFixedSize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  if (!host_.clock) host_.clock = &SteadyNowNs;
  StepTimer* timer = host_.restTimer;
  if (!timer) {
    // The callback looks restTimers_ up when it fires, so the timer can be made before restTimers_
    // is. qtRestTimer_ is declared first and therefore destroyed last, which keeps the reference
    // held by RestTimers valid.
    qtRestTimer_ = std::make_unique<QtStepTimer>([this] { restTimers_->OnTimer(); });
    timer = qtRestTimer_.get();
  }
  restTimers_ =
      std::make_unique<RestTimers>(*timer, host_.clock,
                                   RestTimers::Actions{[this] { RemindRestTimerTimer(); },
                                                       [this] { core_.SlowDownTimerTick(); }});
  restTimers_->SetReminderInterval(core_.optionControls.RemindIntervalMs);

  buildShell();
  // The pages are made the first time the window is shown (BuildPages): a
  // start-up only needs the timers above.
  OptionsList->setCurrentRow(0);
  Shape1->moveToPage(0);

  // Escape and F12 hide the window whichever control has the focus.
  qApp->installEventFilter(this);
  core_.views().Subscribe(this, kViewOptionControls | kViewColors | kViewHints | kViewFullScreen);
  // Applies the present colour, hints and on-top state once. No page exists yet, so the hint pass
  // meets only the shell's widgets.
  ViewChanged(kViewAll);
}

void TOptionsForm::BuildPages() {
  if (pagesBuilt()) return;
  // As large as the place lets the name be, whatever the family (each size
  // tried loads a font: not before the window is wanted).
  QFont logo = LogoImage->font();
  logo.setBold(true);
  logo.setItalic(true);
  for (int px = 20; px > 8; --px) {
    logo.setPixelSize(px);
    if (QFontMetrics(logo).horizontalAdvance(LogoImage->text()) <= kListWidth - 4) break;
  }
  LogoImage->setFont(logo);
  buildStatusBar();
  speedPage_ = new SpeedPage(*this);
  interfacePage_ = new InterfacePage(*this);
  rulesPage_ = new RulesPage(*this);
  codingPage_ = new CodingPage(*this);
  synchPage_ = new SynchPage(*this);
  pages_ = {speedPage_,
            interfacePage_,
            new AppearancePage(*this),
            new DelimiterPage(*this),
            rulesPage_,
            codingPage_,
            new SoundOptionsPage(*this),
            synchPage_,
            new ServicePage(*this)};
  const int groupHeight = kClientHeight - kStatusHeight - 8;
  for (OptionsPage* page : pages_) {
    page->setGeometry(kGroupLeft, 4, kClientWidth - kGroupLeft - 4, groupHeight);
  }
  // The selected entry's group is the one shown, without the switch.
  for (int i = 0; i < kPageCount; ++i) pages_[static_cast<std::size_t>(i)]->setVisible(i == page_);
  if (localizer_) {
    SetLocalizer(localizer_);
    // The window's texts as the language has them, then its state.
    localizer_->TranslatePart(this, this);
  }
  RefreshAll();
  fitToContents();
  if (host_.mainWindow && host_.mainWindow->isVisible()) SelectSpeedUnit();
}

void TOptionsForm::fitToContents() {
  int listWidth = kListWidth;
  const QFontMetrics fm(OptionsList->font());
  // The entry's text, its margins and the list's frame.
  const int around = 2 * OptionsList->frameWidth() + 14;
  for (int i = 0; i < OptionsList->count(); ++i) {
    listWidth = std::max(listWidth, fm.horizontalAdvance(OptionsList->item(i)->text()) + around);
  }
  const int groupLeft = kGroupLeft + listWidth - kListWidth;
  int groupWidth = kClientWidth - kGroupLeft - 4;
  int groupHeight = kClientHeight - kStatusHeight - 8;
  for (OptionsPage* page : pages_) {
    if (!page) continue;
    const QSize need = page->minimumSizeHint();
    groupWidth = std::max(groupWidth, need.width());
    groupHeight = std::max(groupHeight, need.height());
  }
  const int statusHeight = std::max(kStatusHeight, StatusBar->sizeHint().height());
  const int width = groupLeft + groupWidth + 4;
  const int height = std::max(groupHeight + 8, OptionsList->geometry().bottom() + 8) + statusHeight;
  LogoImage->setGeometry(kListLeft, 6, listWidth, 44);
  OptionsList->setGeometry(kListLeft, kListTop, listWidth, OptionsList->height());
  Shape1->move(kListLeft + listWidth + 4, Shape1->y());
  for (OptionsPage* page : pages_) {
    if (page) page->setGeometry(groupLeft, 4, groupWidth, groupHeight);
  }
  StatusBar->setGeometry(0, height - statusHeight, width, statusHeight);
  setFixedSize(width, height);
}

TOptionsForm::~TOptionsForm() {
  qApp->removeEventFilter(this);
  core_.views().Unsubscribe(this);
  const bool save = pagesBuilt() ? findChild<QCheckBox*>(u"SaveOptionsCheck"_s)->isChecked()
                                 : core_.settings.SaveOptions;
  if (save) {
    // The core tells the user of a failed write itself.
    if (!host_.beforeSave || host_.beforeSave()) (void)core_.WriteSettingsFile();
  }
}

void TOptionsForm::buildShell() {
  LogoImage = new QLabel(this);
  LogoImage->setObjectName(u"LogoImage"_s);
  LogoImage->setGeometry(kListLeft, 6, kListWidth, 44);
  LogoImage->setAlignment(Qt::AlignCenter);
  LogoImage->setText(u"Orvandelle"_s);
  LogoImage->setCursor(Qt::PointingHandCursor);
  LogoImage->installEventFilter(this);

  OptionsList = new QListWidget(this);
  OptionsList->setObjectName(u"OptionsList"_s);
  OptionsList->setGeometry(kListLeft, kListTop, kListWidth, kPageCount * kRowHeight + 4);
  OptionsList->setUniformItemSizes(true);
  OptionsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OptionsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OptionsList->setMouseTracking(true);
  OptionsList->viewport()->setMouseTracking(true);
  OptionsList->viewport()->installEventFilter(this);
  // Every row kRowHeight high, whatever items a translation puts in: the
  // page marker's place is counted in rows.
  OptionsList->setItemDelegate(new FixedRowDelegate(kRowHeight, OptionsList));
  for (const char* entry : kEntries) new QListWidgetItem(QString::fromLatin1(entry), OptionsList);
  connect(OptionsList, &QListWidget::currentRowChanged, this, [this] { OptionsListClick(); });

  Shape1 = new PageMarker(this);
  Shape1->move(kListLeft + kListWidth + 4, PageMarkerTop(0));
}

void TOptionsForm::buildStatusBar() {
  // A status bar measures its font when it is made: made with the pages, so
  // that the start-up loads no font for a window it does not show.
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(u"StatusBar"_s);
  StatusBar->setSizeGripEnabled(false);
  StatusBar->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
  StatusBar->show();
}

// --- Showing, hiding and the pages ---

void TOptionsForm::ShowWindow() {
  BuildPages();
  fitToContents();
  if (!shownOnce_ && host_.mainWindow) {
    // Centred on the main window the first time; afterwards where it was left.
    const QRect main = host_.mainWindow->frameGeometry();
    move(main.center() - QPoint(width() / 2, height() / 2));
  }
  shownOnce_ = true;
  show();
  raise();
  // An activation asked for before the window is on screen is carried out
  // by the X11 platform when the window gets mapped, even when it has been
  // hidden again meanwhile (a middle-button tap on the word shows it and
  // hides it at once; so do F12 and Space in quick succession): the hidden
  // window would take the keyboard from the main window. So it is asked for
  // once the window is exposed, and only while it is still shown.
  if (windowHandle() && windowHandle()->isExposed()) {
    activateWindow();
  } else if (windowHandle()) {
    activateWhenExposed_ = true;
    windowHandle()->installEventFilter(this);
  }
}

void TOptionsForm::hideEvent(QHideEvent* event) {
  activateWhenExposed_ = false;
  QWidget::hideEvent(event);
}

// The list's signal is blocked and SwitchPage called directly, so the switch runs once, and also
// when the row is already current and Qt would emit nothing.
void TOptionsForm::ShowPage(int page) {
  ShowWindow();
  {
    const QSignalBlocker block(OptionsList);
    OptionsList->setCurrentRow(page);
  }
  SwitchPage(page);
}

void TOptionsForm::OptionsListClick() {
  const int row = OptionsList->currentRow();
  // The row is -1 when the list has no current entry; the page shown then stays.
  if (row >= 0) SwitchPage(row);
}

// Ignores an index outside 0 to 8. Before the pages exist it only records the choice and moves the
// list row and marker, leaving the rest to BuildPages.
void TOptionsForm::SwitchPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  if (!pagesBuilt()) {
    // Taken when the pages are made.
    page_ = page;
    const QSignalBlocker block(OptionsList);
    OptionsList->setCurrentRow(page);
    Shape1->moveToPage(page);
    return;
  }
  // The others are hidden before the chosen group is shown, so two groups are never visible over
  // each other.
  for (int i = 0; i < kPageCount; ++i) {
    if (i != page) pages_[static_cast<std::size_t>(i)]->hide();
  }
  pages_[static_cast<std::size_t>(page)]->show();
  page_ = page;
  // When the list started the switch its row is already right; other callers need it moved,
  // without the signal starting a second switch.
  if (OptionsList->currentRow() != page) {
    const QSignalBlocker block(OptionsList);
    OptionsList->setCurrentRow(page);
  }
  // The rule descriptions follow the interface language.
  rulesPage_->RulesListClick();
  Shape1->moveToPage(page);
}

void TOptionsForm::SetLocalizer(TLocalizer* localizer) {
  localizer_ = localizer;
  // Another language's captions may need more room.
  disconnect(localeConnection_);
  if (localizer) {
    localeConnection_ = connect(localizer, &TLocalizer::localeChanged, this, [this] {
      if (pagesBuilt()) fitToContents();
    });
  }
  if (auto* combo = findChild<TLocaleComboBox*>(u"LocaleCombo"_s)) combo->SetLocalizer(localizer);
}

void TOptionsForm::LogoImageClick() {
  hide();
  if (host_.showHelp) host_.showHelp();
}

bool TOptionsForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    if (StatusBar) StatusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QWidget::event(event);
}

void TOptionsForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == windowHandle()) {
    if (type == QEvent::Expose && windowHandle()->isExposed()) {
      windowHandle()->removeEventFilter(this);
      if (std::exchange(activateWhenExposed_, false) && isVisible()) activateWindow();
    }
    return false;
  }
  if (type == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // The receiver sees the key first; the window's keys end it there.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F12) {
      hide();
      return true;
    }
    return false;
  }
  if (watched == OptionsList->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
      // Any button pressed on the list switches to the entry under it.
      const int row = OptionsList->indexAt(mouse->position().toPoint()).row();
      if (row >= 0) {
        {
          const QSignalBlocker block(OptionsList);
          OptionsList->setCurrentRow(row);
        }
        SwitchPage(row);
      }
      return mouse->button() != Qt::LeftButton;
    }
    // A move: with the left button held, the entry under the pointer.
    const int row = OptionsList->indexAt(mouse->position().toPoint()).row();
    if ((mouse->buttons() & Qt::LeftButton) && row != lastHovered_ && row >= 0) {
      {
        const QSignalBlocker block(OptionsList);
        OptionsList->setCurrentRow(row);
      }
      SwitchPage(row);
    }
    lastHovered_ = row;
    // The list's own drag selection would fight the switch.
    return (mouse->buttons() & Qt::LeftButton) != 0;
  }
  if (watched == LogoImage && type == QEvent::MouseButtonRelease) {
    LogoImageClick();
    return true;
  }
  return false;
}

// --- What changed ---

QGroupBox* TOptionsForm::group(int page) const {
  return pages_[static_cast<std::size_t>(page)];
}

// Null entries are skipped, so before BuildPages only the window's own state is set.
void TOptionsForm::RefreshAll() {
  for (OptionsPage* page : pages_) {
    if (page) page->ViewChanged(kViewAll);
  }
  ViewChanged(kViewAll);
}

// The argument is a bit mask and each block tests its own bit, so one call can carry several
// changes.
void TOptionsForm::ViewChanged(unsigned what) {
  const ReaderSettings& s = core_.settings;
  if (what & kViewOptionControls) {
    restTimers_->SetReminderInterval(core_.optionControls.RemindIntervalMs);
  }
  if (what & kViewColors) {
    QPalette window = palette();
    window.setColor(QPalette::Window, StoredToColor(s.OptionsWindowColor));
    setPalette(window);
    Shape1->setBrushColor(StoredToColor(s.OptionsWindowColor));
  }
  if (what & kViewHints) {
    // The status tip is the lasting copy of a hint and the tooltip is derived from it. A tooltip
    // set without a matching status tip is overwritten here.
    for (QWidget* w : findChildren<QWidget*>()) {
      w->setToolTip(s.ShowHint ? w->statusTip() : QString());
    }
  }
  // Changing a window flag makes Qt hide the window, so the flag is touched only when it differs,
  // and a visible window is shown again.
  if ((what & kViewFullScreen) &&
      windowFlags().testFlag(Qt::WindowStaysOnTopHint) != s.FullScreen) {
    // In full screen the window stays above the main window.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, s.FullScreen);
    if (visible) show();
  }
}

void TOptionsForm::SelectSpeedUnit() {
  if (interfacePage_) interfacePage_->SelectSpeedUnit();
}

void TOptionsForm::DetectCodingButtonClick() {
  // The command can come before the window was ever shown, and codingPage_ is null until this
  // call.
  BuildPages();
  codingPage_->DetectCodingButtonClick();
}

void TOptionsForm::SettingsLoaded(int page) {
  SwitchPage(page);
}

// --- The long timers ---

void TOptionsForm::StartReadingExtras() {
  if (core_.settings.RemindRest) restTimers_->StartReminder();
}

void TOptionsForm::SetSlowDownTimer(bool on) {
  restTimers_->SetSlowDownTimer(on);
}

// Reading is paused before the message appears, so no words go by while it is up.
void TOptionsForm::RemindRestTimerTimer() {
  // The timer is already off: the next start of reading arms it afresh.
  if (host_.pauseClick) host_.pauseClick();
  core_.dialogs().ShowMessage(kRestReminderCaption,
                              RestReminderText(core_.optionControls.RemindRestEdit));
}

}  // namespace orv::gui
