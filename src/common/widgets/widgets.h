// The console's widget kit, in one include.
//
// Every widget is a QWidget made from the values it is given: a screen builds
// its widgets anew when it rebuilds a part and handles their callbacks. Values
// beyond the required ones come in an options struct whose fields follow the
// declaration order (designated initialisers):
//
//   new ButtonWidget(ButtonWidgetType::primary, {.onPressed = fn, .text = "登录", .width = 120});
//
// Callbacks are std::function values, given at construction and replaceable
// with the widget's setOn...() setters; an empty one does nothing (and leaves
// a ButtonWidget inert). They run synchronously from the user's gesture, as
// the last thing the widget does, so they may rebuild or delete the widget.
// Texts that the user edits live in text controllers, qor::Obs<QString>
// values that the screen's controller holds (see text_field.h).
//
// Every widget sets an objectName of its class ("ButtonWidget"), and its parts
// have names of their own ("field", "clear", "label", ...), so that tests and
// scripts can find them; set another with setObjectName() or named():
//
//   layout->addWidget(named(ButtonWidget::flat("refresh", "刷新", fn), "refresh"));
#pragma once

#include "common/widgets/button_awe_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/form.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/list_tile_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/title_widget.h"
#include "common/widgets/treeview/tree_view.h"

#include <QString>

namespace qor {

// Sets the widget's objectName and returns it.
template <class W>
W* named(W* w, const QString& name) {
  if (w) w->setObjectName(name);
  return w;
}

}  // namespace qor
