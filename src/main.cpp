#include "app/my_app.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char** argv) {
  // Nothing is read from the command line: the toolkit sees the program name only.
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);

  bool ready = false;
  try {
    ready = QCoro::waitFor(qor::init());
  } catch (const std::exception&) {
    ready = false;
  }
  if (!ready) {
    QMessageBox::critical(nullptr, qor::MyApp::kTitle,
                          QStringLiteral("启动失败：无法打开偏好设置或生成调用元数据。"));
    return 1;
  }

  qor::MyApp myApp;
  myApp.start();
  return app.exec();
}
