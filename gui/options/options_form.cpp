#include "options/options_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>

#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "localization/message_catalogue.h"
#include "options/option_bindings.h"
#include "options/page_marker.h"
#include "platform/qt_step_timer.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// The list's entries and the groups' captions, in page order.
struct PageText {
  const char* entry;
  const char* group;
  const char* caption;
};
constexpr PageText kPages[TOptionsForm::kPageCount] = {
    {"  Speed", "SpeedGroup", " Speed "},
    {"  Interface", "InterfaceGroup", " Interface"},
    {"  Appearance", "AppearanceGroup", " Appearance  "},
    {"  Delimiters", "DelimGroup", " Delimiters "},
    {"  Rules", "RuleGroup", "  Punctual rules  "},
    {"  Char Tables", "CodingGroup", "  Character tables  "},
    {"  Sound", "SoundGroup", " Sound  "},
    {"  Synch", "SynchGroup", " Synchronization "},
    {"  Service", "ServiceGroup", " Service "},
};

constexpr int kRowHeight = 22;
constexpr int kListLeft = 8;
constexpr int kListTop = 54;
constexpr int kListWidth = 118;
constexpr int kGroupLeft = 142;
constexpr int kStatusHeight = 22;

}  // namespace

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
    qtRestTimer_ = std::make_unique<QtStepTimer>([this] { restTimers_->OnTimer(); });
    timer = qtRestTimer_.get();
  }
  restTimers_ =
      std::make_unique<RestTimers>(*timer, host_.clock,
                                   RestTimers::Actions{[this] { RemindRestTimerTimer(); },
                                                       [this] { core_.SlowDownTimerTick(); }});
  restTimers_->SetReminderInterval(core_.optionControls.RemindIntervalMs);

  buildShell();
  buildSpeedPage(groups_[kSpeed]);
  buildInterfacePage(groups_[kInterface]);
  buildAppearancePage(groups_[kAppearance]);
  buildDelimPage(groups_[kDelims]);
  buildRulesPage(groups_[kRules]);
  buildCodingPage(groups_[kCoding]);
  buildSoundPage(groups_[kSound]);
  buildSynchPage(groups_[kSynch]);
  buildServicePage(groups_[kService]);
  bindings_ = std::make_unique<OptionBindings>(core_, *this);

  // Entry 0 is selected without the switch: the Speed group is the one shown.
  for (int i = 0; i < kPageCount; ++i) groups_[static_cast<std::size_t>(i)]->setVisible(i == 0);
  OptionsList->setCurrentRow(0);
  Shape1->moveToPage(0);

  // Escape and F12 hide the window whichever control has the focus.
  qApp->installEventFilter(this);
  // Not the words, the status line or the information panel: those change at
  // every step of a reading and this window shows none of them.
  core_.views().Subscribe(this, kViewSpeed | kViewOptionControls | kViewThreeWords | kViewClock |
                                    kViewHints | kViewCursor | kViewFullScreen | kViewPanelLock |
                                    kViewFont | kViewColors | kViewPlaylist | kViewDelimiters |
                                    kViewBrowser | kViewTables | kViewLanguages | kViewAutodetect);
  ViewChanged(kViewAll);
}

TOptionsForm::~TOptionsForm() {
  qApp->removeEventFilter(this);
  core_.views().Unsubscribe(this);
  if (SaveOptionsCheck->isChecked()) {
    if (host_.beforeSave) host_.beforeSave();
    core_.WriteSettingsFile();
  }
}

void TOptionsForm::setHint(QWidget* control, const QString& hint) {
  control->setStatusTip(hint);
  control->setToolTip(core_.settings.ShowHint ? hint : QString());
}

void TOptionsForm::buildShell() {
  LogoImage = new QLabel(this);
  LogoImage->setObjectName(u"LogoImage"_s);
  LogoImage->setGeometry(kListLeft, 6, kListWidth, 44);
  LogoImage->setAlignment(Qt::AlignCenter);
  LogoImage->setText(u"Orvandelle"_s);
  QFont logo = LogoImage->font();
  logo.setBold(true);
  logo.setItalic(true);
  // As large as the place lets the name be, whatever the family.
  for (int px = 20; px > 8; --px) {
    logo.setPixelSize(px);
    if (QFontMetrics(logo).horizontalAdvance(LogoImage->text()) <= kListWidth - 4) break;
  }
  LogoImage->setFont(logo);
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
  for (const PageText& p : kPages) {
    auto* item = new QListWidgetItem(QString::fromLatin1(p.entry), OptionsList);
    item->setSizeHint(QSize(kListWidth - 4, kRowHeight));
  }
  connect(OptionsList, &QListWidget::currentRowChanged, this, [this] { OptionsListClick(); });

  Shape1 = new PageMarker(this);
  Shape1->move(kListLeft + kListWidth + 4, PageMarkerTop(0));

  const int groupHeight = kClientHeight - kStatusHeight - 8;
  for (int i = 0; i < kPageCount; ++i) {
    auto* g = new QGroupBox(QString::fromLatin1(kPages[i].caption), this);
    g->setObjectName(QString::fromLatin1(kPages[i].group));
    g->setGeometry(kGroupLeft, 4, kClientWidth - kGroupLeft - 4, groupHeight);
    groups_[static_cast<std::size_t>(i)] = g;
  }

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(u"StatusBar"_s);
  StatusBar->setSizeGripEnabled(false);
  StatusBar->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
}

