/*
 * Shows the music player and its playlist on two tabs and turns clicks, keys and drops into calls
 * on Music or, for the check boxes, on the core's options. What is shown comes back the other way:
 * ViewChanged picks a refresh for each flag set, and the refreshes read the settings, the
 * playlist's lines and Music's display. A row number in the list doubles as the index of the
 * playlist line, so handlers pass on rows and never texts. Changes the page makes to its own
 * controls must not come back as commands; settingScroll_ ensures that for the seek bar.
 */
#include "sound/sound_page.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/reader_core.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "settings/option_keys.h"
#include "sound/music.h"
#include "sound/playlist_rows.h"
#include "widgets/flat_controls.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

const char* const kAddDialogTitle = "Add audio file to playlist";
// Every kind the player plays.
const char* const kAddDialogFilter = "Audio files|*.wav;*.mp3;*.ogg;*.flac|All files|*.*";

// A playlist line: the count square with the song's play count, then the
// line's text, bold for the current song.
class PlaylistDelegate : public QStyledItemDelegate {
 public:
  // Keeps references only, so the music and the playlist must outlive the list that owns this
  // delegate.
  PlaylistDelegate(const Music& music, const Playlist& playlist, QObject* parent)
      : QStyledItemDelegate(parent), music_(music), playlist_(playlist) {}

  // Paints the whole row itself without calling the base class, so the selection's background and
  // text colour are chosen here as well. Play counts, the square's colour and the current song are
  // read at each paint; a change to them needs a repaint, not a new item.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto row = static_cast<std::size_t>(index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    QFont font = option.font;
    font.setBold(row == music_.current());
    painter->setFont(font);
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    const QRect text = option.rect.adjusted(kPlaylistTextX, 0, 0, 0);
    const QString line = index.data(Qt::DisplayRole).toString();
    // The text is cut by the metrics of the font just chosen. Bold is usually wider, so measuring
    // with the plain font could let the current song's title run past the edge.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(line, Qt::ElideRight, text.width()));

    const QColor square = StoredToColor(playlist_.CountColor);
    const QRect box = CountSquareRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(square);
    // Relative radii are percentages of half the side: for a square 13 pixels wide, 50 gives
    // corners of 3.25 pixels.
    painter->drawRoundedRect(box, 50, 50, Qt::RelativeSize);
    // The list's rows and the songs are separate containers, and a row may be painted before
    // refreshList has caught up with a shorter playlist. Such a row gets an empty square instead
    // of an index past the end.
    if (row < playlist_.songs.size()) {
      QFont digits = option.font;
      digits.setBold(false);
      // Digits are three pixels smaller than the box, but kept between 6 and 10: a box 13 high
      // gives 10, one 11 high gives 8, and one 7 high gives 6 rather than 4.
      digits.setPixelSize(std::max(6, std::min(box.height() - 3, 10)));
      painter->setFont(digits);
      painter->setPen(CountTextColor(square));
      painter->drawText(box, Qt::AlignCenter, QString::number(playlist_.songs[row].PlayTimes));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class gives the width; only the height is replaced, so that rows have the height
    // the count square is computed for.
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(PlaylistRowHeight(option.fontMetrics));
    return s;
  }

 private:
  const Music& music_;
  const Playlist& playlist_;
};

// The hint line shows the status tip; the pop-up follows ShowHint (applyShowHint).
void setHint(QWidget* w, const QString& hint) {
  // Sets no tool tip, so code that changes a hint after applyShowHint has run must set the tool
  // tip too, as refreshPlayer does for the title.
  w->setStatusTip(hint);
}

QToolButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setText(caption);
  b->setObjectName(QString::fromLatin1(name));
  // Expanding lets the buttons of a row share its width evenly and those of a column fill it.
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setHint(b, hint);
  return b;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QAction* item(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

// The controls are built before the subscription and the first refreshes, because all of these use
// the pointers that the build methods set.
SoundPage::SoundPage(ReaderCore& core, QWidget* parent)
    : QWidget(parent), core_(core), music_(core.music()) {
  setObjectName(u"SoundPage"_s);
  // A default SongDisplay holds the texts shown before any song sets its own. Their converted
  // forms are kept as the page's wording, which the SetDesign methods can replace.
  const SongDisplay design;
  designTitle_ = PathText(design.TitleSoundLabel);
  designFileSize_ = UiText(design.FileSizeSoundLabel);
  designLength_ = UiText(design.LengthSoundLabel);
  SoundPageControl = new QTabWidget(this);
  SoundPageControl->setObjectName(u"SoundPageControl"_s);
  SoundPageControl->setDocumentMode(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SoundPageControl);
  buildPlayer();
  buildPlaylist();
  buildMenu();
  core_.views().Subscribe(this, kViewPlaylist | kViewPlayer | kViewOptionControls | kViewHints);
  // Nothing has been announced to this page yet, so the present state is fetched once by hand.
  refreshChecks();
  refreshList();
  refreshPlayer();
  // Comes last because it derives the tool tips from status tips, and refreshPlayer may just have
  // changed the title's.
  applyShowHint();
}

SoundPage::~SoundPage() {
  // The core must not go on announcing changes to a page that is gone.
  core_.views().Unsubscribe(this);
}

void SoundPage::buildPlayer() {
  // Made without a parent, since addTab hands the sheet over to the tab widget. The same holds for
  // PlaylistSheet.
  PlayerSheet = new QWidget;
  PlayerSheet->setObjectName(u"PlayerSheet"_s);
  SoundPageControl->addTab(PlayerSheet, u"Player"_s);
  auto* v = new QVBoxLayout(PlayerSheet);

  auto* checks = new QHBoxLayout;
  EnableSoundCheck = check(PlayerSheet, "EnableSoundCheck", u"Autostart"_s);
  setHint(EnableSoundCheck, u"Enable music feature"_s);
  RepeatCheck = check(PlayerSheet, "RepeatCheck", u"Repeat"_s);
  ShuffleCheck = check(PlayerSheet, "ShuffleCheck", u"Shuffle"_s);
  for (QCheckBox* c : {EnableSoundCheck, RepeatCheck, ShuffleCheck}) checks->addWidget(c);
  checks->addStretch();
  v->addLayout(checks);
  connect(EnableSoundCheck, &QCheckBox::clicked, this, &SoundPage::EnableSoundCheckClick);
  connect(RepeatCheck, &QCheckBox::clicked, this, &SoundPage::RepeatCheckClick);
  connect(ShuffleCheck, &QCheckBox::clicked, this, &SoundPage::ShuffleCheckClick);

  auto* labels = new QGridLayout;
  // Puts a caption and its value side by side in one grid row and returns the value label, the
  // part refreshPlayer fills later.
  const auto addRow = [&](int row, const char* captionName, const QString& caption,
                          const char* name, const QString& hint) {
    labels->addWidget(PlainLabel(PlayerSheet, captionName, caption), row, 0);
    QLabel* value = PlainLabel(PlayerSheet, name);
    setHint(value, hint);
    labels->addWidget(value, row, 1);
    return value;
  };
  TitleSoundLabel =
      addRow(0, "TitleCaptionLabel", u"Title: "_s, "TitleSoundLabel", u"Song title"_s);
  FileSizeSoundLabel = addRow(1, "FileSizeCaptionLabel", u"File size: "_s, "FileSizeSoundLabel",
                              u"Song file size"_s);
  LengthSoundLabel =
      addRow(2, "LengthCaptionLabel", u"Length: "_s, "LengthSoundLabel", u"Song duration"_s);
  labels->setColumnStretch(1, 1);
  // A long title is cut at the page's edge rather than widening the page.
  TitleSoundLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  v->addLayout(labels);

  PlayerScroll = new QScrollBar(Qt::Horizontal, PlayerSheet);
  PlayerScroll->setObjectName(u"PlayerScroll"_s);
  setHint(PlayerScroll, u"Seekbar"_s);
  // A click on the bar leaves the keyboard focus where it was, so the arrow keys do not start
  // seeking.
  PlayerScroll->setFocusPolicy(Qt::NoFocus);
  // Milliseconds: an arrow moves a second, the trough ten.
  PlayerScroll->setSingleStep(1000);
  PlayerScroll->setPageStep(10000);
  // A drag seeks once, where the thumb is let go.
  PlayerScroll->setTracking(false);
  v->addWidget(PlayerScroll);
  // valueChanged also comes when refreshPlayer moves the bar; PlayerScrollChange tells the two
  // apart by settingScroll_.
  connect(PlayerScroll, &QScrollBar::valueChanged, this, &SoundPage::PlayerScrollChange);

  auto* buttons = new QHBoxLayout;
  PlaySoundButton = button(PlayerSheet, "PlaySoundButton", u"Play"_s, u"Open selected bookmark"_s);
  PauseSoundButton = button(PlayerSheet, "PauseSoundButton", u"Pause"_s, u"Pause play"_s);
  StopSoundButton = button(PlayerSheet, "StopSoundButton", u"Stop"_s, u"Stop play"_s);
  PreviousSoundButton =
      button(PlayerSheet, "PreviousSoundButton", u"Previous"_s, u"Open selected bookmark"_s);
  NextSoundButton = button(PlayerSheet, "NextSoundButton", u"Next"_s, u"Play next file"_s);
  for (QToolButton* b :
       {PlaySoundButton, PauseSoundButton, StopSoundButton, PreviousSoundButton, NextSoundButton}) {
    buttons->addWidget(b);
  }
  v->addLayout(buttons);
  v->addStretch();
  connect(PlaySoundButton, &QToolButton::clicked, this, &SoundPage::PlaySoundButtonClick);
  // Pause, Stop, Previous and Next share their handlers with the pop-up menu, so a change to one
  // of those handlers affects both.
  connect(PauseSoundButton, &QToolButton::clicked, this, &SoundPage::PauseMenuItemClick);
  connect(StopSoundButton, &QToolButton::clicked, this, &SoundPage::StopMenuItemClick);
  connect(PreviousSoundButton, &QToolButton::clicked, this, &SoundPage::PreviousMenuItemClick);
  connect(NextSoundButton, &QToolButton::clicked, this, &SoundPage::NextMenuItemClick);
}

void SoundPage::buildPlaylist() {
  PlaylistSheet = new QWidget;
  PlaylistSheet->setObjectName(u"PlaylistSheet"_s);
  SoundPageControl->addTab(PlaylistSheet, u"Playlist"_s);
  auto* h = new QHBoxLayout(PlaylistSheet);

  SoundList = new QListWidget(PlaylistSheet);
  SoundList->setObjectName(u"SoundList"_s);
  SoundList->setStatusTip(u"Playlist"_s);
  // Several lines can be selected for deleting; moving and Info work on the current line alone,
  // see selectedLine.
  SoundList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SoundList->setItemDelegate(new PlaylistDelegate(music_, core_.playlist(), SoundList));
  // The list may then measure one row and use its size for all, which holds because the delegate's
  // height depends on the font and not on the text.
  SoundList->setUniformItemSizes(true);
  // Long titles are cut short with an ellipsis instead.
  SoundList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SoundList->setContextMenuPolicy(Qt::CustomContextMenu);
  SoundList->setAcceptDrops(true);
  SoundList->viewport()->setAcceptDrops(true);
  // Files can be dropped in, but rows cannot be dragged, not even within the list; the order
  // changes through Move up and Move down. The drops are handled in eventFilter.
  SoundList->setDragDropMode(QAbstractItemView::DropOnly);
  // Without tracking, moves would arrive only while a button is held and the hint would not follow
  // the pointer from line to line.
  SoundList->viewport()->setMouseTracking(true);
  // A scroll area gets its mouse and drag events on the viewport but its keys on the list itself,
  // so both need the filter.
  SoundList->viewport()->installEventFilter(this);
  SoundList->installEventFilter(this);
  h->addWidget(SoundList, 1);
  connect(SoundList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* it) { SoundListDblClick(SoundList->row(it)); });
  // The position comes in the viewport's coordinates, not the list's. SoundListMenu is read when
  // the menu is asked for, so buildMenu may run after this.
  connect(SoundList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    SoundListMenu->popup(SoundList->viewport()->mapToGlobal(at));
  });

  auto* side = new QVBoxLayout;
  AddSoundButton =
      button(PlaylistSheet, "AddSoundButton", u"Add file"_s, u"Add file to playlist"_s);
  DeleteSoundButton = button(PlaylistSheet, "DeleteSoundButton", u"Delete"_s,
                             u"Delete selected files from the list"_s);
  MoveUpSoundButton =
      button(PlaylistSheet, "MoveUpSoundButton", u"Move up"_s, u"Move selected file up"_s);
  MoveDownSoundButton =
      button(PlaylistSheet, "MoveDownSoundButton", u"Move down"_s, u"Move selected file down"_s);
  ClearSoundButton = button(PlaylistSheet, "ClearSoundButton", u"Clear playlist "_s,
                            u"Remove all files from playlist"_s);
  for (QToolButton* b : {AddSoundButton, DeleteSoundButton, MoveUpSoundButton, MoveDownSoundButton,
                         ClearSoundButton}) {
    side->addWidget(b);
  }
  side->addStretch();
  h->addLayout(side);
  connect(AddSoundButton, &QToolButton::clicked, this, &SoundPage::AddSoundButtonClick);
  connect(DeleteSoundButton, &QToolButton::clicked, this, &SoundPage::DeleteSoundButtonClick);
  connect(MoveUpSoundButton, &QToolButton::clicked, this, &SoundPage::MoveUpMenuItemClick);
  connect(MoveDownSoundButton, &QToolButton::clicked, this, &SoundPage::MoveDownMenuItemClick);
  connect(ClearSoundButton, &QToolButton::clicked, this, &SoundPage::ClearSoundButtonClick);
}

