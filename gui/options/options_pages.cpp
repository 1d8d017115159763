// The pages of the options window that are switches and fields: Speed,
// Interface, Appearance, Sound, Synch and Service, and what every page shares.
#include "options/options_pages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "localization/locale_combo_box.h"
#include "localization/window_localizer.h"
#include "options/gap_check_box.h"
#include "options/option_bindings.h"
#include "options/options_form.h"
#include "options/page_widgets.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "settings/history_sync.h"
#include "settings/option_table.h"
#include "sound/sound_page.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

// --- What every page shares ---

OptionsPage::OptionsPage(TOptionsForm& form, const char* objectName, const char* caption,
                         unsigned mask)
    : QGroupBox(QString::fromLatin1(caption), &form), form_(form), core_(form.core()) {
  setObjectName(QString::fromLatin1(objectName));
  // From here on the core calls ViewChanged for the bits in mask. bindings_ is still empty until
  // the page calls bindOptions, which is why ViewChanged tests it.
  core_.views().Subscribe(this, mask);
}

// The notifier holds a plain pointer to the page, so the subscription must end with it.
OptionsPage::~OptionsPage() {
  core_.views().Unsubscribe(this);
}

// Call this at the end of a page's constructor. Controls are looked up by objectName among the
// page's children, and a widget becomes a child only once its layout hangs in the page's own
// layout; one added later would stay unbound. It only connects the controls: their values come
// with the next ViewChanged.
void OptionsPage::bindOptions() {
  bindings_ = std::make_unique<OptionBindings>(core_, *this);
}

// Table-bound controls are set first, then the page's own refresh runs. The added
// kViewOptionControls bit goes to the bindings alone: for a change of kViewAutodetect by itself,
// refresh still sees just that bit.
void OptionsPage::ViewChanged(unsigned what) {
  // The detection switch is ticked by the tables too.
  if (bindings_) bindings_->Refresh(what | ((what & kViewAutodetect) ? kViewOptionControls : 0u));
  refresh(what);
}

ReaderCore& OptionsPage::core() {
  return core_;
}

// The status tip is the lasting copy of the hint. When ShowHint changes, TOptionsForm::ViewChanged
// sets every child's tool tip again from its status tip, so a hint given only as a tool tip would
// be lost there.
void OptionsPage::setHint(QWidget* control, const QString& hint) {
  control->setStatusTip(hint);
  control->setToolTip(core().settings.ShowHint ? hint : QString());
}

// The pattern also matches an empty text, so a cleared field is still accepted and reported to the
// core. It restricts characters, not the value: any range has to be kept elsewhere. The edit owns
// the validator and deletes it.
void OptionsPage::digitsOnly(QLineEdit* edit) {
  // The field takes digits only, typed or pasted; the keys that edit
  // (Backspace, Delete, the caret's, Ctrl+A) and a selection replaced by
  // what is typed work as in any field.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
}

// --- Speed ---

