/*
 * Turns an answered item into a line of text and, for picture items, a row of its stored pictures.
 * The constructor takes the line from lineText and stops when it is empty, so an item without data
 * or of another kind gives an empty widget. Text answers wrap over up to three lines; the other
 * kinds use one line. answerText and plain render the stored JSON as bracketed text, recursing
 * into arrays and objects.
 */
#include "common/components/awe/awe_show_widget.h"

#include <QVBoxLayout>

#include "common/consts/tables.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/models/json_util.h"
#include "common/models/logo.h"
#include "common/widgets/logos_widget.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

// Strings lose their JSON quotes and nesting is kept, so ["a",{"k":1}] becomes "[a, {k: 1}]";
// object keys keep the order in which ordered_json holds them.
QString plain(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::ordered_json::value_t::string:
      return QString::fromStdString(v.get_ref<const std::string&>());
    case nlohmann::ordered_json::value_t::array: {
      QStringList parts;
      for (const auto& el : v) parts << plain(el);
      return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case nlohmann::ordered_json::value_t::object: {
      QStringList parts;
      for (auto it = v.begin(); it != v.end(); ++it)
        parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + plain(it.value());
      return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
      return json::dump(v);  // numbers, true, false, null
  }
}

}  // namespace

AweShowWidget::AweShowWidget(const AweModel& awe, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AweShowWidget"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  const QString line = lineText(awe);
  if (line.isEmpty()) return;
  const auto style = TextWidget::labelStyle();
  if (awe.tp == static_cast<qint64>(AweTp::text)) {
    lay->addWidget(named(new TextWidget(line, style, {.maxLines = 3, .softWrap = true}),
                         QStringLiteral("answer")));
  } else {
    lay->addWidget(named(new TextWidget(line, style), QStringLiteral("answer")));
  }
  if (awe.tp == static_cast<qint64>(AweTp::picture)) {
    lay->addSpacing(5);
    QList<LogoInfo> logos;
    // Each stored file name becomes a card logo; an answer that LogosInfo cannot read gives an
    // empty list here but still shows the title line.
    for (const auto& f : pictureFiles(awe)) logos << LogoInfo(QorOss::card, 0, f);
    lay->addWidget(named(new LogosWidget(logos), QStringLiteral("pictures")));
  }
}

QString AweShowWidget::answerText(const nlohmann::ordered_json& data) {
  // A single value is wrapped so that it reads like an array: both 170 and [170] give "[170]".
  if (data.is_array()) return plain(data);
  return QLatin1Char('[') + plain(data) + QLatin1Char(']');
}

QString AweShowWidget::lineText(const AweModel& awe) {
  if (!awe.data) return {};
  const QString head = awe.title + QStringLiteral(": ");
  switch (awe.tp) {
    case static_cast<qint64>(AweTp::choice):
    case static_cast<qint64>(AweTp::text):
      return head + answerText(*awe.data);
    case static_cast<qint64>(AweTp::indicator):
      // With a unit this gives, for example, "身高: [170] cm"; without a unit the line ends in a
      // space.
      return head + answerText(*awe.data) + QLatin1Char(' ') + awe.unit.value_or(QString());
    case static_cast<qint64>(AweTp::picture):
      // For pictures the line is only the title; the constructor adds the pictures below it.
      return awe.title + QLatin1Char(':');
    default:
      return {};
  }
}

QStringList AweShowWidget::pictureFiles(const AweModel& awe) {
  QStringList out;
  if (!awe.data) return out;
  auto logos = LogosInfo::fromJson(QorOss::card, *awe.data);
  if (!logos) return out;
  for (const auto& l : logos->list) out << l.fileName();
  return out;
}

}  // namespace qor
