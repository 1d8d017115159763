#pragma once
// TWader: a panel painted from FromColor at its top edge to ToColor in a solid
// middle band of Middle pixels and back to FromColor at its bottom edge. The
// reading area uses it so the current word stands on the solid band.

#include "widgets/gradient_panel.h"

namespace orv::gui {

class TWader : public GradientPanel {
  Q_OBJECT
  Q_PROPERTY(int Middle READ Middle WRITE SetMiddle)

 public:
  explicit TWader(QWidget* parent = nullptr) : GradientPanel(parent) {}

  int Middle() const { return middle_; }
  void SetMiddle(int middle);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint16_t middle_ = 50;
};

}  // namespace orv::gui
