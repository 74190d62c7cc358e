// The baseline for start-up figures: an empty Qt window of Brindex's size.
#include <QApplication>
#include <QWidget>

#include "window_size.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(brindex::bench::WindowSize(argc, argv));
  window.move(813, 132);
  window.show();
  return QApplication::exec();
}