// Apart from Play, which has a handler of its own, and Info, which has no button, the entries use
// the buttons' handlers.
void SoundPage::buildMenu() {
  SoundListMenu = new QMenu(this);
  SoundListMenu->setObjectName(u"SoundListMenu"_s);
  PlaybackMenu = SoundListMenu->addMenu(u"Playback"_s);
  PlaybackMenu->setObjectName(u"PlaybackMenu"_s);
  PlayMenuItem = item(PlaybackMenu, "PlayMenuItem", u"Play"_s);
  PauseMenuItem = item(PlaybackMenu, "PauseMenuItem", u"Pause"_s);
  StopMenuItem = item(PlaybackMenu, "StopMenuItem", u"Stop"_s);
  PreviousMenuItem = item(PlaybackMenu, "PreviousMenuItem", u"Previous"_s);
  NextMenuItem = item(PlaybackMenu, "NextMenuItem", u"Next"_s);
  MoveUpMenuItem = item(SoundListMenu, "MoveUpMenuItem", u"Move up"_s);
  MoveDownMenuItem = item(SoundListMenu, "MoveDownMenuItem", u"Move down"_s);
  DeleteMenuItem = item(SoundListMenu, "DeleteMenuItem", u"Delete"_s);
  ClearMenuItem = item(SoundListMenu, "ClearMenuItem", u"Clear"_s);
  InfoMenuItem = item(SoundListMenu, "InfoMenuItem", u"Info"_s);
  connect(PlayMenuItem, &QAction::triggered, this, &SoundPage::PlayMenuItemClick);
  connect(PauseMenuItem, &QAction::triggered, this, &SoundPage::PauseMenuItemClick);
  connect(StopMenuItem, &QAction::triggered, this, &SoundPage::StopMenuItemClick);
  connect(PreviousMenuItem, &QAction::triggered, this, &SoundPage::PreviousMenuItemClick);
  connect(NextMenuItem, &QAction::triggered, this, &SoundPage::NextMenuItemClick);
  connect(MoveUpMenuItem, &QAction::triggered, this, &SoundPage::MoveUpMenuItemClick);
  connect(MoveDownMenuItem, &QAction::triggered, this, &SoundPage::MoveDownMenuItemClick);
  connect(DeleteMenuItem, &QAction::triggered, this, &SoundPage::DeleteSoundButtonClick);
  connect(ClearMenuItem, &QAction::triggered, this, &SoundPage::ClearSoundButtonClick);
  connect(InfoMenuItem, &QAction::triggered, this, &SoundPage::InfoMenuItemClick);
}

