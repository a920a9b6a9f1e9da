// Crop.image of a 6000 x 4000 JPEG and of a 100-megapixel one against doing
// the same with QImage alone (decode, crop, smooth scale, encode at quality
// 100 on the calling thread, the image allocation limit lifted so that the
// large picture decodes at all): wall time, peak memory above the process's
// start, and the largest gap between the ticks of a 10 ms timer on the UI
// thread while it runs.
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
#include <QImageReader>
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

// The pictures: a current camera's 24 megapixels and 100 megapixels, both 3:2.
const QSize kSizes[] = {{6000, 4000}, {12248, 8165}};

struct Variant {
  const char* name;
  bool useCrop;
  bool square;  // the centred square (1:1), else the whole picture (3:2)
};

const Variant kVariants[] = {
    {"crop   whole 3:2", true, false},
    {"direct whole 3:2", false, false},
    {"crop   square 1:1", true, true},
    {"direct square 1:1", false, true},
};

std::optional<QRectF> rectOf(const Variant& v, QSize size) {
  if (!v.square) return std::nullopt;
  const int s = std::min(size.width(), size.height());
  return QRectF((size.width() - s) / 2, (size.height() - s) / 2, s, s);
}

double ratioOf(const Variant& v) { return v.square ? 1.0 : 1.5; }

// kB of a "VmHWM:" / "VmRSS:" line of /proc/self/status.
long statusKb(const char* key) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ')[0].toLong();
  return -1;
}

// A photo-like picture: gradients, soft shapes and fine texture.
QByteArray makePicture(QSize size) {
  const int kWidth = size.width(), kHeight = size.height();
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
  const double k = kWidth / 6000.0;
  for (int i = 0; i < 40; ++i) {
    const QPointF c((i * 1543) % kWidth, (i * 977) % kHeight);
    QRadialGradient g(c, (300 + (i * 37) % 500) * k);
    g.setColorAt(0, QColor::fromHsv((i * 29) % 360, 200, 230, 200));
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, kWidth / 7.5, kWidth / 7.5);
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
  if (const auto rect = rectOf(v, image.size())) image = image.copy(rect->toRect());
  const QSize target = qor::Crop::targetSize(image.size(), ratioOf(v));
  image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(100);
  writer.write(image);
  return out;
}

int child(const QString& file, QSize size, int index) {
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
    const auto result =
        QCoro::waitFor(qor::Crop::image(qor::CropInput(bytes, rectOf(v, size), 0, ratioOf(v))));
    out = result.jpeg;
  } else {
    QImageReader::setAllocationLimit(0);  // else QImage refuses the large picture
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
  const QSize outSize = QImage::fromData(out).size();
  std::printf("%lld %ld %lld %dx%d\n", ms, statusKb("VmHWM:") - baseKb, maxGap, outSize.width(),
              outSize.height());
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
  if (args.size() == 6 && args[1] == "--child")
    return child(args[2], QSize(args[3].toInt(), args[4].toInt()), args[5].toInt());

  const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
  QTemporaryDir dir;
  const QString file = dir.filePath("big.jpg");
  for (const QSize size : kSizes) {
    {
      const QByteArray bytes = makePicture(size);
      QFile f(file);
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
      std::printf("picture: %dx%d JPEG (%.1f MP), %.1f MB; %d runs per variant, median shown\n\n",
                  size.width(), size.height(), size.width() * double(size.height()) / 1e6,
                  bytes.size() / 1e6, runs);
    }
    std::printf("%-22s %10s %14s %14s %10s\n", "variant", "wall ms", "peak +MB", "max gap ms",
                "output");
    std::vector<Sample> medians;
    for (int i = 0; i < int(std::size(kVariants)); ++i) {
      std::vector<Sample> samples;
      for (int r = 0; r < runs; ++r) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {"--child", file, QString::number(size.width()), QString::number(size.height()),
                 QString::number(i)});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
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
      std::printf(
          "%s vs direct: time x%.2f, peak memory x%.2f, UI stall %0.f ms (target: x1.10, 50 ms)\n",
          kVariants[i].name, medians[i].ms / medians[i + 1].ms, medians[i].mb / medians[i + 1].mb,
          medians[i].gap);
    std::printf("\n");
  }
  return 0;
}
