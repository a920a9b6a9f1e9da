// The controller of the member detail ("/info" of the member area): the
// member's profile and personal details, the member QR code, and the
// member's health cards page by page.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "common/models/info_user.h"
#include "qoruser.pb.h"

#include <QString>

#include <optional>

namespace qor {

class UserInfoController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 20;
  static inline const QString kQrPrefix = QStringLiteral("app:qordoc/me/my_qrcode/myqrcode?id=");
  // Width / height of the two ID pictures.
  static constexpr double kIdRatio = 19.0 / 12.0;

  explicit UserInfoController(qint64 id = 0);

  qint64 id() const { return _id; }
  quser::Profile user;
  UserInfo userInfo;
  // The load of the profile: a failed one is said in the page, with "刷新",
  // in place of the profile (never an empty one).
  LoadState state{this, {QStringLiteral("user_info")}};
  // The member's health cards and the page the next load asks for.
  Pager<quser::CardInfo> cards{kPageSize};

  // The member QR code's content, made at the first read.
  const QString& qrCode();

  void onReady() override;

  Task<> _initData();
  // The page's "刷新": the profile, then the cards from page 1.
  Task<> reload();
  Task<bool> getCards(bool reset);
  Task<> onRefresh();
  Task<> onLoading();
  void onCardTap(qint64 id);

 private:
  qint64 _id;
  std::optional<QString> _qr;
};

}  // namespace qor
