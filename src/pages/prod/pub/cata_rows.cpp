/*
 * Builds the publish tab's category and promotion rows from a ProdPubController's state as it is
 * at the call, plus the category picker dialog. The rows read the controller once and never update
 * themselves: a view compares cataRowsState and rebuilds them when it changes, which is also how
 * the busy state reaches their controls. Every callback holds a QPointer to the controller and
 * does nothing once it is gone, then hands the tap to one of its on... methods. The picker, in
 * contrast, stays bound to the controller's treeCtl observable and follows its changes while open.
 */
#include "pages/prod/pub/cata_rows.h"

#include "common/extension/ex_widget.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/dialogs.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"
#include "pages/prod/pub/controller.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {
namespace {


// "广告图", small and dark red, turned 45 degrees counter-clockwise over a picture.
class AdMark : public QWidget {
 public:
  // The mark lies over the picture as its child; passing mouse events through lets a tap on the
  // mark reach the tap area around the picture.
  explicit AdMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("AdMark"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(swatch::darkRed));
    // Drawing about the centre: the origin moves to the middle and turns, then the text starts
    // half its advance to the left and half its ascent below, so the rotated word sits roughly
    // centred on the picture.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-45);
    const QFontMetricsF fm(f);
    const QString text = QStringLiteral("广告图");
    p.drawText(QPointF(-fm.horizontalAdvance(text) / 2, fm.ascent() / 2), text);
  }
};

// A tap anywhere on `content`, with the pointing hand.
QWidget* tapArea(QWidget* content, std::function<void()> fn) {
  QWidget* tap = ex::onTap(content, std::move(fn));
  tap->setCursor(Qt::PointingHandCursor);
  return tap;
}

// A promotion picture, 100 high, with the mark over it; a tap replaces it.
QWidget* adPicture(const LogoInfo& logo, double ratio, const QString& name,
                   std::function<void()> onTap, bool enabled) {
  // The mark covers the whole picture: 100 high and 100 × ratio wide, e.g. 300 × 100 for the 3:1
  // headline picture.
  auto* pic = new AvatarWidget(logo, {.size = 100, .cache = false, .ratio = ratio, .radius = 4});
  auto* mark = new AdMark(pic);
  mark->setGeometry(0, 0, int(100 * ratio), 100);
  QWidget* tap = tapArea(pic, std::move(onTap));
  tap->setObjectName(name);
  tap->setEnabled(enabled);
  // The stretch after the tap area keeps the picture at its own width on the left of the row
  // instead of widening it.
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(tap);
  h->addStretch(1);
  return row;
}

// One chip of cataAd: `index` must be valid there (at() is used). The callbacks capture the index,
// not the tag, so they act on whatever chip stands at that index when tapped.
QWidget* chip(ProdPubController* c, int index) {
  QPointer<ProdPubController> ctl(c);
  const qcata::TagItem& t = c->cataAd.at(index);
  const bool selected = index == c->adIndex;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("PubChip"));
  box->setProperty("cid", qlonglong(t.cid()));
  box->setProperty("selected", selected);
  box->setAttribute(Qt::WA_StyledBackground);
  // The border is always light blue; the fill is light blue only on the selected chip and
  // transparent otherwise.
  box->setStyleSheet(QStringLiteral("#PubChip { border: 1px solid %1; border-radius: 14px; "
                                    "background: %2; }")
                         .arg(swatch::css(swatch::lightBlue),
                              selected ? swatch::css(swatch::lightBlue) : QStringLiteral("transparent")));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(4, 2, 4, 2);
  h->setSpacing(4);
  // Everything in the chip stands on its middle line.
  // The selected chip's fill is light in either theme: what stands on it is dark.
  std::optional<QColor> ink;
  // On an unselected chip ink stays empty, so the glyphs and the label keep their default colours;
  // on the selected one every part takes the same ink.
  if (selected) ink = AppColors::readableOn(QColor(swatch::lightBlue), AppColors::onSurface());
  if (selected) h->addWidget(IconWidget::glyph(QStringLiteral("check"), 16, ink), 0, Qt::AlignVCenter);
  auto* avatar = new AvatarWidget(LogoInfo(QorOss::cata, t.cid()), {.size = 22, .radius = 11});
  h->addWidget(avatar, 0, Qt::AlignVCenter);
  auto* label = new TextWidget(QString::fromStdString(t.cata()), TextStyle::of(12), {.color = ink});
  label->setObjectName(QStringLiteral("PubChipLabel"));
  h->addWidget(label, 0, Qt::AlignVCenter);
  auto* del = new ButtonWidget(ButtonWidgetType::icon,
                               {.onPressed = [ctl, index] { if (ctl) ctl->onDelAd(index); },
                                .icon = IconWidget::glyph(QStringLiteral("cancel"), 16, ink),
                                .width = 22,
                                .height = 22});
  del->setObjectName(QStringLiteral("PubChipDelete"));
  // The delete button is off while a tag call is in flight; the whole chip is also disabled by the
  // caller for the same reason.
  del->setEnabled(!c->tagBusy());
  h->addWidget(del, 0, Qt::AlignVCenter);
  // The whole chip, delete button inside it, is wrapped in one tap area: a tap outside the button
  // selects this chip.
  QWidget* tap = tapArea(box, [ctl, index] { if (ctl) ctl->onSelectAd(index); });
  tap->setObjectName(QStringLiteral("PubChipTap"));
  return tap;
}

