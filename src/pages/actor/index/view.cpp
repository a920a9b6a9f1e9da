/*
 * Builds the staff list screen on the shared ActorIndexController: the page finds or registers
 * that controller, gives a PagedList a row builder that reads the controller's actors by index,
 * and re-syncs the count and failure text each time the controller updates the "actor_list" part.
 * Each row is an ActorItemWidget with avatar, nick, account, an AclChipsWidget that paints the
 * modules granted by the record's rights string, and a delete button. Row taps and deletes call
 * back into the controller through a QPointer, so a callback that fires after the controller is
 * gone does nothing.
 */
#include "pages/actor/index/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/actor/index/controller.h"
#include "common/components/area/area_app_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {

namespace {
// Each chip is the icon, a 2-pixel gap, the label's advance, then kChipGap before the next chip;
// kChipHeight is the fixed height that sizeHint reports.
constexpr int kChipIcon = 16;
constexpr int kChipGap = 7;
constexpr int kChipHeight = 24;

QFont chipFont() { return TextStyle::of(13).font; }
}  // namespace

// ---- AclChipsWidget ----

AclChipsWidget::AclChipsWidget(const QString& acl, QWidget* parent)
    : QWidget(parent), _mods(aclSplit(acl)) {
  setObjectName(QStringLiteral("AclChips"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Every label, one per line, so chips clipped at the row's end can still be read.
  setToolTip(labels().join(QStringLiteral("\n")));
}

QStringList AclChipsWidget::labels() const {
  QStringList out;
  for (QorMods m : _mods) out << modLabel(m);
  return out;
}

QSize AclChipsWidget::sizeHint() const {
  const QFontMetrics fm(chipFont());
  int w = 0;
  // Adds up the same steps that paintEvent advances x by, trailing gap included: labels 30 and 40
  // pixels wide give (16+2+30+7)+(16+2+40+7) = 120 wide, 24 high.
  for (QorMods m : _mods) w += kChipIcon + 2 + fm.horizontalAdvance(modLabel(m)) + kChipGap;
  return {w, kChipHeight};
}

void AclChipsWidget::paintEvent(QPaintEvent*) {
  // With no granted module nothing is drawn, but the widget keeps its height from sizeHint.
  if (_mods.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(chipFont());
  const QFontMetrics fm(p.font());
  const QColor accent = AppColors::primary();
  const QColor ink = AppColors::onSurface();
  qreal x = 0;
  const qreal cy = height() / 2.0;
  for (QorMods m : _mods) {
    // Drawing stops once a chip would start past the right edge; a chip that starts inside is
    // drawn whole and clipped by the widget.
    if (x >= width()) break;
    icons::paint(&p, QRectF(x, cy - kChipIcon / 2.0, kChipIcon, kChipIcon),
                 icons::glyph("check_box"), accent, kChipIcon);
    x += kChipIcon + 2;
    const QString label = modLabel(m);
    p.setPen(ink);
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(label) + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
    x += fm.horizontalAdvance(label) + kChipGap;
  }
}

// ---- ActorItemWidget ----

ActorItemWidget::ActorItemWidget(const qshop::ActorItem& item, std::function<void()> onTap,
                                 std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), _item(item), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("ActorItemWidget"));
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* avatar = new AvatarWidget(LogoInfo(QorOss::user, item.uid()), {.size = 52, .radius = 4});
  avatar->setObjectName(QStringLiteral("ActorAvatar"));
  // Every cell is centred on the avatar, the texts as the chips.
  row->addWidget(avatar, 0, Qt::AlignVCenter);
  row->addSpacing(10);

  const TextStyle style = TextStyle::of(15, 500);
  auto* nick = new TextWidget(QString::fromStdString(item.nick()), style,
                              {.overflow = TextOverflow::ellipsis});
  nick->setObjectName(QStringLiteral("ActorNick"));
  // A fixed nick column keeps the rows aligned; a longer nick is cut with an ellipsis.
  nick->setFixedWidth(100);
  row->addWidget(nick, 0, Qt::AlignVCenter);
  auto* acct = new TextWidget(QString::fromStdString(item.acct()), style,
                              {.overflow = TextOverflow::ellipsis});
  acct->setObjectName(QStringLiteral("ActorAcct"));
  // A mobile number in its column; a longer account (an e-mail) takes its
  // text's width, the chips beside it giving way.
  acct->setFixedWidth(std::max(120, acct->sizeHint().width()));
  row->addWidget(acct, 0, Qt::AlignVCenter);

  _chips = new AclChipsWidget(QString::fromStdString(item.acl()));
  // Stretch 1: the chips take all width not used by the fixed columns and the delete button.
  row->addWidget(_chips, 1, Qt::AlignVCenter);

  auto* del = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = std::move(onDelete),
       .icon = IconWidget::glyph(QStringLiteral("delete"), 20, AppColors::scheme().error),
       .width = 36,
       .height = 36});
  del->setObjectName(QStringLiteral("ActorDelete"));
  del->setToolTip(QStringLiteral("删除"));
  // Kept so the page can tie this button to the running delete of this record.
  _delete = del;
  row->addWidget(del, 0, Qt::AlignVCenter);
  // The whole row opens the rights editor, but only when a tap callback was given.
  if (_onTap) ex::tapOn(this, _onTap);
}


