/*
 * Runs the crop page for a picked picture. The constructor builds the crop editor and three
 * floating buttons, and _place lays them out again on every resize. open pushes a page and awaits
 * it. pickAndCrop first picks a file into a clone, and pickAndUpload then uploads the result. save
 * crops through the test cropper or Crop::image, stores the JPEG and ends through _close, which
 * emits finished and deletes the page; the destructor emits finished(false) only while the outcome
 * is still open.
 */
#include "common/widgets/avatar_edit_widget.h"

#include "common/i18n/translation.h"
#include "common/style/colors.h"
#include "common/utils/loading.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/crop_editor.h"
#include "common/widgets/full_page.h"
#include "common/widgets/icon_widget.h"

#include <QKeyEvent>
#include <QPointer>
#include <QUuid>

namespace qor {
namespace {

constexpr int kFab = 56;
constexpr int kSmallFab = 44;
constexpr int kMargin = 16;

// Shared by every page; empty unless a test set one, and save then uses Crop::image.
AvatarEditWidget::Cropper& cropper() {
  static AvatarEditWidget::Cropper c;
  return c;
}

// A square icon button of `size` pixels, with a 26-pixel glyph for the save size and 22 for the
// smaller rotate buttons, owned by `parent`.
ButtonWidget* fab(const char* glyph, int size, std::function<void()> fn, const QString& name,
                  QWidget* parent) {
  auto* b = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = std::move(fn),
       .icon = IconWidget::glyph(glyph, size == kFab ? 26 : 22, AppColors::scheme().onPrimaryContainer),
       .color = AppColors::primaryContainer(),
       .width = size,
       .height = size});
  b->setParent(parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// A ratio that is not a positive finite number (0, negative, NaN, infinity) becomes 1, and an
// empty editor key becomes a fresh UUID without braces.
AvatarEditWidget::AvatarEditWidget(LogoInfo logo, double ratio, const AvatarEditOptions& o,
                                   QWidget* parent)
    : QWidget(parent),
      _logo(std::move(logo)),
      _target(o.target),
      _ratio(std::isfinite(ratio) && ratio > 0 ? ratio : 1.0),
      _editorKey(o.editorKey.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                       : o.editorKey) {
  setObjectName(QStringLiteral("AvatarEditWidget"));
  setFocusPolicy(Qt::StrongFocus);
  _editor = new CropEditor(_logo.rawBytes(), _ratio, this);
  _editor->setProperty("editorKey", _editorKey);
  _save = fab("document_scanner", kFab, [this] { save(); }, QStringLiteral("save"), this);
  _rotateLeft = fab("rotate_left", kSmallFab, [this] { _editor->rotate(-1); },
                    QStringLiteral("rotateLeft"), this);
  _rotateRight = fab("rotate_right", kSmallFab, [this] { _editor->rotate(1); },
                     QStringLiteral("rotateRight"), this);
  // The first layout; resizeEvent repeats it once the page gets its real size.
  _place();
}

AvatarEditWidget::~AvatarEditWidget() {
  // A page that goes with its window (not through a save) leaves the picture as it was.
  if (_outcome == Outcome::open) emit finished(false);
}

void AvatarEditWidget::setCropperForTest(Cropper c) { cropper() = std::move(c); }

Task<bool> AvatarEditWidget::open(LogoInfo logo, double ratio, QWidget* context,
                                  AvatarEditOptions o) {
  auto* page = new AvatarEditWidget(std::move(logo), ratio, o);
  auto cropped = std::make_shared<bool>(false);
  // A shared flag rather than a member: the page deletes itself after finished, and the coroutine
  // still reads the answer after the push ends.
  connect(page, &AvatarEditWidget::finished, page, [cropped](bool ok) { *cropped = ok; });
  co_await pushFullPage(page, context);
  co_return bool(*cropped);
}

Task<bool> AvatarEditWidget::pickAndCrop(LogoInfo logo, double ratio, QWidget* context) {
  // One pick and crop at a time: the page covers the window anyway.
  static bool busy = false;
  // A second call while one runs answers false at once instead of stacking a second page.
  if (busy) co_return false;
  busy = true;
  // Guards against the context widget being destroyed during the file dialog; open then gets null.
  QPointer<QWidget> ctx(context);
  // The pick goes into a copy, so that the reference stays as it was unless
  // a cropped picture comes out.
  LogoInfo picked = logo.clone();
  const bool chosen = co_await picked.changeFile();
  bool ok = false;
  if (chosen) {
    AvatarEditOptions o;
    // The cropped picture lands on the caller's reference, while the clone only carries the picked
    // file.
    o.target = logo;
    ok = co_await open(picked, ratio, ctx.data(), std::move(o));
  }
  busy = false;
  co_return ok;
}

Task<AvatarEditWidget::Replaced> AvatarEditWidget::pickAndUpload(LogoInfo target, double ratio,
                                                                 std::function<bool()> picked,
                                                                 QString failText, QWidget* context) {
  Task<bool> crop = pickAndCrop(target, ratio, context);
  if (!co_await std::move(crop)) co_return Replaced::none;
  if (picked && !picked()) co_return Replaced::none;
  co_await target.upload();
  // The upload counts as taken when the target no longer holds a picked picture.
  if (!target.isPicked()) co_return Replaced::uploaded;
  Loading::toast(failText);
  co_return Replaced::failed;
}

Task<> AvatarEditWidget::save() {
  // Ignores presses while a crop runs or after the page has closed, so each save makes at most one
  // crop.
  if (_saving || _outcome != Outcome::open) co_return;
  _saving = true;
  // The window may close during the crop and delete the page; self tells whether it still exists.
  QPointer<AvatarEditWidget> self(this);
  Loading::show();
  CropInput input = _editor->cropInput();
  // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
  const Cropper crop = cropper();
  Task<CropResult> work = crop ? crop(std::move(input)) : Crop::image(std::move(input));
  const CropResult result = co_await std::move(work);
  if (!self) {
    Loading::dismiss();  // the window went away meanwhile
    co_return;
  }
  // Cleared before the checks, so that after an empty result the page accepts another save.
  _saving = false;
  if (result.failed()) {
    Loading::error(trKey(QStringLiteral("err_mobile")) + QLatin1Char(':') + result.error);
    Loading::dismiss();
    // The unreadable bytes are not kept as the picture to upload.
    if (!_target) _logo.setRawBytes({});
    _close(Outcome::failed);
    co_return;
  }
  if (result.jpeg.isEmpty()) {
    Loading::error(trKey(QStringLiteral("com_save_failed")));
    Loading::dismiss();
    co_return;  // the page stays for another try
  }
  // The reference keeps the JPEG too, so logo() afterwards gives the cropped picture.
  if (_target) _target->setPicked(_logo.filePath(), result.jpeg);
  _logo.setRawBytes(result.jpeg);
  Loading::success();
  Loading::dismiss();
  _close(Outcome::cropped);
}

void AvatarEditWidget::_close(Outcome outcome) {
  _outcome = outcome;
  // _outcome is set before this, so the destructor, run later through deleteLater, does not emit a
  // second, false finished.
  emit finished(outcome == Outcome::cropped);
  hide();
  deleteLater();
}

void AvatarEditWidget::resizeEvent(QResizeEvent*) { _place(); }

void AvatarEditWidget::keyPressEvent(QKeyEvent* e) {
  // No back control: Escape does not leave the page.
  e->accept();
}

void AvatarEditWidget::_place() {
  _editor->setGeometry(rect());
  // On an 800x600 page, save sits at (728, 528). The rotate buttons sit at y = 600 - 16 - 50 =
  // 534, so their centres line up with save's at 556. Rotate right starts at x = 72, 12 px after
  // the left one.
  _save->setGeometry(width() - kMargin - kFab, height() - kMargin - kFab, kFab, kFab);
  const int y = height() - kMargin - (kFab + kSmallFab) / 2;
  _rotateLeft->setGeometry(kMargin, y, kSmallFab, kSmallFab);
  _rotateRight->setGeometry(kMargin + kSmallFab + 12, y, kSmallFab, kSmallFab);
  // Raised after the editor is placed so the buttons stay drawn above it.
  _save->raise();
  _rotateLeft->raise();
  _rotateRight->raise();
}

}  // namespace qor
