/*
 * Turns an HDUserModel into seven title and value rows and stacks them as left-aligned
 * TitleTextWidgets, with a stretch below them. Any optional field that is absent shows as an empty
 * value. rows() is static and takes the day that ages are counted from, so it can be called
 * without a widget.
 */
#include "common/components/hd/hd_user_widget.h"

#include <QVBoxLayout>

#include "common/consts/tables.h"
#include "common/utils/time.h"
#include "common/widgets/widgets.h"

namespace qor {

QString HDUserWidget::idTypeLabel(qint64 idtp) {
  switch (idtp) {
    case 0:
      return QStringLiteral("身份证");
    case 1:
      return QStringLiteral("护照");
    case 2:
      return QStringLiteral("其他");
    default:
      return {};
  }
}

QList<QPair<QString, QString>> HDUserWidget::rows(const HDUserModel& user, const QDate& today) {
  const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
  // The gender goes through genderTable, with an empty fallback for values the table lacks.
  const QString gender = user.gender ? labelOr(genderTable(), *user.gender, QString()) : QString();
  // A birth date that was never given (missing, or the stored default 0)
  // shows no age rather than one counted from 1970.
  const QString age = user.birth && *user.birth != 0
                          ? QString::number(TimeUtil::getAge(*user.birth, today))
                          : QString();
  // An absent idtp and one outside 0 to 2 both show as "".
  const QString idtp = user.idtp ? idTypeLabel(*user.idtp) : QString();
  // The "用户" value joins nick, gender and age with single spaces, so when gender and age are both
  // missing the nick is followed by two spaces.
  return {
      {QStringLiteral("本人关系"), text(user.ship)},
      {QStringLiteral("用户"),
       text(user.nick) + QLatin1Char(' ') + gender + QLatin1Char(' ') + age},
      {QStringLiteral("手机号"), text(user.acct)},
      {QStringLiteral("实名"), text(user.name)},
      {QStringLiteral("证件类型"), idtp},
      {QStringLiteral("证件号码"), text(user.idno)},
      {QStringLiteral("地址"), text(user.addr)},
  };
}

HDUserWidget::HDUserWidget(const HDUserModel& user, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HDUserWidget"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Each value is given the fixed kValueWidth, so the values line up under each other.
  for (const auto& [title, value] : rows(user))
    lay->addWidget(new TitleTextWidget(title, value, kValueWidth), 0, Qt::AlignLeft);
  lay->addStretch();
}

}  // namespace qor
