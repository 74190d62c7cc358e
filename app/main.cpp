#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Brindex v3.1"));
  window.resize(421, 606);
  window.show();
  return QApplication::exec();
}
