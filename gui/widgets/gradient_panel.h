#pragma once
// GradientPanel: what TShader and TWader share: a panel painted in solid bands
// between FromColor and ToColor, in Steps bands. Other controls sit on top of
// it. Setting a property repaints.

#include <QWidget>
#include <cstdint>

namespace orv::gui {

class GradientPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int FromColor READ FromColor WRITE SetFromColor)
  Q_PROPERTY(int ToColor READ ToColor WRITE SetToColor)
  Q_PROPERTY(int Steps READ Steps WRITE SetSteps)

 public:
  explicit GradientPanel(QWidget* parent = nullptr);

  std::int32_t FromColor() const { return from_; }
  std::int32_t ToColor() const { return to_; }
  int Steps() const { return steps_; }

  void SetFromColor(std::int32_t color);
  void SetToColor(std::int32_t color);
  void SetSteps(int steps);

 protected:
  // The steps to paint with: a Steps of 0 paints, and from then on holds, one.
  std::uint16_t paintSteps() {
    if (steps_ == 0) steps_ = 1;
    return steps_;
  }

  std::int32_t from_ = 0xFF0000;
  std::int32_t to_ = 0;

 private:
  std::uint16_t steps_ = 20;
};

}  // namespace orv::gui
