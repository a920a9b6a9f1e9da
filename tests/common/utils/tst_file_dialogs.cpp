// The widget dialogs behind the file helpers: which dialog opens, what it
// proposes, and what an answer or a cancel yields.
#include "common/utils/file.h"
#include "common/utils/file_dialogs.h"
#include "support/testing.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QFileDialog* openDialog(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == objectName && w->isVisible()) return qobject_cast<QFileDialog*>(w);
  return nullptr;
}

int dialogsLeft() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QFileDialog*>(w)) ++n;
  return n;
}

}  // namespace

class TstFileDialogs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qor::installFileDialogs(); }

  void pickingAnImage() {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QFile(path).open(QIODevice::WriteOnly);
    auto task = qor::selectFile();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog("fileDialogOpenImage")));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(dialog->nameFilters().join(' ').contains("*.jpg"));
    QVERIFY(dialog->nameFilters().join(' ').contains("*.png"));
    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // what the dialog's own button does
    QCOMPARE(qor::test::await(std::move(task)), std::optional<QString>(path));
    QTRY_COMPARE(dialogsLeft(), 0);
  }

  // The picture dialog offers only what this build can read: every pattern is
  // a format of the image reader, and the usual photo formats are there.
  void pictureFilterHoldsOnlyReadableFormats() {
    auto task = qor::selectFile();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog("fileDialogOpenImage")));
    const QStringList filters = dialog->nameFilters();
    dialog->reject();
    QCOMPARE(qor::test::await(std::move(task)), std::optional<QString>());
    QCOMPARE(filters.size(), 1);
    const QString filter = filters.first();
    const int open = filter.indexOf('('), close = filter.lastIndexOf(')');
    QVERIFY(open > 0 && close > open);
    const QStringList patterns = filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList suffixes;
    for (const QString& p : patterns) {
      QVERIFY2(p.startsWith("*."), qPrintable(p));
      suffixes << p.mid(2);
      QVERIFY2(readable.contains(p.mid(2).toLatin1()), qPrintable(p + " cannot be read"));
    }
    for (const char* usual : {"jpg", "jpeg", "png"}) QVERIFY(suffixes.contains(usual));
    QCOMPARE(suffixes.contains("webp"), readable.contains("webp"));
  }

  void cancellingYieldsNothing() {
    auto task = qor::selectFile();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog("fileDialogOpenImage")));
    dialog->reject();
    QCOMPARE(qor::test::await(std::move(task)), std::optional<QString>());
    QTRY_COMPARE(dialogsLeft(), 0);
  }

  void savingProposesQrcode() {
    QTemporaryDir dir;
    auto task = qor::saveFile("png bytes");
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog("fileDialogSave")));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!dialog->selectedFiles().isEmpty());
    QCOMPARE(QFileInfo(dialog->selectedFiles().first()).fileName(), QString("qrcode.png"));
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.filePath("qrcode.png"));
    static_cast<QDialog*>(dialog)->accept();  // what the dialog's own button does
    QCOMPARE(qor::test::await(std::move(task)), dir.filePath("qrcode.png"));
    QFile saved(dir.filePath("qrcode.png"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("png bytes"));
  }

  void choosingAFolder() {
    QTemporaryDir dir;
    auto task = qor::fileUi()->chooseFolder();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog("fileDialogFolder")));
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.path());
    static_cast<QDialog*>(dialog)->accept();  // what the dialog's own button does
    const auto folder = qor::test::await(std::move(task));
    QVERIFY(folder);
    QCOMPARE(QDir(*folder).absolutePath(), QDir(dir.path()).absolutePath());
  }
};

QTEST_MAIN(TstFileDialogs)
#include "tst_file_dialogs.moc"
