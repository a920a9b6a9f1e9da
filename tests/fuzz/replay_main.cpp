// Runs a fuzz target once over every file of the folders (or files) named on
// the command line, as libFuzzer runs its corpus, for builds without it: the
// seeds and past findings then stay answered by every build. Ends with the
// first input that breaks an invariant (the target traps), else with 0.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    const QFileInfo where(QString::fromLocal8Bit(argv[i]));
    QStringList files;
    if (where.isDir()) {
      for (const QFileInfo& f : QDir(where.filePath()).entryInfoList(QDir::Files, QDir::Name))
        files << f.filePath();
    } else {
      files << where.filePath();
    }
    for (const QString& path : files) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
      }
      const QByteArray bytes = f.readAll();
      std::fprintf(stderr, "%s\n", qPrintable(path));
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             std::size_t(bytes.size()));
      ++runs;
    }
  }
  std::printf("%d inputs\n", runs);
  return runs > 0 ? 0 : 1;
}
