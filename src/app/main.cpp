#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Ventas"));
  window.resize(614, 613);
  window.show();
  return app.exec();
}
