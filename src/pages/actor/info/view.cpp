/*
 * Builds the add-staff screen: each opening registers a fresh ActorInfoController under the route
 * being built, binds the account field to its acctCtl, and runs onSearch from either the magnifier
 * or Enter. The form's validation is handed to the controller as validateForm, which onSearch
 * checks before it sends anything. The block under the field is the part "opa", which the
 * controller rebuilds through update; it shows either a hint or the found user with a verdict,
 * plus the "添加" button, which is live only while canAdd holds and no add for that user is running.
 */
#include "pages/actor/info/view.h"

#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/form.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/actor/index/controller.h"
#include "pages/actor/info/controller.h"
#include "common/components/area/area_app_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {

ActorPage::ActorPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActorPage"));
  // One per opening of the screen.
  const QString route = Registry::buildingRoute();
  // A new controller for each opening, so an earlier search's result, user id or canAdd never
  // carries over.
  _c = &Registry::put<ActorInfoController>(std::make_unique<ActorInfoController>(), route);
  QPointer<ActorInfoController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(areaAppBar(QStringLiteral("ActorPage"), QStringLiteral("添加管理用户"),
                            {.onBack = [route] { Nav::close(route); }}));

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("ActorForm"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(10);

  auto* field = new TextFormWidget(&_c->acctCtl, nullptr, QString(),
                                   {.validator = ActorInfoController::acctValidator(),
                                    .autofocus = true});
  field->setObjectName(QStringLiteral("ActorAcct"));
  field->setFixedWidth(300);
  auto* search = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [ctl] { if (ctl) ctl->onSearch(); },
       .icon = IconWidget::glyph(QStringLiteral("search"), 24, AppColors::primary()),
       .width = 40,
       .height = 40});
  search->setObjectName(QStringLiteral("ActorSearch"));
  search->setToolTip(QStringLiteral("查找"));
  // Enter in the field searches, as the magnifier does.
  connect(field->field(), &detail::TextField::submitted, search, [ctl] {
    if (ctl) ctl->onSearch();
  });
  auto* fieldRow = new QHBoxLayout;
  fieldRow->setSpacing(4);
  fieldRow->addWidget(field, 0, Qt::AlignTop);
  fieldRow->addWidget(search, 0, Qt::AlignTop);
  fieldRow->addStretch(1);
  col->addLayout(fieldRow);

  QPointer<QWidget> form(body);
  // Once the form widget is gone the check fails, so onSearch stops before sending a request.
  _c->validateForm = [form] { return form ? qor::validateForm(form) : false; };
  setFormAutoValidate(body, true);

  auto* parts = new PartSet(this, _c);
  // The same "opa" that the controller passes to update and that its add action lists, so a
  // search, an edit or an add rebuilds this block.
  col->addWidget(parts->box(QStringLiteral("opa"), [ctl] { return _buildResult(ctl.data()); }));
  lay->addWidget(body);
  lay->addStretch(1);
}

QWidget* ActorPage::_buildResult(ActorInfoController* c) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("ActorResult"));
  // With no controller the block stays an empty widget.
  if (!c) return w;
  QPointer<ActorInfoController> ctl(c);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  const TextStyle style = TextStyle::of(15, 500);
  // The hint stays until a search finds a user, and comes back after any edit, because _onEdited
  // clears found.
  if (!c->found) {
    auto* hint = new TextWidget(QStringLiteral("请输入已注册账户"), style);
    hint->setObjectName(QStringLiteral("ActorHint"));
    col->addWidget(hint);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* avatar = new AvatarWidget(LogoInfo(QorOss::user, c->userId), {.size = 52, .radius = 4});
    avatar->setObjectName(QStringLiteral("ActorFoundAvatar"));
    row->addSpacing(5);
    row->addWidget(avatar);
    row->addSpacing(5);
    auto* nick = new TextWidget(c->nick, style, {.overflow = TextOverflow::ellipsis});
    nick->setObjectName(QStringLiteral("ActorFoundNick"));
    nick->setFixedWidth(80);
    row->addWidget(nick);
    row->addStretch(1);
    col->addLayout(row);
    auto* verdict = new TextWidget(
        c->canAdd ? QStringLiteral("该用户可添加！") : QStringLiteral("该用户已添加过！"), style);
    verdict->setObjectName(QStringLiteral("ActorVerdict"));
    col->addWidget(verdict);
  }

  // A found user with canAdd gives a live button; once pressed, add.running(userId) greys it on
  // the next rebuild, and after a stored add canAdd is false, so it stays off.
  const bool enabled = c->canAdd && !c->add.running(c->userId);
  auto* add = new ButtonWidget(
      ButtonWidgetType::primary,
      {.onPressed = enabled ? std::function<void()>([ctl] { if (ctl) ctl->onAdd(); })
                            : std::function<void()>(),
       .text = QStringLiteral("添加"),
       .color = enabled ? AppColors::primary() : AppColors::outline(),
       .height = 50});
  add->setObjectName(QStringLiteral("ActorAddButton"));
  add->setProperty("enabledForTap", enabled);
  col->addWidget(add);
  return w;
}

}  // namespace qor
