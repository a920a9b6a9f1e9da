/*
 * Builds the organisation editor's screen and its delete warning on top of a ShopInfoController.
 * The constructor reads the record from the arguments of the route being built, registers a
 * controller under that same route, and hands `_build` to a PartSet box keyed "shop_info", so the
 * controller can rebuild the form by that key. `_build` binds each input to one of the
 * controller's Obs fields and the cover to its logo, and installs the controller's `validateForm`.
 * The save, delete and confirm buttons go off while the controller's `edit` action runs for
 * `editKey()`, so at most one save or delete of an organisation runs at a time.
 */
#include "pages/shop/info/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/models/shop_argument.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/utils/screen_window.h"
#include "common/utils/window_util.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/dialogs.h"
#include "common/widgets/form.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/shop/info/controller.h"
#include "common/components/area/area_app_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {

namespace {

const QColor kBlue(swatch::strongBlue);

// The name: required, 2 to 20 characters (blanks around it do not count).
Validator nameValidator() {
  // The first argument caps the length at 20; with `.trimmed`, "  a  " counts as "a", one
  // character, and shows "最少2位".
  return valRequired(20, {.min = 2,
                          .trimmed = true,
                          .required = QStringLiteral("必填项"),
                          .tooShort = QStringLiteral("最少2位"),
                          .tooLong = QStringLiteral("最多20位")});
}

}  // namespace

ShopInfoPage::ShopInfoPage(int navId, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShopInfoPage"));
  setScreenWindow(1600, 900);
  // Must be read before the controller is put, while `buildingRoute()` still names this editor's
  // route; without a "shop" argument the record keeps its protobuf defaults.
  const QVariantMap args = Nav::argumentsOf(Registry::buildingRoute());
  qshop::ShopInfo record;
  if (args.contains(QStringLiteral("shop")))
    record = shopFromArgument(args.value(QStringLiteral("shop")));
  // The Registry owns the controller, keyed by the route being built; the page keeps only a raw
  // pointer to it.
  _c = &Registry::put<ShopInfoController>(std::make_unique<ShopInfoController>(record, navId),
                                          Registry::buildingRoute());
  // The crop page opened by `onChangLogo` uses this widget as its parent.
  _c->context = this;

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, _c);
  // The box calls `_build` again each time the controller rebuilds "shop_info"; stretch 1 gives it
  // all the height left.
  lay->addWidget(parts->box(QStringLiteral("shop_info"), [this] { return _build(); }), 1);
}

QWidget* ShopInfoPage::_build() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ShopInfoView"));
  // Button handlers hold guarded pointers and check them, so a press after the controller or page
  // is gone does nothing.
  QPointer<ShopInfoController> ctl(_c);
  QPointer<ShopInfoPage> self(this);
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  QList<QWidget*> actions;
  // A new record has nothing to delete, so its bar offers "关闭" in place of "删除".
  if (_c->isNew()) {
    auto* close = ButtonWidget::flat(QStringLiteral("cancel"), QStringLiteral("关闭"),
                                     [ctl] { if (ctl) ctl->leave(); }, {.color = kBlue});
    close->setObjectName(QStringLiteral("ShopInfoClose"));
    ex::markEscape(close);
    actions << close;
  } else {
    auto* del = ButtonWidget::flat(QStringLiteral("delete"), QStringLiteral("删除"),
                                   [self] { if (self) self->confirm(); },
                                   {.color = AppColors::scheme().error});
    del->setObjectName(QStringLiteral("ShopInfoDelete"));
    // Keyed by `editKey()`: for a saved record that is its id, so an editor opened again for the
    // same organisation also sees the running save or delete; for a new one it is the whole kind's
    // key.
    ex::offWhileRunning(del, _c->edit, {}, _c->editKey());
    actions << del;
  }
  auto* save = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"),
                                  [ctl] { if (ctl) ctl->onSave(); }, {.color = kBlue});
  save->setObjectName(QStringLiteral("ShopInfoSave"));
  ex::offWhileRunning(save, _c->edit, {}, _c->editKey());
  actions << save;
  AreaAppBarOptions bar{.actions = actions};
  // Without this handler the app bar shows no back control, as on the root route "/shop_info".
  if (_c->canGoBack()) bar.onBack = [ctl] { if (ctl) ctl->leave(); };
  lay->addWidget(areaAppBar(QStringLiteral("ShopInfo"), QStringLiteral("商家信息"), bar));

  auto* form = new QWidget;
  form->setObjectName(QStringLiteral("ShopInfoForm"));
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(15, 10, 15, 15);
  col->setSpacing(5);
  col->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* coverRow = new QHBoxLayout;
  coverRow->setSpacing(5);
  auto* coverTitle = new TitleWidget(QStringLiteral("封面"), {.titleWidth = 100});
  coverRow->addWidget(coverTitle, 0, Qt::AlignTop);
  auto* cover = new AvatarWidget(_c->logo, {.size = 200, .cache = true});
  cover->setObjectName(QStringLiteral("ShopInfoLogo"));
  cover->setCursor(Qt::PointingHandCursor);
  // Tapping the cover starts `onChangLogo`; the AvatarWidget above shows `_c->logo` and caches the
  // image.
  coverRow->addWidget(ex::onTap(cover, [ctl] { if (ctl) ctl->onChangLogo(); }), 0, Qt::AlignTop);
  coverRow->addStretch(1);
  col->addLayout(coverRow);

  struct Field {
    const char* name;
    QString title;
    QString note;
    int width;
    int limit;
    Obs<QString>* ctl;
  };
  // Each entry gives the widget name, title, hint, input width in pixels, typing limit and the
  // controller field it edits.
  const Field fields[] = {
      {"ShopInfoName", QStringLiteral("名称"), QStringLiteral("限长20字"), 320, 20, &_c->nameCtl},
      {"ShopInfoFull", QStringLiteral("企业全称"), QStringLiteral("工商登记名，最多30个字"), 450, 30,
       &_c->fullCtl},
      {"ShopInfoOwner", QStringLiteral("法人"), QStringLiteral("限长20字"), 320, 20, &_c->ownerCtl},
      {"ShopInfoIdno", QStringLiteral("营业执照"), QStringLiteral("最多20个字"), 320, 20, &_c->idnoCtl},
      {"ShopInfoPhone", QStringLiteral("客服电话"), QStringLiteral("最多20个字"), 320, 20,
       &_c->phoneCtl},
      {"ShopInfoAddr", QStringLiteral("地址"), QStringLiteral("最多30个字"), 450, 30, &_c->addrCtl},
  };
  bool first = true;
  for (const Field& f : fields) {
    TitleInputWidgetOptions o{.note = f.note, .fontSize = 15, .titleWidth = 100, .gap = 7,
                              .maxLines = 1, .maxLength = f.limit};
    // Only the first entry, the name, is validated; the other five take any text up to their
    // `limit`.
    if (first) o.validator = nameValidator();
    first = false;
    auto* w = new TitleInputWidget(f.title, f.width, f.ctl, o);
    w->setObjectName(QLatin1String(f.name));
    col->addWidget(w, 0, Qt::AlignLeft);
  }
  setFormAutoValidate(form, true);
  QPointer<QWidget> formGuard(form);
  // Returns false once the form widget is gone, so a call never touches a deleted widget; each
  // rebuild installs a new function for the new form.
  _c->validateForm = [formGuard] { return formGuard ? qor::validateForm(formGuard) : false; };

  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("ShopInfoScroll"));
  area->setFrameShape(QFrame::NoFrame);
  // Resizable, so the form takes the scroll area's width and scrolls only vertically when the
  // window is short.
  area->setWidgetResizable(true);
  area->setWidget(form);
  lay->addWidget(area, 1);
  return page;
}

