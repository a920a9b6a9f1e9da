// The crop page and the carousel editor that sends every new picture through
// it: the crop frame, saving (a picture, no picture, an unreadable file), and
// adding, changing and deleting pictures.
#include "common/i18n/translation.h"
#include "common/models/logo.h"
#include "common/utils/crop.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "common/widgets/avatar_edit_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/crop_editor.h"
#include "common/widgets/logos_edit_widget.h"
#include "support/global_pool_taken.h"
#include "support/big_jpeg.h"
#include "support/testing.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotimer.h>

using namespace qor;

namespace {

// Encodes a one-colour w×h picture through Crop::encodeJpeg, so each test starts from real JPEG
// bytes.
QByteArray jpeg(int w, int h, QColor color = QColor(30, 140, 200)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return Crop::encodeJpeg(image);
}

QSize decodedSize(const QByteArray& bytes) {
  // QBuffer needs a non-const QByteArray pointer, so the bytes are copied first. The reader
  // decodes the copy and only the size is kept.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.read().size();
}

// The file dialog: answers `path` (none: cancelled) after a short while.
class FakeDialogs : public FileUi {
 public:
  std::optional<QString> path;
  int opened = 0;

  // Counts each opening, then waits 20 ms on an awaited QTimer so the answer arrives after the
  // caller has gone on. It then returns `path`; a reset `path` acts as a cancelled dialog.
  Task<std::optional<QString>> openImage() override {
    ++opened;
    QTimer timer;
    timer.start(std::chrono::milliseconds(20));
    co_await timer;
    co_return std::optional<QString>(path);
  }
  // No test here saves or picks a folder, so both of these answer as cancelled.
  Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// Everything the overlay was asked to show.
class RecordingView : public LoadingView {
 public:
  QList<LoadingState> shown;
  // Keeps every state in order, so a test can check both which toasts appeared and their texts.
  void render(const LoadingState& state) override { shown << state; }
  // The texts of the toasts of `kind`, in order.
  QStringList texts(LoadingState::Kind kind) const {
    QStringList out;
    for (const LoadingState& s : shown)
      if (s.kind == kind) out << s.text;
    return out;
  }
};

// One call made to the remover: the bucket and object name it was asked to delete.
struct RemoveCall {
  QString bucket;
  QString name;
};

}  // namespace

// Pages and editors are parented to `_host`, which init creates fresh and cleanup deletes, so
// nothing built in one case is left for the next.
class TstCropPage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void editorStartsFromPictureFittedToRatio_data();
  void editorStartsFromPictureFittedToRatio();
  void editorFrameKeepsRatioWhenDragged();
  void editorRotationTurnsThePicture();
  void editorDecodesWhileTheGlobalPoolIsTaken();

  void saveReplacesPickedBytesWithCrop_data();
  void saveReplacesPickedBytesWithCrop();
  void unreadablePictureLeavesReferenceAsItWas_data();
  void unreadablePictureLeavesReferenceAsItWas();
  void unreadableBytesOfOwnReferenceAreDropped();
  void emptyCropStaysOpenForAnotherTry();
  void cancelledPickOpensNoPage();

  void atMostFivePictures();
  void deleteStoredRemovesObjectFirst();
  void deleteStoredKeepsPictureWhenCallFails();
  void deletePickedMakesNoCall();
  void changeThenDeleteMakesNoCall();
  void addAppendsCroppedPicture();
  void addOfUnreadableFileAddsNothing();
  void largePhotoIsPickedShownAndCropped_data();
  void largePhotoIsPickedShownAndCropped();

 private:
  // The crop page once it shows and its editor has read the picture.
  AvatarEditWidget* page();
  void clickSave(AvatarEditWidget* p);
  QString writeFile(const QString& name, const QByteArray& bytes);

  QWidget* _host = nullptr;
  std::shared_ptr<FakeDialogs> _dialogs;
  QTemporaryDir _dir;
  // Filled by the remover installed in initTestCase. `_removeOk` is what that remover answers,
  // true unless a case sets it false.
  QList<RemoveCall> _removed;
  RecordingView _view;
  bool _removeOk = true;
};

