/*
 * Execute hands the title and starting folder to the dialog port and keeps the answer; the flags
 * are only translated to a number and never reach the chooser.
 */
#include "widgets/folder_dialog.h"

#include "common/user_interface.h"

namespace orv::gui {

TBFDialog::TBFDialog(UserDialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

bool TBFDialog::Execute() {
  const std::optional<std::string> chosen = dialogs_.ChooseFolderFrom(Title, StartFolder);
  if (!chosen) return false;
  Path = *chosen;
  return true;
}

unsigned TBFDialog::GetFlags() const {
  struct Option {
    TBFFlag flag;
    unsigned value;
  };
  // The values share no bits, so adding them equals combining them: bfReturnOnlyFSDirs with brNew
  // gives 0x51.
  static constexpr Option kOptions[] = {{bfBrowseForComputer, 0x1000}, {bfBrowseForPrinter, 0x2000},
                                        {bfDontGoBelowDomain, 0x2},    {bfReturnfsAncestors, 0x8},
                                        {bfReturnOnlyFSDirs, 0x1},     {brNew, 0x50}};
  unsigned sum = 0;
  for (const Option& o : kOptions) {
    if (Flags & o.flag) sum += o.value;
  }
  return sum;
}

}  // namespace orv::gui