QDialog* ShopInfoPage::confirm() {
  // Centred on the editor, over the dimmed window.
  auto* dlg = new QDialog(this);
  dlg->setObjectName(QStringLiteral("ShopDeleteDialog"));
  dlg->setWindowTitle(QStringLiteral("删除警告"));
  dlg->setModal(true);
  auto* col = new QVBoxLayout(dlg);
  col->setContentsMargins(0, 0, 0, 15);
  col->setSpacing(8);

  // Red on yellow in either theme: the warning's own fixed colours.
  auto* title = new TextWidget(QStringLiteral("删除警告"), TextStyle::of(18, 500, QColor(swatch::red)));
  title->setObjectName(QStringLiteral("ShopDeleteTitle"));
  title->setAlignment(Qt::AlignHCenter);
  // Padded by 10 on every side, then laid on the yellow band.
  col->addWidget(ex::backgroundColor(ex::padding(title, Pad::all(10)), QColor(swatch::yellow)));
  for (const QString& line : {QStringLiteral("不可逆操作，请慎重"), QStringLiteral("该记录的相关引用永久失效"),
                              QStringLiteral("确认后，可继续")}) {
    auto* t = new TextWidget(line, TextStyle::of(15, 400, kBlue));
    t->setAlignment(Qt::AlignHCenter);
    col->addWidget(ex::padding(t, Pad::symmetric(20, 0)));
  }

  // The dialog closes itself, and the controller may go while a delete is awaited, so both are
  // reached only through guarded pointers.
  QPointer<QDialog> guard(dlg);
  QPointer<ShopInfoController> ctl(_c);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = ButtonWidget::textRoundFilled(QStringLiteral("取消"), AppColors::surfaceVariant(),
                                               [guard] { if (guard) guard->reject(); });
  cancel->setObjectName(QStringLiteral("ShopDeleteCancel"));
  row->addWidget(cancel);
  row->addSpacing(20);
  auto* ok = ButtonWidget::textRoundFilled(
      QStringLiteral("确定"), AppColors::primaryContainer(), [guard, ctl]() -> void {
        // A press while a save or delete of this key runs is ignored, besides the button being
        // off.
        if (!ctl || !guard || ctl->edit.running(ctl->editKey())) return;
        // The guards are passed as parameters, not captured: coroutine parameters are copied into
        // the coroutine frame, while captures would vanish with this temporary lambda at the first
        // suspension.
        [](QPointer<QDialog> guard, QPointer<ShopInfoController> ctl) -> Task<> {
          const bool deleted = co_await ctl->onDel();
          // The dialog closes whether or not the delete succeeded; it may already be gone after
          // the await.
          if (guard) guard->accept();
          // Only a completed delete leaves the editor; on failure the editor stays open.
          if (deleted && ctl) ctl->leave();
        }(guard, ctl);
      });
  ok->setObjectName(QStringLiteral("ShopDeleteOk"));
  ex::offWhileRunning(ok, _c->edit, {}, _c->editKey());
  row->addWidget(ok);
  row->addStretch(1);
  col->addLayout(row);
  // The dialog is not waited for here; `confirm` returns at once with it open.
  dialogs::run(dlg);  // goes once closed
  return dlg;
}

}  // namespace qor