SpeedPage::SpeedPage(TOptionsForm& form)
    : OptionsPage(form, "SpeedGroup", " Speed ", kViewSpeed | kViewOptionControls) {
  QVBoxLayout* l = PageLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(Named(new QLabel(u"Global speed multiplier:"_s), "SpeedMultiplierLabel"));
  SpeedEdit = Named(new QLineEdit(u"1.00"_s), "SpeedEdit");
  // The field only displays the factor: refresh computes it from SpeedScroll, and the user changes
  // it through the bar or the reset button.
  SpeedEdit->setReadOnly(true);
  SpeedEdit->setEnabled(false);
  SpeedEdit->setMaximumWidth(80);
  setHint(SpeedEdit, u"Value"_s);
  row->addWidget(SpeedEdit);
  auto* reset = Named(new QToolButton, "ResetMultiplierButton");
  reset->setText(u"1"_s);
  reset->setAutoRaise(true);
  setHint(reset, u"Reset to 1"_s);
  connect(reset, &QToolButton::clicked, this, &SpeedPage::ResetMultiplierButtonClick);
  row->addWidget(reset);
  row->addStretch();
  l->addLayout(row);

  SpeedScroll = Named(new QScrollBar(Qt::Horizontal), "SpeedScroll");
  SpeedScroll->setRange(kMinSpeedMultiplier, kMaxSpeedMultiplier);
  SpeedScroll->setPageStep(10);
  // 250 is the neutral position, 250 * 0.004 = 1, matching the text SpeedEdit starts with. Setting
  // it here does not touch the stored speed, because the bar is connected only by bindOptions at
  // the end.
  SpeedScroll->setValue(250);
  setHint(SpeedScroll, u"Main speed multiplier"_s);
  l->addWidget(SpeedScroll);
  l->addSpacing(6);

  // The names must equal the control names in the option table, since binding goes by name; the
  // captions play no part in it.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"LongWordCheck", "Enable long word delay correction", "Slow down for long words (>8)"},
      {"ShortWordCheck", "Enable short word delay correction", "Speed up for short words (<8)"},
      {"LengthSensitiveCheck", "Use length sensetive calculation",
       "Delay correction depends on word length (recommended)"},
  };
  for (const auto& c : checks) {
    auto* box = Named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }

  auto* slow = new GapCheckBox(u"Slow down for           % every          minutes"_s, this);
  Named<QCheckBox>(slow, "SlowDownCheck");
  setHint(slow, u"Slow speed down periodically with specified interval"_s);
  SlowDownAmountEdit = NumberEdit("SlowDownAmountEdit", 3, "50");
  setHint(SlowDownAmountEdit, u"Amount in percents"_s);
  SlowDownPeriodEdit = NumberEdit("SlowDownPeriodEdit", 4, "20");
  setHint(SlowDownPeriodEdit, u"Period in minutes"_s);
  // The order matters: each call takes the next gap from the left, so the amount lands before the
  // % sign and the period before "minutes".
  for (QLineEdit* e : {SlowDownAmountEdit, SlowDownPeriodEdit}) {
    slow->addGapEdit(e);
    digitsOnly(e);
  }
  l->addWidget(slow);
  l->addStretch();
  bindOptions();
}

// Moving the bar is enough: its valueChanged handler from OptionBindings hands 250 to the core. If
// the bar already stands at 250, Qt sends no signal and nothing happens.
void SpeedPage::ResetMultiplierButtonClick() {
  SpeedScroll->setValue(250);
}

void SpeedPage::refresh(unsigned what) {
  if (what & kViewSpeed) {
    // Computed from the core's value rather than the widget's, so it holds whatever the bar shows
    // at this moment. A SpeedScroll of 375 would read 1.5.
    SpeedEdit->setText(OptionBindings::SpeedFactorText(core().optionControls.SpeedScroll * 0.004));
  }
  if (what & kViewOptionControls) {
    // The two fields can be edited only while the slow-down itself is on; their texts stay as they
    // are.
    SlowDownAmountEdit->setEnabled(core().settings.SlowDown);
    SlowDownPeriodEdit->setEnabled(core().settings.SlowDown);
  }
}

// --- Interface ---

