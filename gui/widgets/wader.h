#pragma once
// TWader: a panel painted from FromColor at its top edge to ToColor in a solid
// middle band of Middle pixels and back to FromColor at its bottom edge. The
// reading area uses it so the current word stands on the solid band.

#include <QWidget>
#include <cstdint>

namespace orv::gui {

class TWader : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int FromColor READ FromColor WRITE SetFromColor)
  Q_PROPERTY(int ToColor READ ToColor WRITE SetToColor)
  Q_PROPERTY(int Steps READ Steps WRITE SetSteps)
  Q_PROPERTY(int Middle READ Middle WRITE SetMiddle)

 public:
  explicit TWader(QWidget* parent = nullptr);

  std::int32_t FromColor() const { return from_; }
  std::int32_t ToColor() const { return to_; }
  int Steps() const { return steps_; }
  int Middle() const { return middle_; }

  void SetFromColor(std::int32_t color);
  void SetToColor(std::int32_t color);
  void SetSteps(int steps);
  void SetMiddle(int middle);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int32_t from_ = 0xFF0000;
  std::int32_t to_ = 0;
  std::uint16_t steps_ = 20;
  std::uint16_t middle_ = 50;
};

}  // namespace orv::gui
