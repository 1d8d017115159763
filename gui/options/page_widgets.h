#pragma once
// Small makers the options pages share: a control with its objectName, the
// pages' layouts, a numeric field, a push button that is never a default, and
// the rows of a list set from the state.

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orv::gui {

template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QVBoxLayout* PageLayout(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(5, 2, 3, 4);
  l->setSpacing(2);
  return l;
}

inline QGridLayout* PageGrid(QWidget* page) {
  auto* l = new QGridLayout(page);
  l->setContentsMargins(6, 2, 4, 4);
  l->setSpacing(3);
  return l;
}

inline QLineEdit* NumberEdit(const char* name, int maxLength, const char* text) {
  auto* e = Named(new QLineEdit(QString::fromLatin1(text)), name);
  e->setMaxLength(maxLength);
  return e;
}

inline QPushButton* Button(const char* name, const char* caption) {
  auto* b = Named(new QPushButton(QString::fromLatin1(caption)), name);
  b->setAutoDefault(false);
  return b;
}

// Replaces a list's rows when they differ, keeping the selection's index and
// running no handler.
inline void SetListRows(QListWidget* list, const QStringList& rows) {
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  if (now == rows) return;
  const QSignalBlocker block(list);
  const int row = list->currentRow();
  list->clear();
  list->addItems(rows);
  if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

}  // namespace orv::gui
