#pragma once
// TLocaleComboBox: the interface-language list of the options window. It
// lists the languages that have a language file, sorted by name, and a pick
// switches the interface through its localizer; Refresh shows the
// localizer's locale (no entry for none) without switching anything.

#include <QComboBox>
#include <QPointer>

namespace orv::gui {

class TLocalizer;

class TLocaleComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TLocaleComboBox(QWidget* parent = nullptr);

  TLocalizer* Localizer() const { return localizer_; }
  // Fills the list from the localizer's language files and shows its locale.
  void SetLocalizer(TLocalizer* localizer);
  void Refresh();

 private:
  void fill();
  void picked(int index);

  QPointer<TLocalizer> localizer_;
};

}  // namespace orv::gui
