/*
 * Ties a combo box to a localizer in both directions: a pick goes out through SetLocaleID, and
 * localeChanged comes back to Refresh. Each entry carries its locale's id as item data, which is
 * what matches an index to a locale.
 */
#include "localization/locale_combo_box.h"

#include <QSignalBlocker>

#include "localization/window_localizer.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

TLocaleComboBox::TLocaleComboBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(u"LocaleCombo"_s);
  setEditable(false);
  connect(this, &QComboBox::activated, this, &TLocaleComboBox::picked);
}

void TLocaleComboBox::SetLocalizer(TLocalizer* localizer) {
  // Without this, a replaced localizer would go on refreshing the list.
  if (localizer_) disconnect(localizer_, nullptr, this, nullptr);
  localizer_ = localizer;
  fill();
  if (localizer_) connect(localizer_, &TLocalizer::localeChanged, this, &TLocaleComboBox::Refresh);
  Refresh();
}

void TLocaleComboBox::fill() {
  const QSignalBlocker block(this);
  clear();
  if (!localizer_) return;
  for (const SupportedLocale& l : localizer_->core().EnumerateLocales()) {
    addItem(QString::fromStdString(l.name), l.id);
  }
}

void TLocaleComboBox::Refresh() {
  const QSignalBlocker block(this);
  // An id that has no entry makes findData return -1, which shows no entry.
  setCurrentIndex(localizer_ ? findData(localizer_->LocaleID()) : -1);
}

void TLocaleComboBox::picked(int index) {
  if (!localizer_ || index < 0) return;
  localizer_->SetLocaleID(itemData(index).toInt());
}

}  // namespace orv::gui
