#pragma once
// TBFDialog: asks the user for a folder and returns its file-system path, a
// thin layer over the platform's folder chooser (through the program's dialog
// port, so tests answer it). The chooser shows Title and opens at
// StartFolder (the file browser's folder). The flags and roots of the
// Windows shell's folder browser are kept as they were, with their values, but
// have nothing to set here: the chooser always returns file-system folders.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

namespace orv {
class UserDialogs;
}

namespace orv::gui {

enum TBFFlag : unsigned {
  bfBrowseForComputer = 1u << 0,
  bfBrowseForPrinter = 1u << 1,
  bfDontGoBelowDomain = 1u << 2,
  bfReturnfsAncestors = 1u << 3,
  bfReturnOnlyFSDirs = 1u << 4,
  brNew = 1u << 5,
};

enum class TBFRoot {
  brNone,
  brBitBucket,
  brControls,
  brDesktop,
  brDesktopDirectory,
  brDrives,
  brFonts,
  brNetHood,
  brNetwork,
  brPersonal,
  brPrinters,
  brPrograms,
  brRecent,
  brSendto,
  brStartmenu,
  brStartup,
  brTemplates,
};

class TBFDialog : public QObject {
  Q_OBJECT

 public:
  TBFDialog(UserDialogs& dialogs, QObject* parent);

  QPointer<QWidget> ParentWindow;
  std::string Title;
  unsigned Flags = bfReturnOnlyFSDirs;  // a set of TBFFlag
  TBFRoot Root = TBFRoot::brDesktop;
  std::string StartFolder;
  // The folder chosen by the last Execute that was not cancelled.
  std::string Path;

  // True when a folder was chosen (Path holds it); a cancel leaves Path as it was.
  bool Execute();
  // The sum of the shell's option values of the flags set.
  unsigned GetFlags() const;

 private:
  UserDialogs& dialogs_;
};

}  // namespace orv::gui