// --- What the core changed ---

void SoundPage::ViewChanged(unsigned what) {
  // One call may carry several flags, so each is tested on its own. Hints come last and thereby
  // see the status tips that refreshPlayer has set.
  if (what & kViewOptionControls) refreshChecks();
  if (what & kViewPlaylist) refreshList();
  if (what & kViewPlayer) refreshPlayer();
  if (what & kViewHints) applyShowHint();
}

// The status tip is the one place a hint is stored; the tool tip is a copy of it or empty.
// Switching ShowHint off and on again therefore loses no hint.
void SoundPage::applyShowHint() {
  const bool on = core_.settings.ShowHint;
  for (QWidget* w : findChildren<QWidget*>()) {
    // The playlist's hints go to the hint line only.
    if (w != SoundList) w->setToolTip(on ? w->statusTip() : QString());
  }
}

// setChecked emits toggled but not clicked, and the handlers are connected to clicked, so showing
// the settings here does not apply them again.
void SoundPage::refreshChecks() {
  const ReaderSettings& s = core_.settings;
  EnableSoundCheck->setChecked(s.EnableSound);
  RepeatCheck->setChecked(s.SoundRepeat);
  ShuffleCheck->setChecked(s.SoundShuffle);
}

void SoundPage::refreshList() {
  const std::vector<std::string>& lines = core_.playlist().SoundList;
  // The items are rebuilt only if a line was added, removed or changed. A rebuild throws away
  // every item, and with them the selection.
  bool same = static_cast<std::size_t>(SoundList->count()) == lines.size();
  for (std::size_t i = 0; same && i < lines.size(); ++i) {
    same = SoundList->item(static_cast<int>(i))->text() == PathText(lines[i]);
  }
  if (!same) {
    // Rows keep their selection where a row of the same place remains.
    std::vector<int> selected;
    // Row numbers are saved because clear deletes the items. If rows 1 and 4 were selected and
    // four lines remain, row 1 is selected again and 4 is dropped, as the last row is now 3.
    for (const QListWidgetItem* it : SoundList->selectedItems()) {
      selected.push_back(SoundList->row(it));
    }
    const int focused = SoundList->currentRow();
    SoundList->clear();
    for (const std::string& line : lines) SoundList->addItem(PathText(line));
    // Putting the selection and the current row back is no user action, so the list's signals stay
    // quiet until the end of this block.
    const QSignalBlocker block(SoundList);
    if (focused >= 0 && focused < SoundList->count()) {
      // NoUpdate moves only the current row; the default would select it as well, even if it was
      // not selected before.
      SoundList->setCurrentRow(focused, QItemSelectionModel::NoUpdate);
    }
    for (const int row : selected) {
      if (row < SoundList->count()) SoundList->item(row)->setSelected(true);
    }
  }
  // Needed even when no line differs: the count, the square's colour or the current song may have
  // changed, and those exist only in the delegate's painting.
  SoundList->viewport()->update();
}

