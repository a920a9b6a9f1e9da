/*
 * Draws a preview of how an item will be asked, within a given width, from a copy of the item kept
 * in _awe. A choice item shows its title over one radio row per option. An indicator shows a row
 * of title, input box, unit and range. Text and picture items show the title over an empty answer
 * box or a placeholder image. A null item or another kind leaves the widget empty. The width
 * limits each label, so a long title wraps instead of widening the preview.
 */
#include "common/components/awe/awe_view_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "common/consts/tables.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

const QColor kBlue(0x21, 0x96, 0xF3);

// The limit is clamped at 0, so a negative share from a narrow width (width 50 gives 50 - 80 = -30
// for a choice title) becomes 0.
QWidget* label(const QString& text, int maxWidth, const QString& name) {
  auto* t = named(new TextWidget(text, TextWidget::labelStyle()), name);
  return ex::constrained(t, {.maxWidth = std::max(0, maxWidth)});
}

QWidget* outlined(int w, int h, const QColor& fill) {
  return ex::decorated(
      ex::sizedBox(w, h), 4,
      {.color = fill, .border = Border{.color = AppColors::outline(), .width = 1}});
}

}  // namespace

AweViewWidget::AweViewWidget(const AweModel* awe, int width, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AweViewWidget"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  if (!awe) return;
  // The item is copied, so the preview keeps what it was built with until it is built again.
  _awe = *awe;
  const int w = std::max(0, width);
  const AweModel& a = *_awe;
  QWidget* body = nullptr;
  switch (a.tp) {
    case static_cast<qint64>(AweTp::choice): {
      // The title leaves 80 pixels of the width free; at width 300 it may take up to 220.
      QList<QWidget*> items{label(a.title, w - 80, QStringLiteral("title")), ex::space(5)};
      for (int i = 0; i < a.opts.size(); ++i)
        items << ex::height(
            named(new RadioWidget<int>(a.opts.at(i).op, i, 0, {}), QStringLiteral("opt")), 30);
      body = ex::toColumn(
          items, {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
      break;
    }
    case static_cast<qint64>(AweTp::indicator): {
      // At width 300 the title may take up to 135 and the unit up to 67, next to the 60-wide input
      // box padded by 5 on each side.
      QList<QWidget*> cells{
          label(a.title, (w - 30) / 2, QStringLiteral("title")),
          ex::padding(named(outlined(60, 26, AppColors::surfaceVariant()), QStringLiteral("input")),
                      {.horizontal = 5}),
          label(a.unit.value_or(QString()), (w - 30) / 4, QStringLiteral("unit")),
          ex::expanded(new QWidget)};
      const QString range = rangeText(a);
      if (!range.isEmpty())
        cells << named(new TextWidget(range, TextWidget::labelStyle(kBlue)),
                       QStringLiteral("range"));
      // The row is held to the full width, so the expanded spacer pushes the range text to the
      // right edge.
      body = ex::constrained(ex::toRow(cells), {.width = w});
      break;
    }
    case static_cast<qint64>(AweTp::text):
      body =
          ex::toColumn({label(a.title, w, QStringLiteral("title")), ex::space(5),
                        named(outlined(w, kAnswerHeight, QColor()), QStringLiteral("answer"))},
                       {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
      break;
    case static_cast<qint64>(AweTp::picture): {
      auto* pic = named(new QLabel, QStringLiteral("holder"));
      QPixmap pm(assetPath(kHolderPath));
      // If the placeholder image does not load, the label stays blank but keeps the answer height,
      // so the layout is the same either way.
      if (!pm.isNull()) pic->setPixmap(pm.scaledToHeight(kAnswerHeight, Qt::SmoothTransformation));
      pic->setFixedHeight(kAnswerHeight);
      body =
          ex::toColumn({label(a.title, w, QStringLiteral("title")), ex::space(5), pic},
                       {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
      break;
    }
    default:
      break;
  }
  // Top-left alignment keeps the preview at its natural size in the corner of a taller panel.
  if (body) lay->addWidget(body, 0, Qt::AlignTop | Qt::AlignLeft);
}

QString AweViewWidget::rangeText(const AweModel& awe) {
  // An absent or empty range gives "", so the indicator row shows no range; "2-5" becomes "[2-5]".
  if (!awe.range || awe.range->isEmpty()) return {};
  return QLatin1Char('[') + *awe.range + QLatin1Char(']');
}

}  // namespace qor
