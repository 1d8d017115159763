#pragma once
// A check box whose caption leaves runs of blanks for edits that sit inside it
// ("Slow down for           % every          minutes"): the caption stays one
// text (the localizer translates it whole) and each edit is placed over its
// gap, measured in the check box's own font, whenever the font or the size
// changes.

#include <QCheckBox>
#include <QLineEdit>
#include <vector>

namespace orv::gui {

// The gaps of a caption: [start, length) of every run of at least three blanks.
std::vector<std::pair<int, int>> CaptionGaps(const QString& caption);

class GapCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  GapCheckBox(const QString& caption, QWidget* parent);
  // Puts edit into the next gap of the caption; the edit becomes a child.
  void addGapEdit(QLineEdit* edit);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void placeEdits();
  std::vector<QLineEdit*> edits_;
};

}  // namespace orv::gui
