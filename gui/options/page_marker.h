#pragma once
// Shape1, the small rectangle beside the options window's page list that
// marks the selected page: its top follows the page, and it is drawn with the
// options window's colour inside an outline that inverts what lies under it,
// so it shows on any colour.

#include <QWidget>

namespace orv::gui {

// The marker's top for the page at index: the list's rows are 22 pixels high.
constexpr int PageMarkerTop(int index) {
  return 58 + 22 * index;
}

class PageMarker : public QWidget {
  Q_OBJECT

 public:
  explicit PageMarker(QWidget* parent);
  void setBrushColor(const QColor& color);
  void moveToPage(int index) { move(x(), PageMarkerTop(index)); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_;
};

}  // namespace orv::gui
