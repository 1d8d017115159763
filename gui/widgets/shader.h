#pragma once
// TShader: a panel painted with a one-way gradient of solid bands, from
// FromColor towards ToColor, stacked top to bottom or (Direction) left to
// right. Other controls sit on top of it. Setting a property repaints.

#include "widgets/gradient_panel.h"

namespace orv::gui {

class TShader : public GradientPanel {
  Q_OBJECT
  Q_PROPERTY(bool Direction READ Direction WRITE SetDirection)

 public:
  explicit TShader(QWidget* parent = nullptr) : GradientPanel(parent) {}

  bool Direction() const { return direction_; }
  void SetDirection(bool sideBySide);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool direction_ = false;
};

}  // namespace orv::gui
