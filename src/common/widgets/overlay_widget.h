// The view of Loading: a see-through layer over the window's content with a
// dark rounded box in its centre (progress ring, success or error glyph, text).
// Outside blocking mode it lets every input through; in blocking mode, while
// something shows, it takes the window's input. A click never dismisses it.
#pragma once

#include "common/utils/loading.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qor {

class OverlayGlyph;

class OverlayWidget : public QWidget, public LoadingView {
  Q_OBJECT
 public:
  // Covers `host` (following its size) and becomes Loading's view.
  explicit OverlayWidget(QWidget* host);
  ~OverlayWidget() override;

  void render(const LoadingState& state) override;

  bool isBlockingInput() const { return _blocking; }
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override { return false; }

 private:
  void _setBlocking(bool on);
  // After blocking: focus goes back to `owner` (what had it, or its copy),
  // else to the first field of the screen shown.
  void _giveFocusBack(QWidget* owner);
  void _place();
  bool _isInputFor(QObject* receiver, QEvent* event) const;

  QPointer<QWidget> _host;
  QWidget* _box = nullptr;
  OverlayGlyph* _glyph = nullptr;
  QLabel* _text = nullptr;
  bool _blocking = false;
  QPointer<QWidget> _stackBefore;  // the screens the focused widget was on
};

}  // namespace qor
