/*
 * Builds the member detail page. The controller is created from the route's "id" argument and
 * registered under that route. A scroll area on the left holds the profile, which the PartSet
 * rebuilds under "user_info". A fixed column on the right holds a PagedList of cards that is
 * synced under "user_cards". These part names match the controller's LoadState and loadPage, so
 * those updates reach this page. Every callback captures a QPointer to the controller and does
 * nothing once the controller is gone.
 */
#include "pages/user/info/view.h"

#include "common/components/hd/hd_card_widget.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/models/logo.h"
#include "common/style/swatch.h"
#include "common/utils/time.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/qr_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/user/info/controller.h"
#include "pages/user/user_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace qor {
namespace {

constexpr int kQrSize = 120;
constexpr int kAvatarSize = 120;
constexpr int kIdPictureWidth = 150;

TextStyle infoStyle() { return TextStyle::of(15, 500); }

TextWidget* infoText(const QString& text, const QString& name) {
  auto* t = new TextWidget(text, infoStyle());
  t->setObjectName(name);
  return t;
}

// The header's room for the texts beside the picture.
constexpr int kHeaderWidth = 650;
// Header 650 minus the 30 left padding minus the avatar's 120 plus 10 padding on each side: 650 -
// 30 - 140 = 480 pixels for the texts.
constexpr int kFactsWidth = kHeaderWidth - 30 - (kAvatarSize + 2 * 10);

// A text of the header that may be longer than the header's room (an
// e-mail address as the account): it goes on as many lines as it needs.
TextWidget* wrappedInfoText(const QString& text, const QString& name) {
  auto* t = new TextWidget(text, infoStyle(), {.maxLines = 0, .softWrap = true});
  t->setObjectName(name);
  t->setMaximumWidth(kFactsWidth);
  // The minimum height is set from the wrapped height at the facts width, so the layout reserves
  // room for every wrapped line and does not squeeze the text onto one.
  t->setMinimumHeight(t->heightForWidth(kFactsWidth));
  return t;
}

QWidget* titleText(const QString& title, const QString& value, const QString& name) {
  auto* w = new TitleTextWidget(title, value, 200, {.fontSize = 15, .titleWidth = 170});
  w->setObjectName(name);
  return w;
}

// The title sits at a fixed 170 pixels, followed by a gap of 10 and the content. Both are aligned
// to the top, so a tall picture or a multi-line address starts level with its title.
QWidget* titled(const QString& title, QWidget* content, int top) {
  auto* t = new TitleWidget(title, {.titleWidth = 170, .fontSize = 15});
  return ex::padding(ex::toRow({t, ex::space(10), content},
                               {.crossAxisAlignment = CrossAxis::start,
                                .mainAxisSize = MainAxisSize::min}),
                     {.top = top});
}

QWidget* idPicture(const QString& file, const QString& name) {
  // 150 / (19/12) ≈ 94.74, rounded to 95 pixels high.
  const int height = int(std::lround(kIdPictureWidth / UserInfoController::kIdRatio));
  const ImageWidgetOptions box{.radius = 4, .width = kIdPictureWidth, .height = height,
                               .fit = ImageFit::cover};
  // A member without this picture asks the backend for nothing: an asset
  // without a name, which shows the broken-picture glyph.
  auto* pic = file.trimmed().isEmpty()
                  ? new ImageWidget(QString(), ImageWidgetType::asset, box)
                  : new ImageWidget(LogoInfo(QorOss::card, 0, file).url(), ImageWidgetType::network, box);
  pic->setObjectName(name);
  return pic;
}

}  // namespace

UserInfoPage::UserInfoPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserInfoPage"));
  // The route being built identifies this screen. Its arguments give the member id, and the
  // controller is stored under it. The Registry owns the controller, and _c only points at it.
  const QString route = Registry::buildingRoute();
  const qint64 id = user::intArgument(Nav::argumentsOf(route), QStringLiteral("id"));
  _c = &Registry::put<UserInfoController>(std::make_unique<UserInfoController>(id), route);
  QPointer<UserInfoController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(user::appBar({.title = QStringLiteral("用户信息"),
                               .onBack = [route] { Nav::close(route); }}));

  auto* parts = new PartSet(this, _c);
  // The QR code depends on the id alone: drawn once.
  const QImage qr = QrWidget::render(_c->qrCode(), kQrSize, QrWidget::WholeModules);
  QWidget* profile = parts->box(QStringLiteral("user_info"),
                                [ctl, qr] { return _buildProfile(ctl.data(), qr); });
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("UserInfoScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(profile);

  // An index out of range, or a controller that is gone, yields an empty widget, so the builder
  // never reads past the cards loaded so far.
  _cards = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->cards.count()) return new QWidget;
    auto* card = new HDCardWidget(ctl->cards.items()[i], [ctl](qint64 cid) {
      if (ctl) ctl->onCardTap(cid);
    });
    card->setMaximumWidth(300);
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    // The card is centred between stretches of 1 and 100 and capped at 300 pixels wide.
    h->addWidget(card, 100);
    h->addStretch(1);
    return row;
  });
  _cards->setObjectName(QStringLiteral("UserCards"));
  _cards->setSpacing(8);
  _cards->setOnRefresh([ctl] {
    if (ctl) ctl->onRefresh();
  });
  _cards->setOnLoadMore([ctl] {
    if (ctl) ctl->onLoading();
  });
  auto* right = new QWidget;
  right->setObjectName(QStringLiteral("UserCardColumn"));
  // The card column keeps 400 pixels. The profile's scroll area, with stretch 1, takes the rest of
  // the width.
  right->setFixedWidth(400);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(10);
  rl->addWidget(infoText(QStringLiteral("【健康档案】"), QStringLiteral("UserCardsTitle")), 0,
                Qt::AlignHCenter);
  rl->addWidget(_cards, 1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(scroll, 1);
  body->addWidget(right);
  lay->addLayout(body, 1);

  QPointer<PagedList> list(_cards);
  // Each update of "user_cards" copies the pager into the list. The direct sync below shows cards
  // already loaded before this page existed.
  parts->add(QStringLiteral("user_cards"), [ctl, list] {
    if (ctl && list) list->sync(ctl->cards);
  });
  _cards->sync(_c->cards);
}

