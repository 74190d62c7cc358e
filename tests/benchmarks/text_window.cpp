// A second start-up baseline: the empty window with one line of text, so
// that it pays for loading the system's fonts as every window with text does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "window_size.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(brindex::bench::WindowSize(argc, argv));
  window.move(813, 132);
  auto* label = new QLabel(QStringLiteral("Готовность устройства"), &window);
  label->move(56, 522);
  window.show();
  return QApplication::exec();
}