void SoundPage::refreshPlayer() {
  const SongDisplay& d = music_.display();
  // A text still at its design value shows the page's (translated) one.
  const SongDisplay design;
  TitleSoundLabel->setText(
      d.TitleSoundLabel == design.TitleSoundLabel ? designTitle_ : PathText(d.TitleSoundLabel));
  if (d.TitleHint != design.TitleHint) {
    setHint(TitleSoundLabel, PathText(d.TitleHint));
    TitleSoundLabel->setToolTip(core_.settings.ShowHint ? TitleSoundLabel->statusTip() : QString());
  }
  FileSizeSoundLabel->setText(d.FileSizeSoundLabel == design.FileSizeSoundLabel
                                  ? designFileSize_
                                  : UiText(d.FileSizeSoundLabel));
  LengthSoundLabel->setText(
      d.LengthSoundLabel == design.LengthSoundLabel ? designLength_ : UiText(d.LengthSoundLabel));
  // The program moves the bar: that is no seek.
  settingScroll_ = true;
  // The maximum goes first because setValue cuts to the range: with an old maximum of 60000, a
  // position of 90000 would end up at 60000. Lowering the maximum can itself move the thumb, so
  // this line too has to run with settingScroll_ set. A negative SeekMax counts as 0.
  PlayerScroll->setMaximum(std::max(0, d.SeekMax));
  // The thumb stays under the pointer while the user drags it.
  if (!PlayerScroll->isSliderDown()) PlayerScroll->setValue(d.SeekPosition);
  // The bar's signal is delivered inside the calls above, so the flag can be cleared right after
  // them.
  settingScroll_ = false;
}