void TstCropPage::initTestCase() {
  Translation::setLocale("zh_CN");
  Translation::setFallbackLocale("en_US");
  // Scales Loading's timing down to 2%, so toasts come and go fast enough for the QTRY waits.
  Loading::setTimeScaleForTest(0.02);
  QVERIFY(_dir.isValid());
  // Installed once for the whole run. It records each call and answers `_removeOk` without any
  // network request.
  LogosEditWidget::setRemoverForTest([this](QString bucket, QString name) -> Task<bool> {
    _removed.append({bucket, name});
    co_return _removeOk;
  });
}

void TstCropPage::init() {
  Loading::resetForTest();
  _view.shown.clear();
  Loading::setView(&_view);
  // Clears any cropper a case installed, such as the one in emptyCropStaysOpenForAnotherTry.
  AvatarEditWidget::setCropperForTest({});
  _removed.clear();
  _removeOk = true;
  _dialogs = std::make_shared<FakeDialogs>();
  setFileUi(_dialogs);
  _host = new QWidget;
  _host->resize(900, 700);
  _host->show();
}

void TstCropPage::cleanup() {
  // The view is detached before the host goes, and the file UI is cleared last, so no later case
  // sees this case's fakes.
  Loading::setView(nullptr);
  delete _host;
  _host = nullptr;
  setFileUi(nullptr);
}

AvatarEditWidget* TstCropPage::page() {
  AvatarEditWidget* p = nullptr;
  // On failure QTRY_VERIFY returns from the function it is in. Wrapping it in a lambda that is
  // called at once keeps that return inside the lambda, so page() can return nullptr, which
  // callers then check.
  [&] { QTRY_VERIFY((p = _host->findChild<AvatarEditWidget*>())); }();
  if (!p) return nullptr;
  // Waits until the editor has finished reading the picture, whether it succeeded or failed.
  [&] { QTRY_VERIFY(p->editor()->isReady() || p->editor()->isFailed()); }();
  return p;
}

void TstCropPage::clickSave(AvatarEditWidget* p) {
  QVERIFY(p);
  QTest::mouseClick(p->saveButton(), Qt::LeftButton);
}

QString TstCropPage::writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = _dir.filePath(name);
  QFile f(path);
  // Gives an empty path if the file cannot be opened. The dialog would then answer that empty
  // path.
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  return path;
}

void TstCropPage::editorStartsFromPictureFittedToRatio_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<double>("ratio");
  QTest::addColumn<QRectF>("frame");
  // For 400×300 at ratio 1, the largest square is 300 high, centred across: x = (400 − 300) / 2 =
  // 50.
  QTest::newRow("square from a wide picture") << QSize(400, 300) << 1.0 << QRectF(50, 0, 300, 300);
  QTest::newRow("headline (3) from a wide picture")
      << QSize(400, 300) << 3.0 << QRectF(0, 300.0 / 2 - 400.0 / 6, 400, 400.0 / 3);
  QTest::newRow("two-slot (2) from a tall picture")
      << QSize(300, 600) << 2.0 << QRectF(0, 225, 300, 150);
  // A ratio of 0 is treated as 1, so 200×100 gives a centred square of 100 at x = 50.
  QTest::newRow("a ratio of 0 is 1") << QSize(200, 100) << 0.0 << QRectF(50, 0, 100, 100);
}

void TstCropPage::editorStartsFromPictureFittedToRatio() {
  QFETCH(QSize, picture);
  QFETCH(double, ratio);
  QFETCH(QRectF, frame);

  CropEditor e(jpeg(picture.width(), picture.height()), ratio, _host);
  e.setGeometry(_host->rect());
  e.show();
  QTRY_VERIFY(e.isReady());
  QCOMPARE(e.pictureSize(), picture);
  QCOMPARE(e.cropRect(), frame);
  const QRectF onScreen = e.frameOnScreen();
  QCOMPARE(onScreen.width() / onScreen.height(), frame.width() / frame.height());
  // 20 px of padding around the picture at the start.
  QVERIFY(onScreen.left() >= 20 - 0.01 && onScreen.top() >= 20 - 0.01);
  QVERIFY(onScreen.right() <= e.width() - 20 + 0.01 && onScreen.bottom() <= e.height() - 20 + 0.01);

  const CropInput in = e.cropInput();
  QCOMPARE(in.rect, std::optional<QRectF>(frame));
  // The crop input carries the ratio actually used: 1.0 for the row that asked for 0.
  QCOMPARE(in.ratio, std::optional<double>(ratio > 0 ? ratio : 1.0));
  QCOMPARE(in.rotation, 0.0);
}