// c may be null when the builder runs after the controller is gone; the result is then an empty
// widget.
QWidget* UserInfoPage::_buildProfile(UserInfoController* c, const QImage& qrCode) {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("UserProfile"));
  if (!c) return view;
  // Once the profile has been shown, a later reload that is still running keeps showing the old
  // profile. Only a failure replaces it.
  if (!c->state.everShown() || c->state.failed()) {
    // Never an empty profile: while it comes, a note; once its load failed,
    // the cause with "刷新" (the profile and the cards again).
    QWidget* stand = nullptr;
    if (c->state.failed()) {
      QPointer<UserInfoController> ctl(c);
      auto* failed = new FailureBlock(c->state.causes(), [ctl] {
        // The retry runs reload, so the cards from page 1 are loaded again as well.
        if (ctl) (void)ctl->reload();
      });
      failed->setNames(QStringLiteral("UserInfoLoadFailed"), QStringLiteral("UserInfoLoadRetry"));
      stand = failed;
    } else {
      auto* text = new TextWidget(QStringLiteral("加载中..."), TextWidget::labelStyle(AppColors::outline()));
      text->setObjectName(QStringLiteral("UserInfoLoading"));
      stand = text;
    }
    auto* lay = new QVBoxLayout(view);
    lay->setContentsMargins(30, 20, 30, 10);
    lay->addWidget(stand);
    lay->addStretch(1);
    return view;
  }
  const quser::Profile& u = c->user;
  const UserInfo& info = c->userInfo;

  // The header: picture, then nick with the gender icon, QorID, account, age.
  auto* avatar = new AvatarWidget(LogoInfo(QorOss::user, u.id()), {.size = kAvatarSize, .radius = 5});
  avatar->setObjectName(QStringLiteral("UserInfoAvatar"));
  // Only gender 1 counts as male; any other value, 0 included, shows the female icon in pink.
  const bool male = u.gender() == 1;
  auto* gender = new IconWidget(
      IconWidgetType::svg,
      {.path = male ? QStringLiteral("assets/svgs/id_male.svg") : QStringLiteral("assets/svgs/id_female.svg"),
       .size = 24,
       .color = male ? QColor(swatch::blue) : QColor(swatch::pink)});
  gender->setObjectName(QStringLiteral("UserInfoGender"));
  // A birth date never given (0) shows no age.
  const QString age = info.birth != 0 ? QString::number(TimeUtil::getAge(info.birth)) : QString();
  QWidget* facts = ex::toColumn(
      {ex::toRow({gender, ex::space(10), wrappedInfoText(QString::fromStdString(u.nick()), "UserInfoNick")},
                 {.mainAxisSize = MainAxisSize::min}),
       wrappedInfoText(QStringLiteral("QorID: ") + QString::fromStdString(u.qorid()), "UserInfoQorId"),
       wrappedInfoText(QStringLiteral("帐户: ") + QString::fromStdString(u.acct()), "UserInfoAcct"),
       infoText(QStringLiteral("年龄: ") + age, "UserInfoAge")},
      {.crossAxisAlignment = CrossAxis::start,
       .mainAxisSize = MainAxisSize::min,
       .separator = ex::gap(6)});
  // The header is capped at kHeaderWidth, which is the width kFactsWidth was derived from.
  QWidget* header = ex::constrained(
      ex::padding(ex::toRow({ex::padding(avatar, Pad::all(10)), facts},
                            {.mainAxisSize = MainAxisSize::min}),
                  {.left = 30}),
      {.maxWidth = kHeaderWidth});

  auto* qr = new QLabel;
  qr->setObjectName(QStringLiteral("UserQrCode"));
  qr->setPixmap(QPixmap::fromImage(qrCode));
  qr->setFixedSize(kQrSize, kQrSize);
  // Scaled contents make the pixmap fill the fixed 120 box, whatever pixel size the render
  // produced.
  qr->setScaledContents(true);

  // A missing address shows as empty text of up to three lines in 300 pixels.
  auto* addr = new TextWidget(info.addr.value_or(QString()), infoStyle(),
                              {.maxLines = 3, .softWrap = true});
  addr->setObjectName(QStringLiteral("UserInfoAddr"));
  addr->setFixedWidth(300);

  // Missing optional fields show as empty values. The document type is a fixed text, not read from
  // the member's data.
  QWidget* col = ex::toColumn(
      {header,
       titleText(QStringLiteral("实名"), info.name.value_or(QString()), "UserInfoName"),
       titleText(QStringLiteral("证件类型"), QStringLiteral("身份证"), "UserInfoIdType"),
       titleText(QStringLiteral("证件号"), info.idno.value_or(QString()), "UserInfoIdNo"),
       titled(QStringLiteral("证照正面"), idPicture(info.ida.value_or(QString()), "UserIdFront"), 5),
       titled(QStringLiteral("证照背面"), idPicture(info.idb.value_or(QString()), "UserIdBack"), 5),
       titled(QStringLiteral("居住地址"), addr, 5),
       titled(QStringLiteral("二维码"), qr, 5)},
      {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
  auto* lay = new QVBoxLayout(view);
  lay->setContentsMargins(0, 0, 0, 10);
  lay->addWidget(col);
  lay->addStretch(1);
  return view;
}

}  // namespace qor