// --- Showing, hiding and the pages ---

void TOptionsForm::ShowWindow() {
  if (!shownOnce_ && host_.mainWindow) {
    // Centred on the main window the first time; afterwards where it was left.
    const QRect main = host_.mainWindow->frameGeometry();
    move(main.center() - QPoint(width() / 2, height() / 2));
  }
  shownOnce_ = true;
  show();
  raise();
  activateWindow();
}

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
  if (row >= 0) SwitchPage(row);
}

void TOptionsForm::SwitchPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  for (int i = 0; i < kPageCount; ++i) {
    if (i != page) groups_[static_cast<std::size_t>(i)]->hide();
  }
  groups_[static_cast<std::size_t>(page)]->show();
  page_ = page;
  if (OptionsList->currentRow() != page) {
    const QSignalBlocker block(OptionsList);
    OptionsList->setCurrentRow(page);
  }
  // The rule descriptions follow the interface language.
  RulesListClick();
  Shape1->moveToPage(page);
}

void TOptionsForm::LogoImageClick() {
  // The help window shows here once the program has one.
  hide();
}

bool TOptionsForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    StatusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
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

// Digits only, as typed characters; Backspace too types a character and is
// refused, the Delete key types none and works.
static bool refusedByNumericEdit(const QKeyEvent* key) {
  const QString text = key->text();
  if (text.isEmpty()) return false;
  return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
}

// The code field takes four typed characters; a code shown for a typed
// symbol may be longer ("0xFFFFFFE9").
static bool refusedByCodeEdit(const QKeyEvent* key, const QLineEdit* edit) {
  if (key->key() == Qt::Key_Backspace) return false;
  const QString text = key->text();
  if (text.isEmpty() || text.size() != 1) return !text.isEmpty();
  if (edit->text().size() - edit->selectedText().size() >= 4) return true;
  const QChar c = text[0];
  return !((c >= u'0' && c <= u'9') || c == u'x' || c == u'X' || (c >= u'A' && c <= u'F') ||
           (c >= u'a' && c <= u'f'));
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // The receiver sees the key first; the window's keys end it there.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F12) {
      hide();
      return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter &&
        (w == DelimNameEdit || w == DelimSymbolEdit || w == DelimCodeEdit || w == DelimDelayEdit)) {
      SaveDelimButtonClick();
      return true;
    }
    if (w == SlowDownAmountEdit || w == SlowDownPeriodEdit || w == RemindRestEdit ||
        w == DelimDelayEdit) {
      return refusedByNumericEdit(key);
    }
    if (w == DelimCodeEdit) return refusedByCodeEdit(key, DelimCodeEdit);
    if (w == DelimSymbolEdit && !key->text().isEmpty() && key->text()[0].isPrint()) {
      DelimSymbolEditKeyPress(key->text().left(1));
      return true;
    }
    if (w == DelimList && key->key() == Qt::Key_Delete) {
      DelDelimButtonClick();
      return true;
    }
    return false;
  }
  if (type == QEvent::KeyRelease && watched == DelimCodeEdit) {
    DelimCodeEditKeyUp();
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
  if (FileList && watched == FileList->viewport() && type == QEvent::MouseMove) {
    FileListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }
  if (watched == LogoImage && type == QEvent::MouseButtonRelease) {
    LogoImageClick();
    return true;
  }
  return false;
}

// --- What changed ---

void TOptionsForm::ViewChanged(unsigned what) {
  // The detection switch is ticked by the tables too.
  bindings_->Refresh(what | ((what & kViewAutodetect) ? kViewOptionControls : 0u));
  if (what & kViewSpeed) refreshSpeed();
  if (what & (kViewOptionControls | kViewAutodetect | kViewTables | kViewLanguages)) {
    refreshTables();
    refreshEnables();
  }
  if (what & kViewOptionControls) {
    restTimers_->SetReminderInterval(core_.optionControls.RemindIntervalMs);
  }
  if (what & (kViewFont | kViewColors)) refreshFontAndColors();
  if (what & kViewDelimiters) {
    refreshDelimiters();
    refreshRules();
  }
  if (what & kViewHints) refreshHints();
  if (what & kViewFullScreen) refreshStayOnTop();
}

void TOptionsForm::refreshSpeed() {
  SpeedEdit->setText(OptionBindings::SpeedFactorText(core_.optionControls.SpeedScroll * 0.004));
}

void TOptionsForm::refreshEnables() {
  const ReaderSettings& s = core_.settings;
  SlowDownAmountEdit->setEnabled(s.SlowDown);
  SlowDownPeriodEdit->setEnabled(s.SlowDown);
  RemindRestEdit->setEnabled(s.RemindRest);
  const bool detect = s.DetectTable;
  for (QWidget* w : std::initializer_list<QWidget*>{
           DontCorrectCheck, ExactnessLabel, DetectionExactnessEdit, DetectionExactnessSpin}) {
    w->setEnabled(detect);
  }
}