void TstCropPage::editorFrameKeepsRatioWhenDragged() {
  CropEditor e(jpeg(800, 400), 2.0, _host);
  e.setGeometry(_host->rect());
  e.show();
  QTRY_VERIFY(e.isReady());
  // At 2:1, the 800×400 picture fits the frame exactly, so the frame starts as the whole picture.
  QCOMPARE(e.cropRect(), QRectF(0, 0, 800, 400));

  // Drag the bottom right corner inwards: the frame shrinks, 2:1, from its top left.
  const QRectF f = e.frameOnScreen();
  // The press starts one pixel inward from the bottom right corner of the frame on screen.
  const QPoint corner = f.bottomRight().toPoint() - QPoint(1, 1);
  QTest::mousePress(&e, Qt::LeftButton, {}, corner);
  // The move is built by hand so that it carries the held left button in its button state while
  // being dragged.
  QMouseEvent move(QEvent::MouseMove, QPointF(corner - QPoint(200, 40)),
                   e.mapToGlobal(QPointF(corner - QPoint(200, 40))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&e, &move);
  QTest::mouseRelease(&e, Qt::LeftButton, {}, corner - QPoint(200, 40));
  const QRectF r = e.cropRect();
  QVERIFY(r.width() < 800);
  QCOMPARE(r.topLeft(), QPointF(0, 0));
  // The drag goes 200 left and 40 up, yet the frame stays exactly 2:1 and keeps its top left at
  // the origin.
  QVERIFY(qAbs(r.width() / r.height() - 2.0) < 1e-9);

  // Drag inside the frame: it moves and stays inside the picture.
  const QPoint inside = e.frameOnScreen().center().toPoint();
  QTest::mousePress(&e, Qt::LeftButton, {}, inside);
  // Dragging 2000 px beyond the edge clamps the frame. Its bottom right stops at the picture's
  // corner (800, 400), and its size is unchanged.
  QMouseEvent far(QEvent::MouseMove, QPointF(inside + QPoint(2000, 2000)),
                  e.mapToGlobal(QPointF(inside + QPoint(2000, 2000))), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&e, &far);
  QTest::mouseRelease(&e, Qt::LeftButton, {}, inside + QPoint(2000, 2000));
  QCOMPARE(e.cropRect().bottomRight(), QPointF(800, 400));
  QCOMPARE(e.cropRect().size(), r.size());

  // Zoom: at most five times.
  e.zoomBy(100, e.rect().center());
  QCOMPARE(e.zoom(), 5.0);
}

// The editor decodes the picked bytes on the console's workers: with Qt's
// global pool taken (Qt's painting waits on it) the picture is still read.
void TstCropPage::editorDecodesWhileTheGlobalPoolIsTaken() {
  _host->hide();  // nothing paints while the pool is taken
  // The guard holds Qt's global thread pool for the rest of this case. The 10 s timeout gives the
  // editor's own workers time to decode.
  qor::test::GlobalPoolTaken taken;
  CropEditor e(jpeg(300, 200), 1.0, _host);
  QTRY_VERIFY_WITH_TIMEOUT(e.isReady(), 10000);
  QCOMPARE(e.pictureSize(), QSize(300, 200));
}

void TstCropPage::editorRotationTurnsThePicture() {
  CropEditor e(jpeg(400, 300), 1.0, _host);
  e.setGeometry(_host->rect());
  e.show();
  QTRY_VERIFY(e.isReady());
  // One step is a quarter turn. The 400×300 picture becomes 300×400, and the square frame of 300
  // is centred down it: (400 − 300) / 2 = 50.
  e.rotate(1);
  QCOMPARE(e.rotation(), 90);
  QCOMPARE(e.pictureSize(), QSize(300, 400));
  QCOMPARE(e.cropRect(), QRectF(0, 50, 300, 300));
  // Two steps back from 90 gives −90, which is reported as 270.
  e.rotate(-2);
  QCOMPARE(e.rotation(), 270);
  QCOMPARE(e.cropInput().rotation, 270.0);

  // What the crop step makes of it: the turned picture, cropped.
  const CropResult r = Crop::imageNow(e.cropInput());
  QVERIFY(!r.failed());
  // The crop step applies the 270° turn and the 300×300 frame, giving a 300×300 JPEG.
  QCOMPARE(decodedSize(r.jpeg), QSize(300, 300));
}

void TstCropPage::saveReplacesPickedBytesWithCrop_data() {
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<double>("ratio");
  QTest::addColumn<QSize>("result");
  // Outputs are capped at 600 high. An 800×400 picture gives a 400 square, kept as is. A 2000×1000
  // picture gives a 1000 square scaled to 600. A 2400×900 picture at ratio 3 gives 2400×800,
  // scaled to 1800×600.
  QTest::newRow("small square stays") << QSize(800, 400) << 1.0 << QSize(400, 400);
  QTest::newRow("large square: 600") << QSize(2000, 1000) << 1.0 << QSize(600, 600);
  QTest::newRow("headline: 600 high") << QSize(2400, 900) << 3.0 << QSize(1800, 600);
}

void TstCropPage::saveReplacesPickedBytesWithCrop() {
  QFETCH(QSize, picture);
  QFETCH(double, ratio);
  QFETCH(QSize, result);

  _dialogs->path = writeFile("pick.jpg", jpeg(picture.width(), picture.height()));
  LogoInfo cover(QorOss::goods, 25);
  // The task is not awaited yet. The fake dialog answers after 20 ms, the page opens over the
  // host, and the case drives it before awaiting.
  Task<bool> task = AvatarEditWidget::pickAndCrop(cover, ratio, _host);
  AvatarEditWidget* p = page();
  QVERIFY(p);
  QCOMPARE(p->ratio(), ratio);
  QVERIFY(!p->editorKey().isEmpty());
  QCOMPARE(p->geometry(), _host->rect());  // a full page
  QVERIFY(!cover.isPicked());              // nothing changes before the save
  clickSave(p);
  // The save finishes the task with true, and only then does the reference hold the picked path
  // and the cropped bytes.
  QVERIFY(test::await(std::move(task)));

  QVERIFY(cover.isPicked());
  QCOMPARE(cover.filePath(), *_dialogs->path);
  QCOMPARE(decodedSize(cover.rawBytes()), result);
  // The toast may arrive after the task has finished, hence the QTRY.
  QTRY_COMPARE(_view.texts(LoadingState::Kind::success), QStringList{"Success"});
  QVERIFY(_view.texts(LoadingState::Kind::error).isEmpty());
  QVERIFY(!_host->findChild<AvatarEditWidget*>());
}

void TstCropPage::unreadablePictureLeavesReferenceAsItWas_data() {
  QTest::addColumn<bool>("pickedBefore");
  // The first row starts from a reference with nothing picked. The second starts from one that
  // already holds earlier picked bytes and a path.
  QTest::newRow("a stored picture") << false;
  QTest::newRow("a picture picked and cropped before") << true;
}

void TstCropPage::unreadablePictureLeavesReferenceAsItWas() {
  QFETCH(bool, pickedBefore);

  LogoInfo cover(QorOss::shop, 8);
  const QByteArray earlier = jpeg(50, 50);
  if (pickedBefore) cover.setPicked("/tmp/earlier.jpg", earlier);
  _dialogs->path = writeFile("notes.jpg", "these bytes are no picture");

  Task<bool> task = AvatarEditWidget::pickAndCrop(cover, 1, _host);
  AvatarEditWidget* p = page();
  QVERIFY(p);
  // The editor fails on the text bytes, but the page stays up until Save is clicked. The save then
  // ends the task with false.
  QVERIFY(p->editor()->isFailed());
  clickSave(p);
  QVERIFY(!test::await(std::move(task)));

  QVERIFY(!_host->findChild<AvatarEditWidget*>());  // the page closed
  QCOMPARE(cover.isPicked(), pickedBefore);
  // A failed read keeps whatever the reference held before: the earlier bytes and path, or
  // nothing.
  QCOMPARE(cover.rawBytes(), pickedBefore ? earlier : QByteArray());
  QCOMPARE(cover.filePath(), pickedBefore ? QStringLiteral("/tmp/earlier.jpg") : QString());
  QTRY_COMPARE(_view.texts(LoadingState::Kind::error).size(), 1);
  const QString toast = _view.texts(LoadingState::Kind::error)[0];
  // The error toast is the fixed prefix followed by a reason, and no success toast appears.
  QVERIFY2(toast.startsWith(QStringLiteral("手机访问失败:")), qPrintable(toast));
  QVERIFY(toast.size() > QStringLiteral("手机访问失败:").size());  // and the reason
  QVERIFY(_view.texts(LoadingState::Kind::success).isEmpty());
}

void TstCropPage::unreadableBytesOfOwnReferenceAreDropped() {
  // Opened on a reference that was picked beforehand (no separate target).
  LogoInfo logo(QorOss::cata, 4);
  logo.setPicked("/tmp/bad.jpg", "not a picture");
  // open() uses the reference's own picked bytes with no file dialog. A failed read there clears
  // those bytes.
  Task<bool> task = AvatarEditWidget::open(logo, 1, _host);
  AvatarEditWidget* p = page();
  clickSave(p);
  QVERIFY(!test::await(std::move(task)));
  QVERIFY(logo.rawBytes().isEmpty());  // nothing unreadable is left to upload
}

void TstCropPage::emptyCropStaysOpenForAnotherTry() {
  int calls = 0;
  // The first save gets an empty CropResult. Later saves get a real crop from Crop::imageNow.
  AvatarEditWidget::setCropperForTest([&calls](CropInput in) -> Task<CropResult> {
    ++calls;
    if (calls == 1) co_return CropResult{};  // nothing came out
    co_return Crop::imageNow(in);
  });
  LogoInfo tag(QorOss::tag, 12);
  _dialogs->path = writeFile("tag.jpg", jpeg(900, 300));
  Task<bool> task = AvatarEditWidget::pickAndCrop(tag, 3, _host);
  AvatarEditWidget* p = page();
  QPointer<AvatarEditWidget> guard(p);
  clickSave(p);
  // An empty crop shows the "保存失败" error and leaves the page open, with its outcome still `open`
  // and the reference untouched.
  QTRY_COMPARE(_view.texts(LoadingState::Kind::error), QStringList{"保存失败"});
  QVERIFY(guard);  // still open
  QCOMPARE(guard->outcome(), AvatarEditWidget::Outcome::open);
  QVERIFY(!tag.isPicked());

  // The second click waits until the first save has finished.
  QTRY_VERIFY(!guard->isSaving());
  clickSave(guard);
  QVERIFY(test::await(std::move(task)));
  QCOMPARE(calls, 2);
  // At ratio 3, the 900×300 picture is its own frame. Being only 300 high, it stays 900×300.
  QCOMPARE(decodedSize(tag.rawBytes()), QSize(900, 300));
}

void TstCropPage::cancelledPickOpensNoPage() {
  _dialogs->path.reset();
  LogoInfo logo(QorOss::user, 3);
  // No page opens on a cancel, so the task can be awaited at once. The dialog was still opened
  // exactly once.
  QVERIFY(!test::await(AvatarEditWidget::pickAndCrop(logo, 1, _host)));
  QCOMPARE(_dialogs->opened, 1);
  QVERIFY(!_host->findChild<AvatarEditWidget*>());
  QVERIFY(!logo.isPicked());
}

void TstCropPage::atMostFivePictures() {
  QList<LogoInfo> logos;
  // Five stored pictures, named 0.jpg to 4.jpg.
  for (int i = 0; i < 5; ++i) logos << LogoInfo(QorOss::ban, 0, QStringLiteral("%1.jpg").arg(i));
  QList<QList<LogoInfo>> refreshed;
  auto* w = new LogosEditWidget(QorOss::ban, logos,
                                {.onRefresh = [&](const QList<LogoInfo>& l) { refreshed << l; }},
                                _host);
  w->show();
  QCOMPARE(w->tiles().size(), 5);
  // With five pictures there is no add tile, and add() returns without opening the dialog.
  QVERIFY(!w->addTile());
  test::await(w->add());  // nothing to do
  QCOMPARE(_dialogs->opened, 0);

  // Removing stored picture 1 calls the remover, which answers true. It leaves four pictures, the
  // one at index 1 now being 2.jpg, and refreshes once.
  test::await(w->remove(1));
  QCOMPARE(w->logos().size(), 4);
  QVERIFY(w->addTile());  // back once there are fewer than five
  QCOMPARE(w->tiles().size(), 5);
  QCOMPARE(w->tiles().last(), w->addTile());
  // Without a `.size` option, tiles are 120 square. addAppendsCroppedPicture sets 100.
  QCOMPARE(w->addTile()->size(), QSize(120, 120));
  QCOMPARE(refreshed.size(), 1);
  QCOMPARE(refreshed[0].size(), 4);
  QCOMPARE(refreshed[0][1].fileName(), QStringLiteral("2.jpg"));
}

void TstCropPage::deleteStoredRemovesObjectFirst() {
  LogosEditWidget w(QorOss::ban, {LogoInfo(QorOss::ban, 0, "1700000000000001.jpg")});
  test::await(w.remove(0));
  QCOMPARE(_removed.size(), 1);
  // A stored picture of QorOss::ban is deleted from the "qorban" bucket under its own file name.
  // Only then is it dropped from the list.
  QCOMPARE(_removed[0].bucket, QStringLiteral("qorban"));
  QCOMPARE(_removed[0].name, QStringLiteral("1700000000000001.jpg"));
  QVERIFY(w.logos().isEmpty());
}

void TstCropPage::deleteStoredKeepsPictureWhenCallFails() {
  // When the remover answers false, the picture stays and no refresh is sent.
  _removeOk = false;
  int refreshed = 0;
  LogosEditWidget w(QorOss::ban, {LogoInfo(QorOss::ban, 0, "a.jpg")},
                    {.onRefresh = [&](const QList<LogoInfo>&) { ++refreshed; }});
  test::await(w.remove(0));
  QCOMPARE(_removed.size(), 1);
  QCOMPARE(w.logos().size(), 1);
  QCOMPARE(refreshed, 0);
}

void TstCropPage::deletePickedMakesNoCall() {
  LogoInfo fresh(QorOss::ban);
  fresh.setById(false);
  // A picture that is only picked was never stored, so removing it calls no remover.
  fresh.setPicked("/tmp/new.jpg", jpeg(20, 20));
  LogosEditWidget w(QorOss::ban, {LogoInfo(QorOss::ban, 0, "a.jpg"), fresh});
  test::await(w.remove(1));
  QVERIFY(_removed.isEmpty());
  QCOMPARE(w.logos().size(), 1);
  QCOMPARE(w.logos()[0].fileName(), QStringLiteral("a.jpg"));
}

void TstCropPage::changeThenDeleteMakesNoCall() {
  LogoInfo stored(QorOss::ban, 0, "old.jpg");
  QList<LogoInfo> last;
  auto* w = new LogosEditWidget(QorOss::ban, {stored},
                                {.onRefresh = [&](const QList<LogoInfo>& l) { last = l; }}, _host);
  w->show();
  _dialogs->path = writeFile("other.jpg", jpeg(300, 200));
  // change(0) crops into the owner's own reference `stored`. The 300×200 picture gives a 200
  // square, and the stored file name is kept.
  Task<> change = w->change(0);
  clickSave(page());
  test::await(std::move(change));
  QVERIFY(stored.isPicked());  // the owner's reference now holds the crop
  QCOMPARE(decodedSize(stored.rawBytes()), QSize(200, 200));
  QCOMPARE(stored.fileName(), QStringLiteral("old.jpg"));
  QCOMPARE(last.size(), 1);

  test::await(w->remove(0));
  QVERIFY(_removed.isEmpty());  // it counts as picked now
  QVERIFY(w->logos().isEmpty());
  QVERIFY(last.isEmpty());
}

void TstCropPage::addAppendsCroppedPicture() {
  QList<LogoInfo> last;
  auto* w = new LogosEditWidget(QorOss::ban, {},
                                {.size = 100, .onRefresh = [&](const QList<LogoInfo>& l) { last = l; }},
                                _host);
  w->show();
  QCOMPARE(w->tiles().size(), 1);  // the add tile alone
  _dialogs->path = writeFile("new.jpg", jpeg(640, 480));
  Task<> add = w->add();
  AvatarEditWidget* p = page();
  // add() always crops square.
  QCOMPARE(p->ratio(), 1.0);
  clickSave(p);
  test::await(std::move(add));

  QCOMPARE(w->logos().size(), 1);
  QCOMPARE(last.size(), 1);
  const LogoInfo added = w->logos()[0];
  QVERIFY(added.kind() == QorOss::ban);
  QVERIFY(!added.byId());
  QVERIFY(added.fileName().isEmpty());  // named by its upload
  QVERIFY(added.isPicked());
  // A 640×480 picture gives a 480 square, under the 600 cap.
  QCOMPARE(decodedSize(added.rawBytes()), QSize(480, 480));
  QCOMPARE(w->tiles().size(), 2);
  QCOMPARE(w->tiles()[0]->size(), QSize(100, 100));

  // A cancelled pick adds nothing.
  _dialogs->path.reset();
  test::await(w->add());
  QCOMPARE(w->logos().size(), 1);
}

void TstCropPage::addOfUnreadableFileAddsNothing() {
  int refreshed = 0;
  auto* w = new LogosEditWidget(QorOss::ban, {},
                                {.onRefresh = [&](const QList<LogoInfo>&) { ++refreshed; }}, _host);
  w->show();
  // Bytes that cannot be read add nothing and send no refresh. The widget is no longer busy
  // afterwards.
  _dialogs->path = writeFile("bad.jpg", "no picture");
  Task<> add = w->add();
  clickSave(page());
  test::await(std::move(add));
  QVERIFY(w->logos().isEmpty());
  QCOMPARE(refreshed, 0);
  QVERIFY(!w->isBusy());
}

// Photos beyond Qt's default image allocation limit (128 MB): the page shows
// them (scaled for showing), and the save crops them from the full picture.
void TstCropPage::largePhotoIsPickedShownAndCropped_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("8200x5500") << QSize(8200, 5500);
  QTest::newRow("100 MP") << QSize(12248, 8165);
}