InterfacePage::InterfacePage(TOptionsForm& form)
    : OptionsPage(form, "InterfaceGroup", " Interface", kViewOptionControls) {
  QVBoxLayout* l = PageLayout(this);
  // The two lists side by side, their labels above them, leave the height to
  // the eight switches.
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  grid->setHorizontalSpacing(6);
  grid->addWidget(Named(new QLabel(u"Interface language:"_s), "LocaleLabel"), 0, 0);
  // This list holds names, not numbers, so OptionBindings passes it over.
  // TOptionsForm::SetLocalizer finds it by this objectName and connects it to the localizer.
  LocaleCombo = Named(new TLocaleComboBox, "LocaleCombo");
  grid->addWidget(LocaleCombo, 1, 0);
  grid->addWidget(Named(new QLabel(u"Speed unit: "_s), "SpeedUnitLabel"), 0, 1);
  SpeedUnitCombo = Named(new QComboBox, "SpeedUnitCombo");
  // The entry's index is the stored SpeedUnit: 0 for words/minute, 1 for chars/second. Reordering
  // the entries would change the meaning of saved settings.
  SpeedUnitCombo->addItems({u"words/minute"_s, u"chars/second"_s});
  grid->addWidget(SpeedUnitCombo, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  l->addLayout(grid);

  // A caption need not resemble its control's name: StayOnTopCheck is the full screen switch. The
  // name is what binds it, so only the caption may be reworded freely.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"StayOnTopCheck", "Full screen mode", "Toggle full screen mode"},
      {"PrevNextCheck", "Show three words", "Use three-word mode"},
      {"ShowClockCheck", "Show system time", "Show clock while reading"},
      {"ShowHintCheck", "Show hints", "Show hints"},
      {"PauseOnMinimizeCheck", "Pause on minimize", ""},
      {"MinimizeOnDeactivateCheck", "Minimize on deactivate", "Minimize on program deactivation"},
      {"HideCursorCheck", "Hide mouse cursor", "Hide mouse cursor"},
      {"AutoHidePanelCheck", "Lock info panel", "Hide info panel automatically"},
  };
  l->addSpacing(2);
  for (const auto& c : checks) {
    auto* box = Named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    // PauseOnMinimizeCheck has an empty hint and is left without a status tip or tool tip.
    if (*c.hint) setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }
  l->setSpacing(0);
  l->addStretch();
  bindOptions();
}

// Shows the stored unit without a change signal, so selecting it here cannot be taken for a choice
// by the user.
void InterfacePage::SelectSpeedUnit() {
  const QSignalBlocker block(SpeedUnitCombo);
  SpeedUnitCombo->setCurrentIndex(core().settings.SpeedUnit);
}

// --- Appearance ---