// ---- ActorIndexPage ----

ActorIndexPage::ActorIndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActorIndexPage"));
  // One controller for the staff area: the one already registered is reused, so the list survives
  // leaving and returning to this screen.
  _c = &Registry::findOrPut<ActorIndexController>();
  QPointer<ActorIndexController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  // initData reloads and then updates "actor_list", which re-syncs this page.
  auto* refresh = ButtonWidget::refresh([ctl] {
    if (ctl) ctl->initData();
  });
  refresh->setObjectName(QStringLiteral("ActorRefresh"));
  auto* add = ButtonWidget::flat(QStringLiteral("person_add"), QStringLiteral("添加用户"), [ctl] {
    if (ctl) ctl->addActor();
  });
  add->setObjectName(QStringLiteral("ActorAdd"));
  lay->addWidget(areaAppBar(QStringLiteral("Actor"), QStringLiteral("权限管理"),
                            {.actions = {refresh, add}}));
  lay->addSpacing(8);

  _list = new PagedList([ctl](int i) -> QWidget* {
    // An index outside the current list, or a controller that is gone, builds no row.
    if (!ctl || i < 0 || i >= ctl->actors.size()) return nullptr;
    // A copy: the tap lambda holds the record as it was when the row was built, even after a
    // reload replaces actors.
    const qshop::ActorItem item = ctl->actors.at(i);
    const qint64 id = item.id();
    auto* row = new ActorItemWidget(
        item, [ctl, item] { if (ctl) ctl->onActorTap(item); },
        [ctl, id] { if (ctl) ctl->onDelOpa(id); });
    // Keyed by the record's id, the same key onDelOpa passes to del.start, so only this row's
    // button follows its own delete.
    ex::offWhileRunning(row->deleteButton(), ctl->del, ctl->state, {}, id);
    return row;
  });
  _list->setObjectName(QStringLiteral("ActorList"));
  _list->setRowKey([ctl](int i) {
    // Rows are keyed by record id; an index past the list or a missing controller gives an empty
    // key.
    return ctl && i < ctl->actors.size() ? QString::number(ctl->actors.at(i).id()) : QString();
  });
  _list->setSpacing(8);
  // The app bar already has a refresh button, so the list hides its own.
  _list->setRefreshButtonVisible(false);
  // The "刷新" of a failed load (the app bar has its own).
  _list->setOnRefresh([ctl] { if (ctl) ctl->initData(); });
  _list->setPadding(QMargins(15, 0, 15, 15));
  lay->addWidget(_list, 1);

  auto* parts = new PartSet(this, _c);
  // Each update of "actor_list" (after initData, and after the reload that follows a delete)
  // reruns _sync.
  parts->add(QStringLiteral("actor_list"), [this] { _sync(); });
  // The first sync shows whatever the controller already holds, for example a list loaded before
  // this page was built.
  _sync();
}

void ActorIndexPage::_sync() {
  if (!_c) return;
  _list->setCount(int(_c->actors.size()));
  // The causes of a failed load are joined one per line; an empty string clears a failure shown
  // before.
  _list->setFailure(_c->state.failed() ? _c->state.causes().join(QLatin1Char('\n')) : QString());
  _list->finishRefresh();
}

}  // namespace qor
