#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("管理后台"));
  label.resize(350, 500);
  label.show();
  return app.exec();
}