AppearancePage::AppearancePage(TOptionsForm& form)
    : OptionsPage(form, "AppearanceGroup", " Appearance  ",
                  kViewFont | kViewColors | kViewAids | kViewOptionControls) {
  QVBoxLayout* l = PageLayout(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  auto* font = Button("FontButton", "Select font face");
  setHint(font, u"Word font"_s);
  connect(font, &QPushButton::clicked, this, &AppearancePage::FontButtonClick);
  auto* color = Button("ColorButton", "Select font color");
  setHint(color, u"Word font color"_s);
  connect(color, &QPushButton::clicked, this, &AppearancePage::ColorButtonClick);
  grid->addWidget(font, 0, 0);
  grid->addWidget(color, 0, 1);
  grid->addWidget(Named(new QLabel(u"Current font:"_s), "Label12"), 1, 0);
  Label13 = Named(new QLabel, "Label13");
  // Label13 shows a font name from the settings; as plain text, characters that look like markup
  // are displayed literally.
  Label13->setTextFormat(Qt::PlainText);
  grid->addWidget(Label13, 2, 0, 1, 2);

  auto* gradient1 = Button("Gradient1Button", "Gradient color 1");
  setHint(gradient1, u"First background gradient color"_s);
  connect(gradient1, &QPushButton::clicked, this, &AppearancePage::Gradient1ButtonClick);
  auto* gradient2 = Button("Gradient2Button", "Gradient color 2");
  setHint(gradient2, u"Second background gradient color"_s);
  connect(gradient2, &QPushButton::clicked, this, &AppearancePage::Gradient2ButtonClick);
  Sample1Label = Named(new QLabel, "Sample1Label");
  setHint(Sample1Label, u"Current first color sample"_s);
  Sample2Label = Named(new QLabel, "Sample2Label");
  setHint(Sample2Label, u"Current second color sample"_s);
  // The samples have no text: refresh gives each a Window colour in its palette, and that colour
  // is painted only because autoFillBackground is on.
  for (QLabel* s : {Sample1Label, Sample2Label}) {
    s->setFixedSize(40, 20);
    s->setFrameShape(QFrame::Box);
    s->setAutoFillBackground(true);
  }
  grid->addWidget(gradient1, 3, 0);
  grid->addWidget(Sample1Label, 3, 1, Qt::AlignLeft);
  grid->addWidget(gradient2, 4, 0);
  grid->addWidget(Sample2Label, 4, 1, Qt::AlignLeft);
  auto* window = Button("OptionsWindowColorButton", "Options window color");
  connect(window, &QPushButton::clicked, this, &AppearancePage::OptionsWindowColorButtonClick);
  grid->addWidget(window, 5, 0);

  // The reading aids.
  auto* focus = Named(new QCheckBox(u"Mark the focus letter"_s), "FocusLetterCheck");
  setHint(focus, u"Mark the letter the eye rests on and keep it at one place"_s);
  FocusColorButton = Button("FocusColorButton", "Focus color");
  setHint(FocusColorButton, u"Color of the focus letter"_s);
  connect(FocusColorButton, &QPushButton::clicked, this, &AppearancePage::FocusColorButtonClick);
  grid->addWidget(focus, 6, 0);
  grid->addWidget(FocusColorButton, 6, 1);
  auto* context =
      Named(new QCheckBox(u"Show the text around the word\nwhen paused"_s), "ContextOnPauseCheck");
  setHint(context, u"While paused, show the sentence around the word; click a word to go there"_s);
  grid->addWidget(context, 7, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  l->addLayout(grid);
  // How many words a start after a pause goes back.
  auto* rewind = new QHBoxLayout;
  rewind->setSpacing(4);
  rewind->addWidget(Named(new QLabel(u"Go back"_s), "RewindWordsLabel"));
  // Nothing in this class keeps a pointer to the edit, as refresh has no need of it; it is reached
  // through its objectName.
  auto* rewindEdit = NumberEdit("RewindWordsEdit", 2, "0");
  rewindEdit->setMaximumWidth(34);
  setHint(rewindEdit, u"Words read again when reading resumes after a pause (0 to 20)"_s);
  digitsOnly(rewindEdit);
  rewind->addWidget(rewindEdit);
  rewind->addWidget(Named(new QLabel(u"words when reading resumes"_s), "RewindWordsLabel2"));
  rewind->addStretch();
  l->addLayout(rewind);
  l->addStretch();
  bindOptions();
}

// The colour handlers share one pattern: open the chooser on a stored colour, and apply the answer
// only if there is one. Nothing is repainted here; the page redraws its samples in refresh.
void AppearancePage::FocusColorButtonClick() {
  if (const auto c = chooseColor(core().settings.FocusColor)) {
    core().ApplyOption(OptionKey::FocusColor, ColorToStored(*c));
  }
}

// Turns a stored colour into a dialog preset and returns the user's choice, or nullopt when there
// is none, so callers leave the option untouched. A chooser supplied by the host replaces the Qt
// dialog entirely.
std::optional<QColor> AppearancePage::chooseColor(std::int32_t stored) {
  const QColor preset = StoredToColor(stored);
  if (form_.host().chooseColor) return form_.host().chooseColor(preset);
  const QColor c = QColorDialog::getColor(preset, this);
  // QColorDialog reports Cancel as an invalid colour; passing that on would store a colour nobody
  // picked.
  if (!c.isValid()) return std::nullopt;
  return c;
}

// Family and size are two options, so one choice in the dialog leads to two ApplyOption calls,
// held together by the batch. Other traits picked in the dialog, such as bold or italic, are not
// stored.
void AppearancePage::FontButtonClick() {
  const ReaderSettings& s = core().settings;
  const QFont preset(UiText(s.FontName), s.FontSize);
  std::optional<QFont> chosen;
  if (form_.host().chooseFont) {
    chosen = form_.host().chooseFont(preset);
  } else {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, preset, this, u"Font"_s);
    // On Cancel getFont still returns a font, the preset, so ok alone tells whether the user
    // chose.
    if (ok) chosen = f;
  }
  if (!chosen) return;
  // One change: the main window places the word once. The character set of
  // the reading labels is never the dialog's.
  const ViewNotifier::Batch batch(core().views());
  (void)core().ApplyOption(OptionKey::FontName, ProgramBytes(chosen->family()));  // any text
  // The clamp also covers a font whose size was set in pixels: its pointSize is -1, which becomes
  // the smallest reading size.
  core().ApplyOption(OptionKey::FontSize,
                     std::clamp(chosen->pointSize(), kMinReadingFontSize, kMaxReadingFontSize));
}

void AppearancePage::ColorButtonClick() {
  if (const auto c = chooseColor(core().settings.FontColor)) {
    core().ApplyOption(OptionKey::FontColor, ColorToStored(*c));
  }
}

// Each gradient button's dialog starts from the library panel's gradient,
// whose start is the second colour and whose end is the first.
void AppearancePage::Gradient1ButtonClick() {
  // The colour shown and the colour written differ. With a red first and a blue second colour,
  // this dialog opens on blue and the choice replaces red; Cancel leaves both alone.
  if (const auto c = chooseColor(core().settings.SecondGradientColor)) {
    core().ApplyOption(OptionKey::FirstGradientColor, ColorToStored(*c));
  }
}

void AppearancePage::Gradient2ButtonClick() {
  if (const auto c = chooseColor(core().settings.FirstGradientColor)) {
    core().ApplyOption(OptionKey::SecondGradientColor, ColorToStored(*c));
  }
}

void AppearancePage::OptionsWindowColorButtonClick() {
  if (const auto c = chooseColor(core().settings.OptionsWindowColor)) {
    core().ApplyOption(OptionKey::OptionsWindowColor, ColorToStored(*c));
  }
}

// Ignores the mask: everything shown is cheap to set, so a change in any of the subscribed groups
// redraws it all.
void AppearancePage::refresh(unsigned) {
  const ReaderSettings& s = core().settings;
  Label13->setText(UiText(s.FontName) + u", "_s + QString::number(s.FontSize));
  // The sample uses the reading font's family at a fixed 10 points; at the real reading size,
  // which the text names, a large font would stretch the page.
  Label13->setFont(QFont(UiText(s.FontName), 10));
  QPalette p = Label13->palette();
  p.setColor(QPalette::WindowText, StoredToColor(s.FontColor));
  Label13->setPalette(p);
  // Copies the label's palette and changes only its Window colour, so the other roles stay as they
  // were.
  const auto fill = [](QLabel* l, std::int32_t stored) {
    QPalette lp = l->palette();
    lp.setColor(QPalette::Window, StoredToColor(stored));
    l->setPalette(lp);
  };
  // The focus letter's button shows its colour.
  QPixmap swatch(12, 12);
  swatch.fill(StoredToColor(s.FocusColor));
  FocusColorButton->setIcon(QIcon(swatch));
  fill(Sample1Label, s.FirstGradientColor);
  fill(Sample2Label, s.SecondGradientColor);
}

// --- Sound ---

SoundOptionsPage::SoundOptionsPage(TOptionsForm& form)
    : OptionsPage(form, "SoundGroup", " Sound  ", 0) {
  // The page subscribes to no view bits and binds no options of its own; SoundPage gets the core
  // directly and fills the whole group.
  sound_ = new SoundPage(core(), this);
  PageLayout(this)->addWidget(sound_, 1);
}

// --- Synch ---

SynchPage::SynchPage(TOptionsForm& form)
    : OptionsPage(form, "SynchGroup", " Synchronization ", kViewOptionControls) {
  auto* l = PageGrid(this);
  FileList = Named(new QListWidget, "FileList");
  // Without tracking, Qt reports moves only while a button is held, and the tool tip with the
  // entry's text would not follow the pointer.
  FileList->setMouseTracking(true);
  // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not on
  // the list.
  FileList->viewport()->installEventFilter(this);
  // The list spans rows 0 to 3 beside three buttons; row 3 alone stretches, which keeps the
  // buttons together at the top.
  l->addWidget(FileList, 0, 0, 4, 1);
  auto* add = Button("AddFileButton", "Add file");
  setHint(add, u"Add file Orvandelle' INI file"_s);
  connect(add, &QPushButton::clicked, this, &SynchPage::AddFileButtonClick);
  auto* del = Button("DelFileButton", "Del file");
  setHint(del, u"Delete selected file"_s);
  connect(del, &QPushButton::clicked, this, &SynchPage::DelFileButtonClick);
  auto* synch = Button("SynchronizeButton", "Synchronize");
  setHint(synch, u"Synchronize history items in selected files"_s);
  connect(synch, &QPushButton::clicked, this, &SynchPage::SynchronizeButtonClick);
  l->addWidget(add, 0, 1);
  l->addWidget(del, 1, 1);
  l->addWidget(synch, 2, 1);
  auto* automatic = Named(new QCheckBox(u"Synchronize at start-up and exit"_s), "SyncAutoCheck");
  setHint(automatic,
          u"Merge the history with the listed files after the start and before the exit"_s);
  l->addWidget(automatic, 4, 0, 1, 2);
  l->setRowStretch(3, 1);
  l->setColumnStretch(0, 1);
  bindOptions();
  // bindOptions only connects, so the list is filled here at once.
  refresh(kViewOptionControls);
}

void SynchPage::refresh(unsigned what) {
  if (!(what & kViewOptionControls)) return;
  const std::vector<std::string> files = core().SyncFiles();
  // The row is read before clear, which drops the selection. With the last of three files selected
  // (row 2) and that file removed, two remain and min(2, 1) selects row 1; an empty list selects
  // nothing.
  const int row = FileList->currentRow();
  FileList->clear();
  for (const std::string& f : files) FileList->addItem(PathText(f));
  if (row >= 0 && FileList->count() > 0)
    FileList->setCurrentRow(std::min(row, FileList->count() - 1));
}

// Neither this nor DelFileButtonClick touches the list: the core owns the files, and FileList is
// filled from it in refresh. A cancelled dialog gives no file and changes nothing.
void SynchPage::AddFileButtonClick() {
  const auto chosen =
      core().dialogs().ChooseFile("Add file with history items", "ov.ini|ov.ini|All files|*.*");
  if (chosen) core().AddSyncFile(*chosen);
}

void SynchPage::DelFileButtonClick() {
  // currentRow is -1 when nothing is selected. The row doubles as the index into the core's files,
  // so refresh must keep their order and FileList must not be sorted.
  const int row = FileList->currentRow();
  if (row >= 0) core().RemoveSyncFile(static_cast<std::size_t>(row));
}

void SynchPage::SynchronizeButtonClick() {
  core().Synchronize();
}

bool SynchPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FileList->viewport() && event->type() == QEvent::MouseMove) {
    FileListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  // Returns false even for the moves it uses, so the list still gets them.
  return false;
}

