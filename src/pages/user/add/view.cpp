/*
 * Builds the invitation form and wires it to a UserAddController registered under the route being
 * built. The text fields bind straight to the controller's Obs fields. The gender and relation
 * rows come from builder lambdas handed to a PartSet under the part "user_add", so they are
 * rebuilt from the controller's current choice. The save button in the app bar calls onSave and is
 * tied to the controller's save action. Every lambda holds the controller through a QPointer and
 * checks it first, so a press or rebuild after the controller is gone does nothing.
 */
#include "pages/user/add/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/user/add/controller.h"
#include "pages/user/user_screen.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

// A titled text field bound to `ctl`, named `name`; the type size, title width and gap in `o` are
// overwritten, so every field of the form lines up at 15, 100 and 7.
QWidget* input(const QString& title, int width, Obs<QString>* ctl, const QString& name,
               TitleInputWidgetOptions o) {
  o.fontSize = 15;
  o.titleWidth = 100;
  o.gap = 7;
  auto* w = new TitleInputWidget(title, width, ctl, o);
  w->setObjectName(name);
  return w;
}

// One radio choice: the label shown, and the value handed to the picker and compared with the
// current one.
struct Choice {
  QString label;
  int value;
};

// A title followed by one radio button per choice, with `value` marking the chosen one; a pick
// calls `pick` with that choice's value. Each button is named `name` plus its value, e.g.
// "UserAddGender2" for the second gender choice, and the row itself is named `name`.
QWidget* radios(const QString& title, const QList<Choice>& choices, int value,
                std::function<void(int)> pick, const QString& name) {
  QList<QWidget*> items{new TitleWidget(title, {.titleWidth = 100, .fontSize = 15})};
  for (const Choice& ch : choices) {
    // Each button's lambda holds its own copy of `pick`, so it stays callable after this function
    // has returned.
    auto* r = new RadioWidget<int>(ch.label, ch.value, value, [pick](const int& v) { pick(v); });
    r->setObjectName(name + QString::number(ch.value));
    // The label on the mark's middle line, so that it shares the title's baseline.
    if (r->layout() && r->labelText()) r->layout()->setAlignment(r->labelText(), Qt::AlignVCenter);
    items << r;
  }
  // The row is only as wide as its items, with 7 between each.
  QWidget* row = ex::toRow(items, {.mainAxisSize = MainAxisSize::min, .separator = ex::gap(7)});
  row->setObjectName(name);
  return row;
}

}  // namespace

UserAddPage::UserAddPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserAddPage"));
  // The route is read before the controller is registered, and kept in the controller for closing
  // after a save and in the back lambda for closing from the bar.
  const QString route = Registry::buildingRoute();
  _c = &Registry::put<UserAddController>(std::make_unique<UserAddController>(), route);
  _c->route = route;
  // Every lambda below captures this QPointer, not `_c`, so it reads null once the controller has
  // been destroyed.
  QPointer<UserAddController> ctl(_c);

  auto* save = new ButtonWidget(ButtonWidgetType::icon,
                                {.onPressed = [ctl] {
                                   if (ctl) ctl->onSave();
                                 },
                                 .icon = IconWidget::glyph(QStringLiteral("save"), 26,
                                                           AppColors::primary()),
                                 .width = 40,
                                 .height = 40});
  save->setObjectName(QStringLiteral("UserAddSave"));
  // Ties the save button to the controller's save action, which allows one invitation at a time.
  ex::offWhileRunning(save, _c->save);
  // A 20 wide blank after the save button, as the bar's last action.
  auto* gap = new QWidget;
  gap->setFixedWidth(20);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(user::appBar({.title = QStringLiteral("添加用户"),
                               .onBack = [route] { Nav::close(route); },
                               .actions = {save, gap}}));

  // Only the radio rows are rebuilt, so that the fields keep their focus.
  auto* parts = new PartSet(this, _c);
  // The builder reads `gender` from the controller at each build, so a rebuild after onSetGender
  // shows the new choice; without a controller it yields an empty widget. Both builders use the
  // same part name and are therefore rebuilt together.
  QWidget* gender = parts->box(QStringLiteral("user_add"), [ctl]() -> QWidget* {
    if (!ctl) return new QWidget;
    return radios(QStringLiteral("性别"), {{QStringLiteral("男"), 1}, {QStringLiteral("女"), 2}},
                  ctl->gender, [ctl](int v) { if (ctl) ctl->onSetGender(v); },
                  QStringLiteral("UserAddGender"));
  });
  QWidget* ship = parts->box(QStringLiteral("user_add"), [ctl]() -> QWidget* {
    if (!ctl) return new QWidget;
    return radios(QStringLiteral("关系"),
                  {{QStringLiteral("好友"), 1}, {QStringLiteral("亲属"), 2}, {QStringLiteral("客户"), 3}},
                  ctl->ship, [ctl](int v) { if (ctl) ctl->onSetShip(v); },
                  QStringLiteral("UserAddShip"));
  });

  // The form column, top to bottom: account, the two obscured password fields (each 8 below the
  // field above), gender, nick, relation and a note of up to 3 lines.
  QWidget* form = ex::toColumn(
      {ex::space(20),
       input(QStringLiteral("帐户"), 400, &_c->acctCtl, QStringLiteral("UserAddAcct"),
             {.note = QStringLiteral("必填, 手机号/email"), .maxLength = 100}),
       ex::padding(input(QStringLiteral("密码"), 220, &_c->pwdCtl, QStringLiteral("UserAddPwd"),
                         {.note = QStringLiteral("至少6位"), .maxLength = 100, .obscure = true}),
                   {.top = 8}),
       ex::padding(input(QStringLiteral("重输密码"), 220, &_c->pwd2Ctl, QStringLiteral("UserAddPwd2"),
                         {.maxLength = 100, .obscure = true}),
                   {.top = 8}),
       gender,
       input(QStringLiteral("昵称"), 200, &_c->nickCtl, QStringLiteral("UserAddNick"),
             {.maxLength = 20}),
       ship,
       input(QStringLiteral("备注"), 400, &_c->noteCtl, QStringLiteral("UserAddNote"),
             {.maxLines = 3})},
      {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
  // The form sits above a stretch, so it stays at the top when it is shorter than the scroll area.
  // Because the scroll area resizes its widget, the body follows the viewport's width.
  auto* body = new QWidget;
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(form);
  bl->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(body);
  lay->addWidget(scroll, 1);
}

}  // namespace qor
