#pragma once
// TSplashForm: the dedication shown on the program's first run, modally, for
// five seconds; then it closes by itself and the start-up goes on.

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

namespace orv::gui {

class TShader;

class TSplashForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSplashForm(QWidget* parent = nullptr);

  // The dedication, exactly (its runs of blanks shape the wrapping).
  static QString DedicationText();

  void Timer1Timer();

  QLabel* DedicationLabel = nullptr;
  QLabel* Label1 = nullptr;
  TShader* Shader1 = nullptr;
  TShader* Shader2 = nullptr;
  QTimer* Timer1 = nullptr;

  static constexpr int kColor = 13418431;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace orv::gui