// Shows the entry under the pointer in brackets, so a path too long for the narrow list can be
// read whole: book.ini gives [book.ini]. Away from the entries itemAt is null, and the empty text
// clears the old tip.
void SynchPage::FileListMouseMove(const QPoint& at) {
  const QListWidgetItem* item = FileList->itemAt(at);
  FileList->setToolTip(item ? u" ["_s + item->text() + u"]"_s : QString());
}

// --- Service ---

ServicePage::ServicePage(TOptionsForm& form)
    : OptionsPage(form, "ServiceGroup", " Service ", kViewOptionControls) {
  QVBoxLayout* l = PageLayout(this);
  // One run of blanks makes one gap, so exactly one edit belongs in this caption.
  auto* remind = new GapCheckBox(u"Remind to rest every          minutes"_s, this);
  Named<QCheckBox>(remind, "RemindRestCheck");
  setHint(remind, u"Pause reading after specified interval"_s);
  RemindRestEdit = NumberEdit("RemindRestEdit", 3, "30");
  setHint(RemindRestEdit, u"Period in minutes"_s);
  remind->addGapEdit(RemindRestEdit);
  digitsOnly(RemindRestEdit);
  l->addWidget(remind);

  // Besides the table binding, the name SaveOptionsCheck is used by the destructor of
  // TOptionsForm, which looks the box up to decide whether to write the settings. Renaming it here
  // alone would break that.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } checks[] = {
      {"AutoSaveCheck", "Autosave position and history info", "Save history info periodically"},
      {"LastFileCheck", "Load last opened file at start up", "Load file you've read last time"},
      {"ShowStatisticCheck", "Show statistics at the end of file",
       "Enable to show statistics after the reading"},
      {"SaveOptionsCheck", "Save program' settings on exit", "Save user-defined settings on exit"},
      {"UseHistoryCheck", "Resume books where reading stopped",
       "Open a book read before at the place, speed and table it was left with"},
      {"ReadingLogCheck", "Keep a reading log",
       "Keep each reading session for the reading statistics (F7)"},
  };
  for (const auto& c : checks) {
    auto* box = Named(new QCheckBox(QString::fromLatin1(c.caption)), c.name);
    setHint(box, QString::fromLatin1(c.hint));
    l->addWidget(box);
  }
  l->addStretch();
  auto* buttons = new QHBoxLayout;
  auto* load = Button("LoadOptionsButton", "Load settings ...");
  setHint(load, u"Load settings from file"_s);
  connect(load, &QPushButton::clicked, this, &ServicePage::LoadOptionsButtonClick);
  auto* save = Button("SaveOptionsButton", "Save settings ...");
  setHint(save, u"Save current settings to file"_s);
  connect(save, &QPushButton::clicked, this, &ServicePage::SaveOptionsButtonClick);
  buttons->addWidget(load);
  buttons->addWidget(save);
  l->addLayout(buttons);
  bindOptions();
}

