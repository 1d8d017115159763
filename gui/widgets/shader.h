#pragma once
// TShader: a panel painted with a one-way gradient of solid bands, from
// FromColor towards ToColor, stacked top to bottom or (Direction) left to
// right. Other controls sit on top of it. Setting a property repaints.

#include <QWidget>
#include <cstdint>

namespace orv::gui {

class TShader : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int FromColor READ FromColor WRITE SetFromColor)
  Q_PROPERTY(int ToColor READ ToColor WRITE SetToColor)
  Q_PROPERTY(int Steps READ Steps WRITE SetSteps)
  Q_PROPERTY(bool Direction READ Direction WRITE SetDirection)

 public:
  explicit TShader(QWidget* parent = nullptr);

  std::int32_t FromColor() const { return from_; }
  std::int32_t ToColor() const { return to_; }
  int Steps() const { return steps_; }
  bool Direction() const { return direction_; }

  void SetFromColor(std::int32_t color);
  void SetToColor(std::int32_t color);
  void SetSteps(int steps);
  void SetDirection(bool sideBySide);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int32_t from_ = 0xFF0000;
  std::int32_t to_ = 0;
  std::uint16_t steps_ = 20;
  bool direction_ = false;
};

}  // namespace orv::gui
