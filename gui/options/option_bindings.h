#pragma once
// The options window's plain bindings, made from the option table: each row
// whose control is a check box, an edit, the speed scroll bar or the speed-unit
// list is found by its objectName, its change goes through the core's apply
// path, and Refresh sets every bound control from the state again without
// running its handler. Controls with rules of their own (the rule switch, the
// table lists, the font and colour buttons) are bound by their pages.

#include <QString>
#include <vector>

#include "settings/option_table.h"

class QWidget;

namespace orv {
class ReaderCore;
}  // namespace orv

namespace orv::gui {

class OptionBindings {
 public:
  // Binds the rows' controls found under window.
  OptionBindings(ReaderCore& core, QWidget& window);
  // Sets the bound controls from the options (what: the view bits).
  void Refresh(unsigned what);
  // The controls bound, by row (tests and the localizer look them up by name).
  std::size_t size() const { return bound_.size(); }

  // The speed factor as SpeedEdit shows it: the shortest decimal form, up to
  // 15 significant digits, with the locale's decimal separator.
  static QString SpeedFactorText(double factor);

 private:
  struct Bound {
    const OptionRow* row;
    QWidget* control;
  };
  ReaderCore& core_;
  std::vector<Bound> bound_;
};

// The edit text the options window keeps for a row bound to an edit.
const std::string* EditTextOf(const ReaderCore& core, const OptionRow& row);

}  // namespace orv::gui