// One promotion slot row: its category id, row title, check box text, picture aspect ratio and
// object name, which also names its picture with "Pic" added.
struct SlotRow {
  qint64 cid;
  const char* title;
  const char* label;
  double ratio;
  const char* name;
};
// The order here is the order of rows 3 to 5 and of the slot values in cataRowsState.
constexpr SlotRow kSlots[] = {
    {ProdPubController::kHeadline, "头条区", "头条区推广, 图片宽高比 3:1", 3, "PubBanner"},
    {ProdPubController::kTwoSlot, "金刚区", "金刚区推广, 图片宽高比 2:1", 2, "PubQuick2"},
    {ProdPubController::kEightSlot, "瓷片区", "瓷片区推广, 图片宽高比 1:1", 1, "PubQuick8"},
};

}  // namespace

// Takes in every value the rows show or enable on: the selected index, the promotion flag, the
// busy state, the logos by their raw bytes, then the number of tags and each tag's id, kind and
// cid, so adding, removing or reordering a tag changes the signature.
Signature cataRowsState(const ProdPubController* c) {
  Signature s;
  s << c->adIndex << c->isCataAd << c->tagBusy() << c->adLogo.rawBytes().constData() << c->cataAd.size();
  for (const auto& t : c->cataAd) s << t.id() << t.tp() << t.cid();
  for (const auto& slot : kSlots)
    s << c->slotOn(slot.cid) << c->slotId(slot.cid) << c->slotLogo(slot.cid).rawBytes().constData();
  return s;
}

QWidget* buildCataRows(ProdPubController* c) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("PubCataRows"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  // Without a controller the result is an empty column.
  if (!c) return w;
  QPointer<ProdPubController> ctl(c);
  // Read once: every control built below is enabled or disabled by this value, and a later change
  // reaches them only through a rebuild.
  const bool busy = c->tagBusy();

  // 1. The categories.
  auto* cats = new QWidget;
  auto* ch = new QHBoxLayout(cats);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->setSpacing(6);
  ch->addWidget(new TextWidget(QStringLiteral("分类"), TextWidget::labelStyle()));
  // The error-coloured hint appears only while there is no category.
  if (c->cataAd.isEmpty()) {
    auto* hint = new TextWidget(QStringLiteral("<设置分类, 才能上线, 最多三个>"),
                                TextWidget::labelStyle(AppColors::scheme().error));
    hint->setObjectName(QStringLiteral("PubCataHint"));
    ch->addWidget(hint);
  }
  for (int i = 0; i < c->cataAd.size(); ++i) {
    QWidget* one = chip(c, i);
    one->setEnabled(!busy);
    ch->addWidget(one);
  }
  // The add button is offered only below three categories: with three chips there is none.
  if (c->cataAd.size() < 3) {
    auto* add = new ButtonWidget(
        ButtonWidgetType::icon,
        {.onPressed = [ctl, cats] { if (ctl) openCataPicker(ctl, cats->window()); },
         .icon = IconWidget::glyph(QStringLiteral("add_circle_outline"), 22),
         .width = 30,
         .height = 30});
    add->setObjectName(QStringLiteral("PubCataAdd"));
    add->setEnabled(!busy);
    ch->addWidget(add);
  }
  ch->addStretch(1);
  col->addWidget(cats);

  // 2. The selected category's promotion.
  if (!c->cataAd.isEmpty()) {
    auto* box = new CheckWidget(QStringLiteral("分类推广位, 每个分类单独设置, 图片宽高比 3:1"),
                                c->isCataAd, [ctl] { if (ctl) ctl->onSetCataAd(); });
    box->setObjectName(QStringLiteral("PubCataAd"));
    box->setEnabled(!busy);
    col->addWidget(box, 0, Qt::AlignLeft);
    if (c->isCataAd)
      col->addWidget(adPicture(c->adLogo, 3, QStringLiteral("PubCataAdPic"),
                               [ctl] { if (ctl) ctl->onSetAdPic(); }, !busy));
  }

  // 3. to 5. The slots.
  for (const SlotRow& slot : kSlots) {
    const qint64 cid = slot.cid;
    col->addWidget(new TextWidget(QString::fromUtf8(slot.title), TextWidget::labelStyle()));
    // The callback dispatches on the cid it captured; any cid other than the headline and the
    // two-slot goes to the eight-slot handler.
    auto* box = new CheckWidget(QString::fromUtf8(slot.label), c->slotOn(cid), [ctl, cid] {
      if (!ctl) return;
      if (cid == ProdPubController::kHeadline) ctl->onSetBanner();
      else if (cid == ProdPubController::kTwoSlot) ctl->onSetQuick2();
      else ctl->onSetQuick8();
    });
    box->setObjectName(QLatin1String(slot.name));
    box->setEnabled(!busy);
    col->addWidget(box, 0, Qt::AlignLeft);
    if (c->slotOn(cid))
      col->addWidget(adPicture(c->slotLogo(cid), slot.ratio, QLatin1String(slot.name) + "Pic",
                               [ctl, cid] {
                                 if (!ctl) return;
                                 if (cid == ProdPubController::kHeadline) ctl->onSetBannerPic();
                                 else if (cid == ProdPubController::kTwoSlot) ctl->onSetQuick2Pic();
                                 else ctl->onSetQuick8Pic();
                               },
                               !busy));
  }
  return w;
}

