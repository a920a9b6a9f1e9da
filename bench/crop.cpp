// Crop.image of a 6000 x 4000 JPEG against doing the same with QImage alone
// (decode, crop, smooth scale, encode at quality 100 on the calling thread):
// wall time, peak memory above the process's start, and the largest gap
// between the ticks of a 10 ms timer on the UI thread while it runs.
//
// Every run is a fresh child process, so that each peak is its own.
//
//   bench_crop [runs]          (default 5 runs per variant)
#include "common/utils/crop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct Variant {
  const char* name;
  bool useCrop;
  std::optional<QRectF> rect;
  double ratio;
};

const Variant kVariants[] = {
    {"crop   whole 3:2", true, std::nullopt, 1.5},
    {"direct whole 3:2", false, std::nullopt, 1.5},
    {"crop   4000x4000 1:1", true, QRectF(1000, 0, 4000, 4000), 1.0},
    {"direct 4000x4000 1:1", false, QRectF(1000, 0, 4000, 4000), 1.0},
};

// kB of a "VmHWM:" / "VmRSS:" line of /proc/self/status.
long statusKb(const char* key) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ')[0].toLong();
  return -1;
}

// A photo-like picture: gradients, soft shapes and fine texture.
QByteArray makePicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const int n = ((x * 7919) ^ (y * 104729)) & 15;  // texture
      row[x] = qRgb((x * 255 / kWidth + n) & 255, (y * 255 / kHeight + n) & 255,
                    ((x + y) * 255 / (kWidth + kHeight) + 2 * n) & 255);
    }
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 40; ++i) {
    const QPointF c((i * 1543) % kWidth, (i * 977) % kHeight);
    QRadialGradient g(c, 300 + (i * 37) % 500);
    g.setColorAt(0, QColor::fromHsv((i * 29) % 360, 200, 230, 200));
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 800.0, 800.0);
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.write(image);
  return bytes;
}

// The same steps with QImage alone, on the calling thread.
QByteArray direct(const QByteArray& bytes, const Variant& v) {
  QImage image = QImage::fromData(bytes);
  if (v.rect) image = image.copy(v.rect->toRect());
  const QSize target = qor::Crop::targetSize(image.size(), v.ratio);
  image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(100);
  writer.write(image);
  return out;
}

int child(const QString& file, int index) {
  const Variant& v = kVariants[index];
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = f.readAll();
  {  // load the JPEG plugin before measuring
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    QByteArray t;
    QBuffer b(&t);
    b.open(QIODevice::WriteOnly);
    tiny.save(&b, "jpeg");
    QImage::fromData(t);
  }
  const long baseKb = statusKb("VmRSS:");

  QElapsedTimer tick;
  qint64 maxGap = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    maxGap = std::max(maxGap, tick.restart());
  });

  QElapsedTimer wall;
  QByteArray out;
  tick.start();
  timer.start();
  wall.start();
  if (v.useCrop) {
    const auto result = QCoro::waitFor(qor::Crop::image(qor::CropInput(bytes, v.rect, 0, v.ratio)));
    out = result.jpeg;
  } else {
    // Run inside the event loop, as a screen would, so the timer sees the stall.
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      out = direct(bytes, v);
      QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
  }
  const qint64 ms = wall.elapsed();
  maxGap = std::max(maxGap, tick.elapsed());
  timer.stop();
  const QSize size = QImage::fromData(out).size();
  std::printf("%lld %ld %lld %dx%d\n", ms, statusKb("VmHWM:") - baseKb, maxGap, size.width(),
              size.height());
  return out.isEmpty() ? 3 : 0;
}

struct Sample {
  double ms, mb, gap;
  QString size;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == "--child") return child(args[2], args[3].toInt());

  const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
  QTemporaryDir dir;
  const QString file = dir.filePath("big.jpg");
  {
    const QByteArray bytes = makePicture();
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    std::printf("picture: %dx%d JPEG, %.1f MB; %d runs per variant, median shown\n\n", kWidth,
                kHeight, bytes.size() / 1e6, runs);
  }

  std::printf("%-22s %10s %14s %14s %10s\n", "variant", "wall ms", "peak +MB", "max gap ms",
              "output");
  std::vector<Sample> medians;
  for (int i = 0; i < int(std::size(kVariants)); ++i) {
    std::vector<Sample> samples;
    for (int r = 0; r < runs; ++r) {
      QProcess p;
      p.start(QCoreApplication::applicationFilePath(),
              {"--child", file, QString::number(i)});
      if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "run of %s failed: %s\n", kVariants[i].name,
                     p.readAllStandardError().constData());
        return 1;
      }
      const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
      if (f.size() != 4) return 1;
      samples.push_back({f[0].toDouble(), f[1].toDouble() / 1024.0, f[2].toDouble(),
                         QString::fromLatin1(f[3])});
    }
    const auto median = [&](auto member) {
      std::vector<double> v;
      for (const Sample& s : samples) v.push_back(s.*member);
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const Sample m{median(&Sample::ms), median(&Sample::mb), median(&Sample::gap),
                   samples.front().size};
    medians.push_back(m);
    std::printf("%-22s %10.0f %14.1f %14.0f %10s\n", kVariants[i].name, m.ms, m.mb, m.gap,
                qPrintable(m.size));
  }
  std::printf("\n");
  for (std::size_t i = 0; i + 1 < medians.size(); i += 2)
    std::printf("%s vs direct: time x%.2f, peak memory x%.2f, UI stall %0.f ms (target: x1.2, 50 ms)\n",
                kVariants[i].name, medians[i].ms / medians[i + 1].ms,
                medians[i].mb / medians[i + 1].mb, medians[i].gap);
  return 0;
}
