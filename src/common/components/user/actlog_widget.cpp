/*
 * Builds one log entry as a column of titled rows from an ActInfo, read once in the constructor.
 * The static helpers compute each row's text, and isOnlineSignOff decides both the wording of the
 * action row and whether a signature picture is added.
 */
#include "common/components/user/actlog_widget.h"

#include "common/consts/tables.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/utils/time.h"
#include "common/utils/url.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/title_widget.h"

#include <QUrl>
#include <QVBoxLayout>

namespace qor {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// A status label; the number itself for a status outside the table.
QString statusLabel(qint64 status) {
  // A status missing from the table shows as its number, e.g. prev 20 and next 5 give "待签收->5".
  return labelOr(requStatTable(), status, QString::number(status));
}

}  // namespace

// All three conditions must hold; a sign-off with an empty Info has no signature file and is
// treated as an ordinary action.
bool ActlogWidget::isOnlineSignOff(const qcart::ActInfo& log) {
  return log.next() == kSignedOff && text(log.action()) == QStringLiteral("在线签收") &&
         !log.info().empty();
}

QString ActlogWidget::statusLine(const qcart::ActInfo& log) {
  return statusLabel(log.prev()) + QStringLiteral("->") + statusLabel(log.next());
}

QString ActlogWidget::actionLine(const qcart::ActInfo& log) {
  // For an online sign-off Info holds the signature's file name, so a fixed word is shown in its
  // place.
  const QString last = isOnlineSignOff(log) ? QStringLiteral("手写签名") : text(log.info());
  return text(log.shop()) + QLatin1Char(' ') + text(log.actor()) + QLatin1Char(' ') +
         text(log.action()) + QLatin1Char(' ') + last;
}

QString ActlogWidget::signatureUrl(const qcart::ActInfo& log) {
  // Info is percent-encoded as one path segment under "/qorcard/".
  return backendUrl(QStringLiteral("/qorcard/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(text(log.info()))));
}

ActlogWidget::ActlogWidget(const qcart::ActInfo& log, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActlogWidget"));
  _time = new TitleTextWidget(QStringLiteral("时间"), TimeUtil::getTime(log.createat()), 180);
  _time->setObjectName(QStringLiteral("time"));
  _status = new TitleTextWidget(QStringLiteral("状态"), statusLine(log), 180);
  _status->setObjectName(QStringLiteral("status"));
  _action = new TitleTextWidget(QStringLiteral("操作"), actionLine(log), 400);
  _action->setObjectName(QStringLiteral("action"));

  QList<QWidget*> rows{_time, _status, _action};
  // Only an online sign-off gets the picture; otherwise _signature stays null.
  if (isOnlineSignOff(log)) {
    _signature = new ImageWidget(signatureUrl(log), ImageWidgetType::network,
                                 {.width = 200, .height = 200});
    _signature->setObjectName(QStringLiteral("signature"));
    rows << ex::padding(_signature, {.left = 30});
  }
  auto* divider = new DividerWidget(1);
  rows << ex::padding(divider, {.vertical = 8});

  // The column is given this as parent before being added to the layout.
  QWidget* column = ex::toColumn(rows, {.crossAxisAlignment = CrossAxis::start});
  column->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(column);
}

}  // namespace qor
