/*
 * Shows a check box whose caption has number edits sitting inside it, in runs of blanks left for
 * them. The caption is cut into text and gap pieces with their positions, and the size hint, the
 * painting and the placing of the edits all measure by these same pieces, so words and edits stay
 * aligned. Edits fill the gaps in the order they are added. A changed caption is noticed at the
 * next paint, which then places the edits anew.
 */
#include "options/gap_check_box.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace orv::gui {

namespace {
constexpr int kGapPadding = 1;  // between a gap's edit and the words beside it
constexpr int kGapDigits = 3;   // the digits a gap shows whole; a longer number scrolls
}  // namespace

// Gives start and length of each gap: "Wait    ms", with four blanks, yields the one pair (4, 4).
std::vector<std::pair<int, int>> CaptionGaps(const QString& caption) {
  std::vector<std::pair<int, int>> gaps;
  for (int i = 0; i < caption.size();) {
    if (caption[i] != u' ') {
      ++i;
      continue;
    }
    int j = i;
    while (j < caption.size() && caption[j] == u' ') ++j;
    // One or two blanks are ordinary spacing and stay part of the text.
    if (j - i >= 3) gaps.emplace_back(i, j - i);
    i = j;
  }
  return gaps;
}

GapCheckBox::GapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

// The box becomes the edit's parent. Set the edit's maxLength before this call, since the gap's
// width is measured from it here.
void GapCheckBox::addGapEdit(QLineEdit* edit) {
  edit->setParent(this);
  edit->setTextMargins(0, 0, 0, 0);
  edit->setAlignment(Qt::AlignCenter);
  edit->setMinimumWidth(0);
  edits_.push_back(edit);
  placeEdits();
  updateGeometry();
}

// Positions count from the caption's left edge; callers add captionLeft.
std::vector<GapCheckBox::Piece> GapCheckBox::pieces() const {
  const QFontMetrics fm(font());
  const QString caption = text();
  std::vector<Piece> out;
  int at = 0;
  int x = 0;
  int gapIndex = 0;
  auto addText = [&](const QString& t) {
    if (t.isEmpty()) return;
    const int w = fm.horizontalAdvance(t);
    out.push_back({t, -1, x, w});
    x += w;
  };
  for (const auto& [start, length] : CaptionGaps(caption)) {
    addText(caption.mid(at, start - at));
    int w = fm.horizontalAdvance(caption.mid(start, length));
    const int edit = gapIndex < static_cast<int>(edits_.size()) ? gapIndex : -1;
    if (edit >= 0) {
      // Room for the edit's number, its frame and a blank each side.
      const int digits =
          std::clamp(edits_[static_cast<std::size_t>(edit)]->maxLength(), 1, kGapDigits);
      // The blanks' own width no longer counts here: a maxLength of 2 gives two digits plus 8
      // pixels, one of 5 is held to three digits.
      w = fm.horizontalAdvance(QString(digits, u'0')) + 6 + 2 * kGapPadding;
    }
    // A gap without an edit keeps the width of its blanks and carries -1, as text does.
    out.push_back({QString(), edit, x, w});
    x += w;
    at = start + length;
    ++gapIndex;
  }
  addText(caption.mid(at));
  return out;
}

int GapCheckBox::captionLeft() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).x();
}

QSize GapCheckBox::sizeHint() const {
  QSize s = QCheckBox::sizeHint();
  const auto p = pieces();
  const int captionWidth = p.empty() ? 0 : p.back().x + p.back().width;
  // The base hint measured the blanks and not the edits' room, so only its height is kept.
  s.setWidth(captionLeft() + captionWidth + 4);
  for (const QLineEdit* e : edits_) s.setHeight(std::max(s.height(), e->sizeHint().height()));
  return s;
}

// placeEdits records the caption it worked for, so later paints with the same text return at once.
void GapCheckBox::followCaption() {
  if (placedFor_ == text()) return;
  placeEdits();
  updateGeometry();
}

void GapCheckBox::paintEvent(QPaintEvent*) {
  followCaption();
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the box without words; they follow piece by piece, leaving the gaps to the
  // edits.
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  const int left = captionLeft();
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::WindowText));
  for (const Piece& piece : pieces()) {
    if (piece.edit >= 0 || piece.text.isEmpty()) continue;
    painter.drawText(QRect(left + piece.x, 0, piece.width + 2, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece.text);
  }
}

void GapCheckBox::resizeEvent(QResizeEvent* event) {
  QCheckBox::resizeEvent(event);
  placeEdits();
}

void GapCheckBox::changeEvent(QEvent* event) {
  QCheckBox::changeEvent(event);
  // Both events can change the measured widths or the caption's left edge.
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
  return rect().contains(pos);
}

void GapCheckBox::placeEdits() {
  placedFor_ = text();
  const int left = captionLeft();
  for (const Piece& piece : pieces()) {
    if (piece.edit < 0) continue;
    QLineEdit* e = edits_[static_cast<std::size_t>(piece.edit)];
    // Never taller than the box: an edit of 22 in a height of 30 starts at 4.
    const int h = std::min(height(), e->sizeHint().height());
    e->setGeometry(left + piece.x + kGapPadding, (height() - h) / 2, piece.width - 2 * kGapPadding,
                   h);
  }
}

}  // namespace orv::gui
