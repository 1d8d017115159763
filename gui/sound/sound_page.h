#pragma once
// SoundPage: the options window's Sound page as a widget of its own, the
// player and the playlist over the core's music (core/sound/music.h). The
// "Player" tab holds the three switches, the song labels, the seek bar and
// the five player buttons; the "Playlist" tab the owner-drawn playlist with
// its pop-up menu and the buttons that edit it. Songs may also be dropped
// onto the playlist from the desktop's file manager.
//
// Callers may rely on: every control carries its objectName (the localizer
// and the tests find controls by name); the page draws from the core's view
// changes only (kViewPlaylist, kViewPlayer, the option controls and the
// hint switch: pop-up hints show only while ShowHint is on), so it
// can be made, hidden and shown at any time; every option goes through the
// core's apply path. The page does not poll the player: the main window runs
// the music's poll for the whole run.

#include <QString>
#include <QWidget>
#include <optional>

#include "common/view_change.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
class QScrollBar;
class QTabWidget;

namespace orv {
class Music;
class ReaderCore;
}  // namespace orv

namespace orv::gui {

class SoundPage : public QWidget, public ViewSubscriber {
  Q_OBJECT
  // What the song labels show until a song is started ("Unknown", "4683 kb",
  // "3028 sec"): a language file translates them (SoundPage.DesignTitle=...).
  // A started song's own texts stay whatever a translation sets.
  Q_PROPERTY(QString DesignTitle READ DesignTitle WRITE SetDesignTitle)
  Q_PROPERTY(QString DesignFileSize READ DesignFileSize WRITE SetDesignFileSize)
  Q_PROPERTY(QString DesignLength READ DesignLength WRITE SetDesignLength)

 public:
  explicit SoundPage(ReaderCore& core, QWidget* parent = nullptr);
  ~SoundPage() override;

  void ViewChanged(unsigned what) override;

  QString DesignTitle() const { return designTitle_; }
  QString DesignFileSize() const { return designFileSize_; }
  QString DesignLength() const { return designLength_; }
  void SetDesignTitle(const QString& text);
  void SetDesignFileSize(const QString& text);
  void SetDesignLength(const QString& text);

  // The handlers, under the names the page's controls are bound to.
  void PlaySoundButtonClick();
  void PlayMenuItemClick();
  void PauseMenuItemClick();
  void StopMenuItemClick();
  void PreviousMenuItemClick();
  void NextMenuItemClick();
  void AddSoundButtonClick();
  void DeleteSoundButtonClick();
  void ClearSoundButtonClick();
  void MoveUpMenuItemClick();
  void MoveDownMenuItemClick();
  void InfoMenuItemClick();
  void EnableSoundCheckClick();
  void RepeatCheckClick();
  void ShuffleCheckClick();
  void PlayerScrollChange(int value);
  void SoundListDblClick(int row);
  // A press on a line's count square steps its count; returns whether it did.
  bool SoundListMouseDown(const QPoint& at);
  void SoundListMouseMove(const QPoint& at);
  // Paths dropped onto the playlist: the regular files among them are added.
  void AddDroppedFiles(const QStringList& paths);

  QTabWidget* SoundPageControl = nullptr;
  QWidget* PlayerSheet = nullptr;
  QWidget* PlaylistSheet = nullptr;
  QCheckBox* EnableSoundCheck = nullptr;
  QCheckBox* RepeatCheck = nullptr;
  QCheckBox* ShuffleCheck = nullptr;
  QScrollBar* PlayerScroll = nullptr;
  QLabel* TitleSoundLabel = nullptr;
  QLabel* FileSizeSoundLabel = nullptr;
  QLabel* LengthSoundLabel = nullptr;
  QToolButton* PlaySoundButton = nullptr;
  QToolButton* PauseSoundButton = nullptr;
  QToolButton* StopSoundButton = nullptr;
  QToolButton* PreviousSoundButton = nullptr;
  QToolButton* NextSoundButton = nullptr;
  QListWidget* SoundList = nullptr;
  QToolButton* AddSoundButton = nullptr;
  QToolButton* DeleteSoundButton = nullptr;
  QToolButton* MoveUpSoundButton = nullptr;
  QToolButton* MoveDownSoundButton = nullptr;
  QToolButton* ClearSoundButton = nullptr;
  QMenu* SoundListMenu = nullptr;
  QMenu* PlaybackMenu = nullptr;
  QAction* PlayMenuItem = nullptr;
  QAction* PauseMenuItem = nullptr;
  QAction* StopMenuItem = nullptr;
  QAction* PreviousMenuItem = nullptr;
  QAction* NextMenuItem = nullptr;
  QAction* MoveUpMenuItem = nullptr;
  QAction* MoveDownMenuItem = nullptr;
  QAction* DeleteMenuItem = nullptr;
  QAction* ClearMenuItem = nullptr;
  QAction* InfoMenuItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The time of the last press that stepped a count: a double click's second
  // press may come as a press and a double click of that time, or as the
  // double click alone.
  std::optional<quint64> steppedAt_;
  void buildPlayer();
  void buildPlaylist();
  void buildMenu();
  void refreshList();
  void refreshPlayer();
  void refreshChecks();
  // Every control's pop-up hint shown or hidden as ShowHint says; the hint
  // line always has the text.
  void applyShowHint();
  // The line the single-line commands act on: the focused line when it is
  // selected.
  std::optional<std::size_t> selectedLine() const;
  void selectOnly(std::size_t line);

  ReaderCore& core_;
  Music& music_;
  bool settingScroll_ = false;  // the program moves the seek bar: no seek
  QString designTitle_;
  QString designFileSize_;
  QString designLength_;
};

}  // namespace orv::gui
