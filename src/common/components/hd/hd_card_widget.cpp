/*
 * Builds one health-record card entry from a CardInfo: a top row with the kind icon and label and,
 * at its right end, the share icon; then the title, a divider, and a bottom row with the author
 * and the HH:mm:ss time. The static lookups map kind and share numbers to asset paths and
 * translation keys, and return "" outside their tables. The constructor leaves out any icon whose
 * path is empty. One tap handler wraps the whole padded card and hands the stored card id to
 * onTap.
 */
#include "common/components/hd/hd_card_widget.h"

#include <QVBoxLayout>
#include <array>

#include "common/consts/tables.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/i18n/translation.h"
#include "common/style/colors.h"
#include "common/utils/time.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

// Indexed by BTP from 0 to 4; kindIcon turns any other value into "".
constexpr std::array<const char*, 5> kKindIcons{
    "assets/svgs/card_ai.svg", "assets/svgs/card_cale.svg", "assets/svgs/card_idea.svg",
    "assets/svgs/card_plug.svg", "assets/svgs/card_hosp.svg"};
constexpr std::array<const char*, 4> kShareKeys{"hd_lock", "hd_read", "hd_sign", "hd_vice"};

QWidget* svg(const QString& path, int size, const QString& name) {
  // An empty path yields no widget, and the caller then adds nothing, so a kind or share without
  // an icon leaves no gap in its row.
  if (path.isEmpty()) return nullptr;
  return named(new IconWidget(IconWidgetType::svg,
                              {.path = path, .size = size, .color = AppColors::outline()}),
               name);
}

}  // namespace

QString HDCardWidget::kindIcon(qint64 btp) {
  // Checks the range before indexing, so -1 or 5 gives "" instead of reading outside the array.
  if (btp < 0 || btp >= qint64(kKindIcons.size())) return {};
  return QString::fromLatin1(kKindIcons[std::size_t(btp)]);
}

QString HDCardWidget::shareKey(qint64 share) {
  if (share < 0 || share >= qint64(kShareKeys.size())) return {};
  return QString::fromLatin1(kShareKeys[std::size_t(share)]);
}

QString HDCardWidget::shareIcon(qint64 share) {
  const QString key = shareKey(share);
  // Share 1, for example, gives "hd_read" and then "assets/svgs/hd_read.svg"; an unknown share
  // stays "", so svg() draws nothing for it.
  return key.isEmpty() ? QString() : QStringLiteral("assets/svgs/") + key + QStringLiteral(".svg");
}

HDCardWidget::HDCardWidget(const quser::CardInfo& card, std::function<void(qint64)> onTap,
                           QWidget* parent)
    : QWidget(parent), _id(card.id()) {
  setObjectName(QStringLiteral("HDCardWidget"));
  const QColor outline = AppColors::outline();
  const auto label = TextWidget::labelStyle(outline);
  const auto small = TextStyle::of(12, 400, outline);

  QList<QWidget*> left;
  if (QWidget* k = svg(kindIcon(card.btp()), 24, QStringLiteral("kindIcon"))) left << k;
  // The kind label is added even when no icon is, with an empty fallback for a BTP that
  // cardKindTable does not hold.
  left << named(new TextWidget(labelOr(cardKindTable(), card.btp(), QString()), label),
                QStringLiteral("kind"));
  // The expanded blank widget takes the free width, which pushes the share icon to the right edge.
  QList<QWidget*> top{ex::toRow(left, {.mainAxisSize = MainAxisSize::min, .separator = ex::gap(3)}),
                      ex::expanded(new QWidget)};
  if (QWidget* s = svg(shareIcon(card.share()), 20, QStringLiteral("shareIcon"))) {
    s->setToolTip(trKey(shareKey(card.share())));
    top << s;
  }
  QList<QWidget*> bottom{
      named(new TextWidget(QString::fromStdString(card.author()), small), QStringLiteral("author")),
      ex::expanded(new QWidget),
      named(new TextWidget(TimeUtil::getTime(card.createat(), QStringLiteral("HH:mm:ss")), small),
            QStringLiteral("time"))};
  auto* col = ex::toColumn(
      {ex::space(3), ex::toRow(top),
       named(new TextWidget(QString::fromStdString(card.title()), label), QStringLiteral("title")),
       ex::space(10), new DividerWidget(1), ex::toRow(bottom)},
      {.crossAxisAlignment = CrossAxis::stretch, .mainAxisSize = MainAxisSize::min});
  auto* tile =
      ex::padding(ex::card(ex::padding(col, Pad::symmetric(8, 3)), AppColors::onSecondary()),
                  {.top = 6, .right = 10, .bottom = 6});
  // The id is copied into a local so that the tap lambda captures a value and not this.
  const qint64 id = _id;
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  // onTap is moved into the lambda, and an empty function turns a tap into a no-op.
  lay->addWidget(ex::onTap(tile, [onTap = std::move(onTap), id] {
    if (onTap) onTap(id);
  }));
}

}  // namespace qor
