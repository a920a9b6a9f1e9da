/*
 * Builds the main window's top bar and the shared logout helper. The bar's own paint event draws a
 * banner image that covers its full width, and its row holds, left to right, the logo, the title
 * carrying the shop alias, a stretch, then the bell, the avatar, the nick and the logout button.
 * Session values are read only once, when mainAppBar() runs; without a session the alias and nick
 * are empty and the uid is 0. The logout button calls logoutThen(), which awaits the session's
 * logout before navigating to "/login".
 */
#include "pages/system/main/appbar.h"

#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/models/logo.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/style/schemes.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace qor {
namespace {

constexpr int kBarHeight = 75;
constexpr int kLeadingWidth = 70;
constexpr int kTitleGap = 8;
constexpr int kNickWidth = 160;
constexpr int kRightEdge = 15;
const QColor kTitleBlue(0x21, 0x96, 0xF3);

// The banner is a light picture in either theme: what sits on it takes the
// light theme's colours.
QColor onBanner() { return lightColorScheme().onSurface; }
QColor onBannerAccent() { return lightColorScheme().primary; }

// The bar, with the banner covering its whole width.
class BannerBar : public QWidget {
 public:
  BannerBar() {
    setObjectName(QStringLiteral("MainAppBar"));
    setFixedHeight(kBarHeight);
    _banner = ImageCache::asset(QStringLiteral("assets/images/banner.jpg"));
  }

 protected:
  // If the banner asset failed to load, the bar is filled with the light surface colour instead,
  // so it is never left unpainted.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (_banner.isNull()) {
      p.fillRect(rect(), lightColorScheme().surface);
      return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cover: scaled to fill the bar, the overflow cut off.
    QSizeF s = QSizeF(_banner.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Centres the overflow: in that example y = (75 - 250) / 2 = -87.5, so the middle 75 rows show
    // and the rest is cut off.
    QRectF target(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawImage(target, _banner);
  }

 private:
  QImage _banner;
};

}  // namespace

// Without a session, `then` runs at once, with nothing to await.
Task<> logoutThen(std::function<void()> then) {
  if (Session* s = Registry::tryFind<Session>()) {
    QPointer<Session> guard(s);
    co_await s->logout();
    // The session object may be destroyed while logout is awaited; then `then` is skipped.
    if (!guard) co_return;
  }
  then();
}

QWidget* mainAppBar() {
  const Session* session = Registry::tryFind<Session>();
  const QString alias = session ? session->shop() : QString();
  const qint64 uid = session ? session->uid() : 0;
  const QString nick = session ? QString::fromStdString(session->profile().nick()) : QString();

  auto* bar = new BannerBar;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, kRightEdge, 0);
  row->setSpacing(0);

  // Leading.
  auto* leading = new QWidget;
  leading->setFixedWidth(kLeadingWidth);
  auto* lead = new QHBoxLayout(leading);
  lead->setContentsMargins(0, 0, 0, 0);
  auto* logo = new ImageWidget(QStringLiteral("assets/images/logo.png"), ImageWidgetType::asset,
                               {.radius = 0, .width = 50, .height = 50, .fit = ImageFit::contain});
  logo->setObjectName(QStringLiteral("AppBarLogo"));
  lead->addWidget(logo, 0, Qt::AlignCenter);
  row->addWidget(leading);
  row->addSpacing(kTitleGap);

  // Title.
  auto* title = new TextWidget(QStringLiteral("管理后台【") + alias + QStringLiteral("】"),
                               TextStyle::of(24, 700, kTitleBlue),
                               {.overflow = TextOverflow::ellipsis});
  title->setObjectName(QStringLiteral("AppBarTitle"));
  row->addWidget(title, 0, Qt::AlignVCenter);
  // The stretch takes all spare width, which keeps the actions pinned to the right edge.
  row->addStretch(1);

  // Actions.
  auto* bell = IconWidget::glyph(QStringLiteral("notifications"), 22, onBannerAccent());
  bell->setObjectName(QStringLiteral("AppBarBell"));
  row->addWidget(bell, 0, Qt::AlignVCenter);

  auto* avatarBox = new QWidget;
  auto* av = new QHBoxLayout(avatarBox);
  av->setContentsMargins(10, 10, 10, 10);
  // 75 - 20 = 55 px, and with the 10 px margin on each side of its box that fills the bar's 75 px
  // height exactly.
  auto* avatar = new AvatarWidget(LogoInfo(QorOss::user, uid),
                                  {.size = kBarHeight - 20, .radius = 30});
  avatar->setObjectName(QStringLiteral("AppBarAvatar"));
  av->addWidget(avatar);
  row->addWidget(avatarBox, 0, Qt::AlignVCenter);

  auto* nickText = new TextWidget(nick, TextWidget::labelStyle(onBanner()),
                                  {.overflow = TextOverflow::ellipsis});
  nickText->setObjectName(QStringLiteral("AppBarNick"));
  // The fixed width keeps the logout button in place whatever the nick's length, and a long nick
  // is elided.
  nickText->setFixedWidth(kNickWidth);
  row->addWidget(nickText, 0, Qt::AlignVCenter);

  auto* out = ButtonWidget::flat(QStringLiteral("logout"), QStringLiteral("登出"),
                                 [] { logoutThen([] { Nav::offAll(QStringLiteral("/login")); }); },
                                 {.color = onBannerAccent()});
  out->setObjectName(QStringLiteral("AppBarLogout"));
  row->addWidget(out, 0, Qt::AlignVCenter);
  return bar;
}

}  // namespace qor
