// The crop page every picked picture passes through before it is uploaded: a
// full page without a top bar, the picked picture in the crop editor, buttons
// that turn it, and a floating save button. It has no back control: it closes
// only through a save that produced a picture, or one that failed.
//
//   // pick and crop in one go; `cover` changes only when a cropped picture came out
//   if (co_await AvatarEditWidget::pickAndCrop(cover, 1, this)) rebuild();
//
//   // or with a reference picked before: `picked` (a clone) holds the file,
//   // `target` gets the crop
//   co_await AvatarEditWidget::open(picked, ratio, this, {.target = target});
//
// Save: the progress overlay shows while the crop step (Crop::image) runs on a
// worker. A picture comes out: it becomes the target's picked picture (file
// path and JPEG bytes), the success toast shows and the page closes. Nothing
// comes out: the error toast "com_save_failed" (translated) shows and the page
// stays, the picture unchanged, for another try. The bytes are no picture that
// can be read: the error toast "err_mobile" (translated), ":" and the reason
// shows and the page closes, and the target stays as it was before the pick.
// Without a separate target the reference itself is the target: it then loses
// the unreadable bytes (nothing is left to upload, and it shows its stored
// picture again).
#pragma once

#include "common/frame/task.h"
#include "common/models/logo.h"
#include "common/utils/crop.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qor {

class ButtonWidget;
class CropEditor;

// Designated initialisers must follow this order of fields.
struct AvatarEditOptions {
  QString editorKey{};               // the page's key to its editor; none: a new one
  std::optional<LogoInfo> target{};  // gets the cropped picture; none: the reference itself
};

class AvatarEditWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Outcome {
    open,     // not closed yet
    cropped,  // the target holds the cropped picture
    failed,   // the picture could not be read; the page closed
  };

  AvatarEditWidget(LogoInfo logo, double ratio, const AvatarEditOptions& o = {},
                   QWidget* parent = nullptr);
  ~AvatarEditWidget() override;

  // Pushes a crop page for `logo`'s picked file as a full page over the
  // window of `context`; true once a cropped picture has been stored in the
  // target, false when the page closed without one.
  static Task<bool> open(LogoInfo logo, double ratio, QWidget* context = nullptr,
                         AvatarEditOptions o = {});
  // Lets the user pick an image file for `logo` and crop it. Nothing changes
  // in `logo` unless a cropped picture comes out (true). False at once while
  // another pick and crop is under way.
  static Task<bool> pickAndCrop(LogoInfo logo, double ratio, QWidget* context = nullptr);

  // What became of a picture that replaces a stored one at once.
  enum class Replaced {
    none,      // nothing was picked, or `picked` stopped it
    uploaded,  // the store holds the new picture
    failed,    // the upload did not take it; `failText` was shown
  };
  // Picks and crops a picture for `target`, then uploads it. `picked` runs
  // once a cropped picture is there, before it goes up (the picked bytes show
  // meanwhile); false from it stops here (its owner is gone). On a failed
  // upload the toast `failText` shows and `target` still holds the picked
  // bytes: the caller shows the stored picture again.
  static Task<Replaced> pickAndUpload(LogoInfo target, double ratio, std::function<bool()> picked,
                                      QString failText, QWidget* context = nullptr);

  LogoInfo logo() const { return _logo; }
  double ratio() const { return _ratio; }
  QString editorKey() const { return _editorKey; }
  CropEditor* editor() const { return _editor; }
  ButtonWidget* saveButton() const { return _save; }
  Outcome outcome() const { return _outcome; }
  bool isSaving() const { return _saving; }

  // What the save button does.
  Task<> save();

  // How the page crops: Crop::image unless replaced; tests only.
  using Cropper = std::function<Task<CropResult>(CropInput)>;
  static void setCropperForTest(Cropper cropper);

 signals:
  // The page is closing (it deletes itself next).
  void finished(bool cropped);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void _place();
  void _close(Outcome outcome);

  LogoInfo _logo;
  std::optional<LogoInfo> _target;
  double _ratio;
  QString _editorKey;
  CropEditor* _editor = nullptr;
  ButtonWidget* _save = nullptr;
  ButtonWidget* _rotateLeft = nullptr;
  ButtonWidget* _rotateRight = nullptr;
  Outcome _outcome = Outcome::open;
  bool _saving = false;
};

}  // namespace qor
