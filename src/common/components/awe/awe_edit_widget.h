// The editor of one question item: its title and, by kind, the options
// (AweEditOptsWidget) or the unit and range. The confirm button writes the
// fields into the item and hands it to onDone.
//
//   new AweEditWidget(c->selectedAweSource(),
//                     [c](const AweModel& a) { c->onDoneAwe(a); }, &c->optsDraft);
//
// The fields are filled from the item whenever the editor is built (and after
// a confirm): text typed but not confirmed is replaced when the host rebuilds.
#pragma once

#include <QWidget>
#include <functional>

#include "common/components/awe/awe_controller.h"
#include "common/frame/obs.h"

namespace qor {

class AweEditOptsWidget;

class AweEditWidget : public QWidget {
  Q_OBJECT
 public:
  using OnDone = std::function<void(const AweModel&)>;

  AweEditWidget(AweSource awe, OnDone onDone, AweOptsDraft* draft = nullptr,
                QWidget* parent = nullptr);

  Obs<QString>& titleCtl() { return _titleCtl; }
  Obs<QString>& unitCtl() { return _unitCtl; }
  Obs<QString>& rangeCtl() { return _rangeCtl; }
  AweEditOptsWidget* optsEditor() const { return _opts; }

  // Writes the fields into the item and calls onDone with it.
  void confirm();

 private:
  void _fill();

  AweSource _source;
  OnDone _onDone;
  Obs<QString> _titleCtl;
  Obs<QString> _unitCtl;
  Obs<QString> _rangeCtl;
  AweEditOptsWidget* _opts = nullptr;
};

}  // namespace qor