void TstCropPage::largePhotoIsPickedShownAndCropped() {
  QFETCH(QSize, size);
  _dialogs->path = writeFile("large.jpg", test::quadrantJpeg(size));
  LogoInfo cover(QorOss::goods, 26);
  Task<bool> task = AvatarEditWidget::pickAndCrop(cover, 1.0, _host);
  AvatarEditWidget* p = page();
  QVERIFY(p);
  QVERIFY(p->editor()->isReady());
  QCOMPARE(p->editor()->pictureSize(), size);
  const double side = size.height();
  // The crop frame starts as the centred square of the full size. For 8200×5500, x = (8200 − 5500)
  // / 2 = 1350 and the side is 5500.
  QCOMPARE(p->editor()->cropRect(), QRectF((size.width() - side) / 2, 0, side, side));
  clickSave(p);
  QVERIFY(test::await(std::move(task)));
  QVERIFY(_view.texts(LoadingState::Kind::error).isEmpty());
  QVERIFY(cover.isPicked());
  const QImage out = QImage::fromData(cover.rawBytes(), "jpeg");
  // Capped at 600. Pixel (5, 5) must come from quadrant 0 of the source and pixel (594, 594) from
  // quadrant 3.
  QCOMPARE(out.size(), QSize(600, 600));
  QCOMPARE(test::quadrantOf(out.pixel(5, 5)), 0);
  QCOMPARE(test::quadrantOf(out.pixel(594, 594)), 3);
}

QTEST_MAIN(TstCropPage)
#include "tst_crop_page.moc"