// Like its two siblings, replaces the wording shown while no song has set a text. The refresh
// shows it at once, but only if the display still has its design value; a song's own text stays.
void SoundPage::SetDesignTitle(const QString& text) {
  designTitle_ = text;
  refreshPlayer();
}

void SoundPage::SetDesignFileSize(const QString& text) {
  designFileSize_ = text;
  refreshPlayer();
}

void SoundPage::SetDesignLength(const QString& text) {
  designLength_ = text;
  refreshPlayer();
}

// --- Handlers ---

void SoundPage::PlaySoundButtonClick() {
  // Plays without regard to the selected line; a certain line is played by double-clicking it.
  music_.PlayMusic();
}

void SoundPage::PlayMenuItemClick() {
  music_.PlayMusic();
}

void SoundPage::PauseMenuItemClick() {
  music_.PauseMusic();
}

void SoundPage::StopMenuItemClick() {
  music_.StopMusic();
}

void SoundPage::PreviousMenuItemClick() {
  music_.PreviousSong();
}

void SoundPage::NextMenuItemClick() {
  music_.NextSong();
}

// The box has already toggled when clicked arrives, so isChecked is the state the user wants. It
// is passed on as 1 or 0, and the two handlers below do the same.
void SoundPage::EnableSoundCheckClick() {
  core_.ApplyOption(OptionKey::EnableSound, EnableSoundCheck->isChecked() ? 1 : 0);
}

void SoundPage::RepeatCheckClick() {
  core_.ApplyOption(OptionKey::SoundRepeat, RepeatCheck->isChecked() ? 1 : 0);
}

void SoundPage::ShuffleCheckClick() {
  core_.ApplyOption(OptionKey::SoundShuffle, ShuffleCheck->isChecked() ? 1 : 0);
}

void SoundPage::PlayerScrollChange(int value) {
  // Let through are changes the user made with the thumb, the arrows or the trough; the value is
  // the new position in milliseconds.
  if (settingScroll_) return;
  music_.PlayerScrollChange(value);
}

void SoundPage::AddSoundButtonClick() {
  const std::vector<std::string> paths =
      core_.dialogs().ChooseFiles(kAddDialogTitle, kAddDialogFilter);
  music_.AddSongs(paths);
}

// Folders and names that do not exist are left out, and the rest keep the order they were dropped
// in.
void SoundPage::AddDroppedFiles(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& p : paths) {
    if (QFileInfo(p).isFile()) files.push_back(PathBytes(p));
  }
  music_.AddSongs(files);
}

void SoundPage::DeleteSoundButtonClick() {
  std::vector<std::size_t> lines;
  // Lines are noted as numbers before the playlist changes, since a rebuild in refreshList deletes
  // the items pointed to here.
  for (const QListWidgetItem* it : SoundList->selectedItems()) {
    lines.push_back(static_cast<std::size_t>(SoundList->row(it)));
  }
  if (lines.empty()) return;
  SoundList->clearSelection();
  music_.DeleteSongs(lines);
}

void SoundPage::ClearSoundButtonClick() {
  music_.ClearPlaylist();
}

// The current item can be unselected, for instance after a Ctrl click on it; then there is no line
// to act on. With several lines selected, only the current one counts.
std::optional<std::size_t> SoundPage::selectedLine() const {
  const QListWidgetItem* it = SoundList->currentItem();
  if (!it || !it->isSelected()) return std::nullopt;
  return static_cast<std::size_t>(SoundList->row(it));
}

// After a move the selection has to follow the song, whereas refreshList keeps it at the old row.
void SoundPage::selectOnly(std::size_t line) {
  SoundList->setCurrentRow(static_cast<int>(line), QItemSelectionModel::ClearAndSelect);
}

void SoundPage::MoveUpMenuItemClick() {
  const auto line = selectedLine();
  if (!line) return;
  // MoveUp gives the line to select afterwards, or nothing, and then the selection stays. As the
  // moved song is the selected one again, pressing the button repeatedly carries the same song
  // further.
  if (const auto moved = music_.MoveUp(*line)) selectOnly(*moved);
}