void TOptionsForm::refreshHints() {
  const bool on = core_.settings.ShowHint;
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(on ? w->statusTip() : QString());
}

void TOptionsForm::refreshStayOnTop() {
  const bool onTop = core_.settings.FullScreen;
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible) show();
}

void TOptionsForm::SelectSpeedUnit() {
  const QSignalBlocker block(SpeedUnitCombo);
  SpeedUnitCombo->setCurrentIndex(core_.settings.SpeedUnit);
}

// --- Speed ---

void TOptionsForm::ResetMultiplierButtonClick() {
  SpeedScroll->setValue(250);
}

// --- Appearance ---

std::optional<QColor> TOptionsForm::chooseColor(std::int32_t stored) {
  const QColor preset = StoredToColor(stored);
  if (host_.chooseColor) return host_.chooseColor(preset);
  const QColor c = QColorDialog::getColor(preset, this);
  if (!c.isValid()) return std::nullopt;
  return c;
}

void TOptionsForm::FontButtonClick() {
  const ReaderSettings& s = core_.settings;
  const QFont preset(UiText(s.FontName), s.FontSize);
  std::optional<QFont> chosen;
  if (host_.chooseFont) {
    chosen = host_.chooseFont(preset);
  } else {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, preset, this, u"Font"_s);
    if (ok) chosen = f;
  }
  if (!chosen) return;
  // One change: the main window places the word once. The character set of
  // the reading labels is never the dialog's.
  const ViewNotifier::Batch batch(core_.views());
  core_.ApplyOption(OptionKey::FontName, ProgramBytes(chosen->family()));
  core_.ApplyOption(OptionKey::FontSize,
                    std::clamp(chosen->pointSize(), kMinFontSize, kMaxFontSize));
}

void TOptionsForm::ColorButtonClick() {
  if (const auto c = chooseColor(core_.settings.FontColor)) {
    core_.ApplyOption(OptionKey::FontColor, ColorToStored(*c));
  }
}

// Each gradient button's dialog starts from the library panel's gradient,
// whose start is the second colour and whose end is the first.
void TOptionsForm::Gradient1ButtonClick() {
  if (const auto c = chooseColor(core_.settings.SecondGradientColor)) {
    core_.ApplyOption(OptionKey::FirstGradientColor, ColorToStored(*c));
  }
}

void TOptionsForm::Gradient2ButtonClick() {
  if (const auto c = chooseColor(core_.settings.FirstGradientColor)) {
    core_.ApplyOption(OptionKey::SecondGradientColor, ColorToStored(*c));
  }
}

void TOptionsForm::OptionsWindowColorButtonClick() {
  if (const auto c = chooseColor(core_.settings.OptionsWindowColor)) {
    core_.ApplyOption(OptionKey::OptionsWindowColor, ColorToStored(*c));
  }
}

void TOptionsForm::refreshFontAndColors() {
  const ReaderSettings& s = core_.settings;
  Label13->setText(UiText(s.FontName) + u", "_s + QString::number(s.FontSize));
  QFont sample(UiText(s.FontName), 10);
  Label13->setFont(sample);
  QPalette p = Label13->palette();
  p.setColor(QPalette::WindowText, StoredToColor(s.FontColor));
  Label13->setPalette(p);
  auto fill = [](QLabel* l, std::int32_t stored) {
    QPalette lp = l->palette();
    lp.setColor(QPalette::Window, StoredToColor(stored));
    l->setPalette(lp);
    l->setAutoFillBackground(true);
  };
  fill(Sample1Label, s.FirstGradientColor);
  fill(Sample2Label, s.SecondGradientColor);
  QPalette window = palette();
  window.setColor(QPalette::Window, StoredToColor(s.OptionsWindowColor));
  setPalette(window);
  Shape1->setBrushColor(StoredToColor(s.OptionsWindowColor));
}

// --- The long timers ---

void TOptionsForm::StartReadingExtras() {
  if (core_.settings.RemindRest) restTimers_->StartReminder();
}

void TOptionsForm::SetSlowDownTimer(bool on) {
  restTimers_->SetSlowDownTimer(on);
}

void TOptionsForm::RemindRestTimerTimer() {
  // The timer is already off: the next start of reading arms it afresh.
  if (host_.pauseClick) host_.pauseClick();
  core_.dialogs().ShowMessage(kRestReminderCaption,
                              RestReminderText(ProgramBytes(RemindRestEdit->text())));
}

// --- Service ---

void TOptionsForm::LoadOptionsButtonClick() {
  const int page = page_;
  if (!core_.LoadSettings()) return;
  FileList->clear();
  SwitchPage(page);
}

void TOptionsForm::SaveOptionsButtonClick() {
  if (host_.beforeSave) host_.beforeSave();
  core_.SaveSettings();
}

void TOptionsForm::showConversionError(const Result& r) {
  if (!r) core_.dialogs().ShowMessage(core_.messages.Text(Msg::OVError), r.message());
}

}  // namespace orv::gui
