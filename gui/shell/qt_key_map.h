#pragma once
// Qt's keys and modifiers as the main window's key map names them.

#include <Qt>

#include "app/key_commands.h"

namespace orv::gui {

Key KeyFromQt(int qtKey);
unsigned ModifiersFromQt(Qt::KeyboardModifiers modifiers);

}  // namespace orv::gui
