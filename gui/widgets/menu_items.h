#pragma once
// A menu item as the program's menus are made of: its caption, its hint (the
// status tip the hint line shows) and the objectName the localizer finds it by.

#include <QString>

class QAction;
class QMenu;

namespace orv::gui {

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QString& hint = {});

}  // namespace orv::gui
