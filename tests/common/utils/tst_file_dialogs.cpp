// The widget dialogs behind the file helpers: which dialog opens, what it
// proposes, and what an answer or a cancel yields.
#include "common/style/theme.h"
#include "common/utils/file.h"
#include "common/utils/file_dialogs.h"
#include "support/testing.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
  // A test that failed with its dialog open leaves none to the next.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) d->reject();
  }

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

  // Qt's own dialogs read as Qt draws them in either theme: the button beside
  // the file name (disabled until a file is chosen, or not) is a face of the
  // dialog's surface with its label on it, never a dark box.
  void dialogsReadAsQtDrawsThem_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("kind");
    for (bool dark : {false, true}) {
      const char* theme = dark ? "dark" : "light";
      QTest::addRow("%s, picture", theme) << dark << 0;
      QTest::addRow("%s, save", theme) << dark << 1;
      QTest::addRow("%s, folder", theme) << dark << 2;
    }
  }
  void dialogsReadAsQtDrawsThem() {
    QFETCH(bool, dark);
    QFETCH(int, kind);
    qor::AppTheme::apply(dark);
    struct Light {
      ~Light() { qor::AppTheme::apply(false); }
    } light;
    QTemporaryDir dir;
    QFileDialog* dialog = nullptr;
    std::optional<qor::Task<std::optional<QString>>> task;
    const char* names[] = {"fileDialogOpenImage", "fileDialogSave", "fileDialogFolder"};
    if (kind == 0) task.emplace(qor::fileUi()->openImage());
    if (kind == 1) task.emplace(qor::fileUi()->saveAs(dir.filePath("qrcode.png")));
    if (kind == 2) task.emplace(qor::fileUi()->chooseFolder());
    QTRY_VERIFY((dialog = openDialog(names[kind])));
    dialog->setDirectory(dir.path());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(box);
    QPushButton* accept = nullptr;
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = qobject_cast<QPushButton*>(b);
    QVERIFY(accept);
    const QImage img = accept->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The face as Fusion draws a button: close to the dialog's own surface.
    const QColor face = img.pixelColor(6, img.height() / 2);
    const QColor window = dialog->palette().color(QPalette::Window);
    QVERIFY2(qAbs(face.lightness() - window.lightness()) <= 50,
             qPrintable(QString("face %1 on a dialog of %2").arg(face.name(), window.name())));
    int ink = 0;
    for (int y = 4; y < img.height() - 4; ++y)  // inside the frame
      for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x)
        if (qAbs(img.pixelColor(x, y).lightness() - face.lightness()) >= 30) ++ink;
    QVERIFY2(ink >= 10, qPrintable(QString("%1 label pixels on %2").arg(ink).arg(face.name())));

    dialog->reject();
    QCOMPARE(qor::test::await(std::move(*task)), std::optional<QString>());
    QTRY_COMPARE(dialogsLeft(), 0);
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
