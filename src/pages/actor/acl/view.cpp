/*
 * Builds the rights page. The route's "actor" argument gives the staff record, and that record's
 * controller is put in the registry under the route. The body shows the record's head, one check
 * row for each visible module and a save button. The body sits in part "acl" of a PartSet, so each
 * update({"acl"}) from the controller rebuilds it from the current rows. Rows and button are off
 * while this record's save runs.
 */
#include "pages/actor/acl/view.h"

#include "common/extension/ex_action.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/style/swatch.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/list_tile_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/actor/acl/controller.h"
#include "pages/actor/index/controller.h"
#include "common/components/area/area_app_bar.h"

#include <QCheckBox>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {

ActorAclPage::ActorAclPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActorAclPage"));
  // The route is read while the registry is building this page, and the controller is registered
  // under it.
  const QString route = Registry::buildingRoute();
  const qshop::ActorItem item = ActorIndexController::actorFromArgument(
      Nav::argumentsOf(route).value(QStringLiteral("actor")));
  _c = &Registry::put<ActorAclController>(std::make_unique<ActorAclController>(item), route);
  QPointer<ActorAclController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Back closes this page's own route.
  lay->addWidget(areaAppBar(QStringLiteral("ActorAcl"), QStringLiteral("权限设置"),
                            {.onBack = [route] { Nav::close(route); }}));

  auto* parts = new PartSet(this, _c);
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("ActorAclScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // The builder captures a QPointer, so if the controller is gone, _buildBody gets null.
  area->setWidget(parts->box(QStringLiteral("acl"), [ctl] { return _buildBody(ctl.data()); }));
  lay->addWidget(area, 1);
}

QWidget* ActorAclPage::_buildBody(ActorAclController* c) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("ActorAclBody"));
  // With no controller, the body is left empty but still named.
  if (!c) return body;
  QPointer<ActorAclController> ctl(c);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(15, 15, 15, 15);
  col->setSpacing(4);

  const TextStyle style = TextStyle::of(15, 500);
  const qshop::ActorItem& item = c->item();
  auto* avatar = new AvatarWidget(LogoInfo(QorOss::user, item.uid()), {.size = 60, .radius = 4});
  auto* nick = new TextWidget(QString::fromStdString(item.nick()), style);
  nick->setObjectName(QStringLiteral("ActorAclNick"));
  auto* acct = new TextWidget(QString::fromStdString(item.acct()), style);
  acct->setObjectName(QStringLiteral("ActorAclAcct"));
  auto* head = new ListTileWidget(avatar, acct, nick, {.padding = QMargins(0, 0, 0, 8)});
  head->setObjectName(QStringLiteral("ActorAclHead"));
  col->addWidget(head);

  // The organisation is read at every build, so the rows shown follow shownIn for the current sid.
  const qint64 sid = Session::currentSid();
  for (const AclOption& o : c->aclList) {
    if (!ActorAclController::shownIn(o.mod, sid)) continue;
    const QorMods mod = o.mod;
    // The callback captures the module, not the option, because initData replaces aclList and the
    // reference would no longer be valid.
    auto* row = new CheckWidget(o.label, o.granted, [ctl, mod] {
      if (ctl) ctl->onCheck(mod);
    });
    // Each row's object name is "AclRow_" followed by the module's name, so tests can find a given
    // row.
    row->setObjectName(QStringLiteral("AclRow_") + modName(mod));
    row->setCheckedColor(QColor(swatch::strongBlue), QColor(Qt::white));  // blue when checked
    row->setContentsMargins(10, 0, 0, 0);
    // Off while the save runs: a box flipped then would be dropped unsaid.
    ex::offWhileRunning(row, c->save, {}, item.id());
    col->addWidget(row, 0, Qt::AlignLeft);
  }

  col->addSpacing(10);
  // The task onSave returns is dropped; the QPointer check skips the call once the controller is
  // gone.
  auto* save = new ButtonWidget(
      ButtonWidgetType::primary,
      {.onPressed = [ctl] { if (ctl) ctl->onSave(); },
       .text = trKey(QStringLiteral("botton_save")),
       .width = 100,
       .height = 30});
  save->setObjectName(QStringLiteral("ActorAclSave"));
  // The button uses the same save key as the rows, the record's id, so a second press cannot start
  // a save while one is running.
  ex::offWhileRunning(save, c->save, {}, item.id());
  col->addWidget(save, 0, Qt::AlignLeft);
  col->addStretch(1);
  return body;
}

}  // namespace qor
