// The options editor of a choice item: one row per option (radio, jump,
// delete) and a form to add one. It edits the item's options in place; the
// host sees them through the shared item, there is no callback.
//
//   new AweEditOptsWidget(c->selectedAweSource(), &c->optsDraft);
//
// At most AweController::kMaxOpts options can be added here. The add form's
// state lives in an AweOptsDraft (the host's, so that the form stays open
// across the host's rebuilds; without one the widget keeps its own).
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "common/components/awe/awe_controller.h"

class QVBoxLayout;

namespace qor {

class AweEditOptsWidget : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kJumpWarning = QStringLiteral("警告:跳转主线, 易死循环");

  explicit AweEditOptsWidget(AweSource awe, AweOptsDraft* draft = nullptr,
                             QWidget* parent = nullptr);
  ~AweEditOptsWidget() override;

  AweOptsDraft* draft() const { return _draft; }

  // The text shown after an option's radio: "[分支#" + ex + "]", "" without a jump.
  static QString jumpText(const AweOptx& opt);

 private:
  AweModel* _awe() const { return _source ? _source() : nullptr; }
  void _rebuild();
  void _rebuildRows();
  void _rebuildActions();
  void _rebuildForm();
  void _toggle();
  void _confirm();
  void _delete(int i);

  AweSource _source;
  std::unique_ptr<AweOptsDraft> _own;
  AweOptsDraft* _draft;
  QVBoxLayout* _rowsLay = nullptr;
  QVBoxLayout* _actionsLay = nullptr;
  QVBoxLayout* _formLay = nullptr;
  QPointer<QWidget> _rows;
  QPointer<QWidget> _actions;
  QPointer<QWidget> _form;
};

}  // namespace qor