void SoundPage::MoveDownMenuItemClick() {
  const auto line = selectedLine();
  if (!line) return;
  if (const auto moved = music_.MoveDown(*line)) selectOnly(*moved);
}

void SoundPage::InfoMenuItemClick() {
  // The choice is passed on even when it is empty, unlike in the move handlers.
  music_.InfoMenuItemClick(selectedLine());
}

void SoundPage::SoundListDblClick(int row) {
  // QListWidget::row gives -1 for an item it does not know, which would become a huge index in the
  // cast.
  if (row < 0) return;
  music_.PlayLine(static_cast<std::size_t>(row));
}

// True only if the press stepped a count, which eventFilter needs for telling double clicks apart.
// At x 14 the press still hits the square; at 15, where the title starts, it does not.
bool SoundPage::SoundListMouseDown(const QPoint& at) {
  const int row = SoundList->indexAt(at).row();
  // A press below the last line does nothing.
  if (row < 0 || !OnCountSquare(at.x())) return false;
  music_.CyclePlayTimes(static_cast<std::size_t>(row));
  return true;
}

void SoundPage::SoundListMouseMove(const QPoint& at) {
  const int row = SoundList->indexAt(at).row();
  const std::optional<std::size_t> line =
      row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
  // Off the last line LineHint is asked with no line, so the hint of the line just left does not
  // linger.
  const QString hint = PathText(music_.LineHint(line));
  // Moves come in great numbers, and most stay on the same line; only a new hint is sent on.
  if (hint == SoundList->statusTip()) return;
  // The hint goes to the window's hint line, never into a pop-up.
  SoundList->setStatusTip(hint);
  // Qt sends a status tip by itself when the pointer enters a widget, not when the tip changes
  // under it, so the event is sent by hand.
  QStatusTipEvent tip(hint);
  QCoreApplication::sendEvent(SoundList, &tip);
}

// Returning true keeps an event from the list's own handling; a break leads to the base class, and
// the list then acts on the event as usual.
bool SoundPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SoundList->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // The time of the press is kept for the double click case below. The event still goes on
        // to the list, so the line is also selected.
        if (SoundListMouseDown(press->position().toPoint())) steppedAt_ = press->timestamp();
        break;
      }
      case QEvent::MouseButtonDblClick: {
        // Each press on a count square steps the count; two quick ones are
        // no double click there, which would play the line.
        auto* click = static_cast<QMouseEvent*>(event);
        const QPoint at = click->position().toPoint();
        // Beside the square the list gets the double click, and its itemDoubleClicked plays the
        // line.
        if (SoundList->indexAt(at).row() < 0 || !OnCountSquare(at.x())) break;
        // The second press may come as a press and a double click with one timestamp, or as a
        // double click alone. With presses at 1000 and 1200, the first way leaves steppedAt_ at
        // 1200 and nothing is added here; the second leaves it at 1000 and the step is made here.
        // Both ways give two steps.
        if (steppedAt_ != click->timestamp()) SoundListMouseDown(at);
        steppedAt_.reset();
        return true;
      }
      case QEvent::MouseMove:
        SoundListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
      case QEvent::ToolTip:
        return true;  // the list shows no pop-up hints
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // The drag events derive from QDropEvent, which is enough for reading the data and
        // accepting. Any URLs are let in at this stage; which of them are files is settled at the
        // drop.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
          drag->acceptProposedAction();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
          if (url.isLocalFile()) paths << url.toLocalFile();
        }
        AddDroppedFiles(paths);
        drop->acceptProposedAction();
        // Stops here so that the list does not handle the drop a second time by its own rules.
        return true;
      }
      default:
        break;
    }
  } else if (watched == SoundList && event->type() == QEvent::ToolTip) {
    return true;
  } else if (watched == SoundList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Key_Return is the main key and Key_Enter the one on the keypad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The current song, not the selected line; from the event loop, since
      // a song that cannot be played says so in a message box.
      QMetaObject::invokeMethod(
          this, [this] { music_.PlayMusic(); }, Qt::QueuedConnection);
      return true;
    }
    if (key == Qt::Key_Delete) {
      // Does the same as the Delete button: all selected lines go, and nothing happens when none
      // is selected.
      DeleteSoundButtonClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orv::gui