// A dialog with the category tree over the controller's tree model, where parent nodes cannot be
// selected, and a cancel and add row.
QWidget* openCataPicker(ProdPubController* c, QWidget* parent) {
  auto* dlg = new QDialog(parent);
  dlg->setObjectName(QStringLiteral("PubCataPicker"));
  dlg->setWindowTitle(QStringLiteral("选择分类"));
  auto* lay = new QVBoxLayout(dlg);
  auto* title = new TextWidget(QStringLiteral("选择分类"), TextStyle::of(18, 500));
  lay->addWidget(title);
  auto* box = new QWidget;
  // The tree sits in a fixed 500 × 400 box filled with a pale blue window colour.
  box->setFixedSize(500, 400);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, QColor(swatch::paleBlue));
  box->setPalette(pal);
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(4, 4, 4, 4);
  QPointer<ProdPubController> ctl(c);
  auto* tree = new TreeView(
      c->treeCtl(),
      [ctl](const QString& key, bool open) { if (ctl) ctl->onExpand(key, open); },
      [ctl](const QString& key) { if (ctl) ctl->onNodeTap(key); },
      TreeViewTheme::active(), {.allowParentSelect = false});
  tree->setObjectName(QStringLiteral("PubCataTree"));
  bl->addWidget(tree);
  lay->addWidget(box);

  auto* add = dialogs::addCancelOkRow(dlg, lay, QStringLiteral("PubPickerCancel"),
                                      QStringLiteral("PubPickerAdd"), QStringLiteral("添加"));
  // The add button is never disabled, only greyed: a press when the controller is gone or the
  // selection cannot be added ends here. Otherwise the dialog is accepted first, then the category
  // is added.
  QObject::connect(add, &QPushButton::clicked, dlg, [dlg, ctl] {
    if (!ctl || !ctl->pickerCanAdd()) return;  // greyed, and does nothing
    dlg->accept();
    ctl->onAddCata();
  });

  // The tree and the button follow every change of the picker's model.
  QPointer<TreeView> tv(tree);
  QPointer<QPushButton> addBtn(add);
  // The QPointers let the binding outlive the tree or the button; greying is a property plus a
  // grey text colour, and an empty style sheet restores the normal look.
  bindObs(dlg, {&c->treeCtl}, [tv, addBtn, ctl] {
    if (!ctl) return;
    if (tv) tv->setController(ctl->treeCtl());
    if (addBtn) {
      const bool ok = ctl->pickerCanAdd();
      addBtn->setProperty("greyed", !ok);
      addBtn->setStyleSheet(ok ? QString() : QStringLiteral("color: %1;").arg(swatch::css(swatch::grey)));
    }
  });
  dialogs::run(dlg);  // goes once closed
  return dlg;
}

}  // namespace qor
