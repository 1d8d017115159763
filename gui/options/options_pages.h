#pragma once
// The nine pages of the options window, one small class each. A page is the
// group box the page list shows; it builds its controls (captions, hints,
// limits, objectNames), binds the plain option rows among them through the
// option table (OptionBindings), connects the handlers of its own controls,
// and refreshes itself from the view-change bits it asked for. Every change
// goes through the core's apply path.

#include <QGroupBox>
#include <memory>

#include "common/view_change.h"
#include "tables/code_pages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace orv {
class ReaderCore;
}  // namespace orv

namespace orv::gui {

class TLocaleComboBox;

class OptionBindings;
class TOptionsForm;

class OptionsPage : public QGroupBox, public ViewSubscriber {
  Q_OBJECT

 public:
  // Told of the bits of mask, as long as the page lives.
  OptionsPage(TOptionsForm& form, const char* objectName, const char* caption, unsigned mask);
  ~OptionsPage() override;
  // Binds the page's option-table controls; the pages call it once they are built.
  void bindOptions();
  // Sets the page from the state (what: the view bits).
  void ViewChanged(unsigned what) override;

 protected:
  virtual void refresh(unsigned /*what*/) {}
  ReaderCore& core();
  void setHint(QWidget* control, const QString& hint);
  // A number field: what is typed or pasted holds digits only, as in every
  // numeric field of the window.
  void digitsOnly(QLineEdit* edit);
  TOptionsForm& form_;

 private:
  // Held apart from the window: a page goes after the window's own destructor ran.
  ReaderCore& core_;
  std::unique_ptr<OptionBindings> bindings_;
};

class SpeedPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit SpeedPage(TOptionsForm& form);
  void ResetMultiplierButtonClick();

 private:
  void refresh(unsigned what) override;
  QScrollBar* SpeedScroll = nullptr;
  QLineEdit* SpeedEdit = nullptr;
  QLineEdit* SlowDownAmountEdit = nullptr;
  QLineEdit* SlowDownPeriodEdit = nullptr;
};

class InterfacePage : public OptionsPage {
  Q_OBJECT

 public:
  explicit InterfacePage(TOptionsForm& form);
  // The speed-unit list selects SpeedUnit.
  void SelectSpeedUnit();

 private:
  TLocaleComboBox* LocaleCombo = nullptr;
  QComboBox* SpeedUnitCombo = nullptr;
};

class AppearancePage : public OptionsPage {
  Q_OBJECT

 public:
  explicit AppearancePage(TOptionsForm& form);
  void FontButtonClick();
  void ColorButtonClick();
  void Gradient1ButtonClick();
  void Gradient2ButtonClick();
  void OptionsWindowColorButtonClick();
  void FocusColorButtonClick();

 private:
  void refresh(unsigned what) override;
  std::optional<QColor> chooseColor(std::int32_t stored);
  QPushButton* FocusColorButton = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Sample1Label = nullptr;
  QLabel* Sample2Label = nullptr;
};

class DelimiterPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit DelimiterPage(TOptionsForm& form);
  void DelimListClick();
  void NewDelimButtonClick();
  void SaveDelimButtonClick();
  void DelDelimButtonClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh(unsigned what) override;
  void DelimSymbolEditKeyPress(const QString& typed);
  void DelimCodeEditKeyUp();
  int selectedDelimiter() const;
  QString symbolText(char symbol);
  unsigned char typedByte(const QString& typed);
  ScreenTextDecoder decoder_;
  QListWidget* DelimList = nullptr;
  QLineEdit* DelimNameEdit = nullptr;
  QLineEdit* DelimSymbolEdit = nullptr;
  QLineEdit* DelimCodeEdit = nullptr;
  QLineEdit* DelimDelayEdit = nullptr;
};

class RulesPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit RulesPage(TOptionsForm& form);
  // Shows the selected rule, its description taken afresh from the catalogue.
  void RulesListClick();
  void RuleEnabledCheckClick();

 private:
  void refresh(unsigned what) override;
  QListWidget* RulesList = nullptr;
  QLabel* RuleNameLabel = nullptr;
  QCheckBox* RuleEnabledCheck = nullptr;
  QLabel* RuleDescriptionLabel = nullptr;
};

class CodingPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit CodingPage(TOptionsForm& form);
  void LanguageComboChange();
  void CodingListClick();
  void DetectionExactnessSpinUpClick();
  void DetectionExactnessSpinDownClick();
  void DetectCodingButtonClick();
  void GenerateInfoButtonClick();

 private:
  void refresh(unsigned what) override;
  QComboBox* LanguageCombo = nullptr;
  QListWidget* CodingList = nullptr;
  QCheckBox* TableAutodetectCheck = nullptr;
  QCheckBox* DontCorrectCheck = nullptr;
  QLabel* ExactnessLabel = nullptr;
  QLineEdit* DetectionExactnessEdit = nullptr;
  QWidget* DetectionExactnessSpin = nullptr;
};

class SoundPage;

// The Sound group: the player and the playlist (sound/sound_page.h).
class SoundOptionsPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit SoundOptionsPage(TOptionsForm& form);
  SoundPage* sound() const { return sound_; }

 private:
  SoundPage* sound_ = nullptr;
};

class SynchPage : public OptionsPage {
  Q_OBJECT

 public:
  explicit SynchPage(TOptionsForm& form);
  void AddFileButtonClick();
  void DelFileButtonClick();
  void SynchronizeButtonClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The list follows the core's, which a settings load replaces.
  void refresh(unsigned what) override;
  void FileListMouseMove(const QPoint& at);
  QListWidget* FileList = nullptr;
};

class ServicePage : public OptionsPage {
  Q_OBJECT

 public:
  explicit ServicePage(TOptionsForm& form);
  void LoadOptionsButtonClick();
  void SaveOptionsButtonClick();

 private:
  void refresh(unsigned what) override;
  QLineEdit* RemindRestEdit = nullptr;
};

}  // namespace orv::gui
