#pragma once
// A check box whose caption leaves runs of blanks for edits that sit inside it
// ("Slow down for           % every          minutes"): the caption stays one
// text (the localizer translates it whole); it is drawn with each run of
// blanks as wide as the edit that stands in it, measured in the check box's
// own font, so the sentence fits whatever the font and nothing overlaps.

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
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  // The caption's pieces from left to right: a text, or a gap (an edit's place).
  struct Piece {
    QString text;
    int edit = -1;  // the gap's edit, -1 for a text
    int x = 0;      // from the start of the caption
    int width = 0;
  };
  std::vector<Piece> pieces() const;
  int captionLeft() const;
  void placeEdits();
  // The caption's text can be set without telling the box (setText is no
  // virtual, and the localizer sets it as on any button): the edits follow
  // it when it is next drawn.
  void followCaption();
  std::vector<QLineEdit*> edits_;
  QString placedFor_;
};

}  // namespace orv::gui
