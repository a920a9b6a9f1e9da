#include "common/utils/file_dialogs.h"

#include "common/utils/file.h"
#include "common/widgets/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>

namespace qor {
namespace {

// Opens `dialog` without a nested event loop and yields the first selected
// path, or none when it was cancelled.
Task<std::optional<QString>> run(QFileDialog* dialog) {
  const auto picked = co_await dialogs::pick(dialog, [](QFileDialog& d) { return d.selectedFiles(); });
  std::optional<QString> path;
  if (picked && !picked->isEmpty()) path = picked->first();
  co_return path;
}

// The picture formats offered: the usual photo and web formats, those of them
// that this build can read (no "*.webp" without a WebP reader).
QString pictureNameFilter() {
  static const char* const kOffered[] = {"jpg", "jpeg", "png", "gif", "bmp", "webp"};
  const QList<QByteArray> readable = QImageReader::supportedImageFormats();
  QStringList patterns;
  for (const char* suffix : kOffered)
    if (readable.contains(QByteArray(suffix))) patterns << QStringLiteral("*.") + QLatin1String(suffix);
  return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QFileDialog* makeDialog(const char* objectName, const QString& caption) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), caption);
  dialog->setObjectName(QLatin1String(objectName));
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

class WidgetFileUi final : public FileUi {
 public:
  Task<std::optional<QString>> openImage() override {
    QFileDialog* dialog = makeDialog("fileDialogOpenImage", QStringLiteral("选择图片"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(pictureNameFilter());
    co_return co_await run(dialog);
  }

  Task<std::optional<QString>> saveAs(QString proposed) override {
    QFileDialog* dialog = makeDialog("fileDialogSave", QStringLiteral("保存文件"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposed);
    co_return co_await run(dialog);
  }

  Task<std::optional<QString>> chooseFolder() override {
    QFileDialog* dialog = makeDialog("fileDialogFolder", QStringLiteral("选择文件夹"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    co_return co_await run(dialog);
  }
};

}  // namespace

void installFileDialogs() { setFileUi(std::make_shared<WidgetFileUi>()); }

}  // namespace qor