void ServicePage::refresh(unsigned what) {
  // The period can be edited only while the reminder is switched on.
  if (what & kViewOptionControls) RemindRestEdit->setEnabled(core().settings.RemindRest);
}

void ServicePage::LoadOptionsButtonClick() {
  // Noted before the load, so that SettingsLoaded can show the same page again afterwards.
  const int page = form_.currentPage();
  {
    // The settings and the language the file names reach every window in
    // one batch: each is drawn and laid out once.
    const ViewNotifier::Batch batch(core().views());
    const auto path = core().LoadSettings();
    // No path means nothing was loaded: the language and the current page stay as they are.
    if (!path) return;
    // The localizer is made after the window, so it may be null. It reads the same file the
    // settings came from.
    if (TLocalizer* localizer = form_.localizer()) localizer->LoadSettingsFrom(*path);
  }
  // Stands outside the inner block on purpose: the batch has ended by the time the page is
  // switched.
  form_.SettingsLoaded(page);
}

// The order matters: the host's beforeSave brings its state up to date first, then the core writes
// the settings and returns the path, and only then can the localizer add the language to that
// file. Unlike the save at exit, the result of beforeSave does not stop this one. Without a path,
// the localizer writes nothing.
void ServicePage::SaveOptionsButtonClick() {
  if (form_.host().beforeSave) form_.host().beforeSave();
  const auto path = core().SaveSettings();
  if (path && form_.localizer()) form_.localizer()->SaveSettingsTo(*path);
}

}  // namespace orv::gui
