// bench_startup's reference: a program linked to Qt Widgets alone that shows
// one window of the console's size and paints the texts of the console's
// first screen with the same faces: the 24 px bold title, "登出" and the
// nick, the two icon glyphs from the icon font (added to the font database
// as the console adds it), and "Loading...". Measured to its first frame
// painted, as the console is.
//
//   bench_startup_reference WIDTH HEIGHT
#include "frame_probe.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

namespace {

class FirstScreen : public QWidget {
 public:
  explicit FirstScreen(QString iconFamily) : _icons(std::move(iconFamily)) {
    setObjectName(QStringLiteral("ReferenceScreen"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFA, 0xFA, 0xFA));
    p.fillRect(QRect(0, 0, width(), 70), Qt::white);
    QFont title;
    title.setPixelSize(24);
    title.setWeight(QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0x19, 0x76, 0xD2));
    p.drawText(QRect(90, 0, 600, 70), Qt::AlignVCenter, QStringLiteral("管理后台【】"));
    QFont label;
    label.setPixelSize(14);
    p.setFont(label);
    p.setPen(QColor(0x21, 0x21, 0x21));
    p.drawText(QRect(width() - 200, 0, 100, 70), Qt::AlignVCenter, QStringLiteral("用户"));
    p.drawText(QRect(width() - 70, 0, 60, 70), Qt::AlignVCenter, QStringLiteral("登出"));
    if (!_icons.isEmpty()) {
      QFont icon(_icons);
      icon.setStyleStrategy(QFont::NoFontMerging);
      icon.setPixelSize(22);
      p.setFont(icon);
      p.setPen(QColor(0x21, 0x96, 0xF3));
      const char32_t bell = 0xe7f4, logout = 0xe9ba;
      p.drawText(QRect(width() - 300, 0, 30, 70), Qt::AlignCenter, QString::fromUcs4(&bell, 1));
      p.drawText(QRect(width() - 95, 0, 24, 70), Qt::AlignCenter, QString::fromUcs4(&logout, 1));
    }
    p.setFont(label);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Loading..."));
  }

 private:
  QString _icons;
};

// The icon font, looked for where the console looks.
QString addIconFont() {
  for (const QString& path :
       {QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf")}) {
    if (!QFileInfo::exists(path)) continue;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) continue;
    const QStringList fams = QFontDatabase::applicationFontFamilies(id);
    if (!fams.isEmpty()) return fams.first();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const qint64 t0 = benchprobe::startNs();
  const int w = argc > 2 ? std::atoi(argv[1]) : 1600;
  const int h = argc > 2 ? std::atoi(argv[2]) : 900;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchprobe::phase(t0, "QApplication");
  benchprobe::FrameProbe probe(t0, QStringLiteral("ReferenceScreen"));
  app.installEventFilter(&probe);
  FirstScreen screen(addIconFont());
  screen.setWindowTitle(QStringLiteral("管理后台"));
  screen.resize(w > 0 ? w : 1600, h > 0 ? h : 900);
  screen.show();
  benchprobe::phase(t0, "window shown");
  return app.exec();
}
