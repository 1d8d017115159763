#include "options/gap_check_box.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace orv::gui {

std::vector<std::pair<int, int>> CaptionGaps(const QString& caption) {
  std::vector<std::pair<int, int>> gaps;
  for (int i = 0; i < caption.size();) {
    if (caption[i] != u' ') {
      ++i;
      continue;
    }
    int j = i;
    while (j < caption.size() && caption[j] == u' ') ++j;
    if (j - i >= 3) gaps.emplace_back(i, j - i);
    i = j;
  }
  return gaps;
}

GapCheckBox::GapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void GapCheckBox::addGapEdit(QLineEdit* edit) {
  edit->setParent(this);
  edit->setTextMargins(0, 0, 0, 0);
  edit->setAlignment(Qt::AlignCenter);
  edit->setMinimumWidth(0);
  edits_.push_back(edit);
  placeEdits();
  updateGeometry();
}

QSize GapCheckBox::sizeHint() const {
  QSize s = QCheckBox::sizeHint();
  for (const QLineEdit* e : edits_) s.setHeight(std::max(s.height(), e->sizeHint().height()));
  return s;
}

void GapCheckBox::resizeEvent(QResizeEvent* event) {
  QCheckBox::resizeEvent(event);
  placeEdits();
}

void GapCheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    placeEdits();
    updateGeometry();
  }
}

bool GapCheckBox::hitButton(const QPoint& pos) const {
  // The gaps belong to the edits; a click beside them still ticks the box.
  for (const QLineEdit* e : edits_) {
    if (e->geometry().contains(pos)) return false;
  }
  return QCheckBox::hitButton(pos);
}

void GapCheckBox::placeEdits() {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  const QFontMetrics fm(font());
  const auto gaps = CaptionGaps(text());
  const int h = std::min(height(), std::max(fm.height() + 4, height() - 2));
  for (std::size_t i = 0; i < edits_.size() && i < gaps.size(); ++i) {
    const auto [start, length] = gaps[i];
    const int x = contents.x() + fm.horizontalAdvance(text().left(start)) + 2;
    const int w = fm.horizontalAdvance(text().mid(start, length)) - 4;
    edits_[i]->setGeometry(x, (height() - h) / 2, std::max(w, 8), h);
  }
}

}  // namespace orv::gui
