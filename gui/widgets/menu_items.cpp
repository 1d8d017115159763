/*
 * Appends an action to the menu, which owns it; an empty hint leaves the status tip unset.
 */
#include "widgets/menu_items.h"

#include <QAction>
#include <QMenu>

namespace orv::gui {

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) a->setStatusTip(hint);
  return a;
}

}  // namespace orv::gui
