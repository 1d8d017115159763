// The yardstick of start-up: the least a Qt Widgets program does before its
// window appears, one label in a window of the main window's size, shown.
// startup_bench measures it beside orvandelle.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Orvandelle"), &window));
  window.resize(698, 462);
  window.show();
  return app.exec();
}
