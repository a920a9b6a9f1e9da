#include "common/components/shop/star_item_widget.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/utils/time.h"
#include "common/utils/url.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/gallery_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>

namespace qor {
namespace {

constexpr QRgb kRed = 0xFFF44336;
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 120;

// `w` in a box exactly `width` wide.
QWidget* boxed(QWidget* w, int width) { return ex::constrained(w, {.width = width}); }

}  // namespace

QString StarItemWidget::kindLabel(qint64 tp) {
  return tp == kPrivateTp ? QStringLiteral("私下反馈") : QStringLiteral("公开评论");
}

QStringList StarItemWidget::pictureUrls(const std::string& banner) {
  QStringList urls;
  const auto logos = LogosInfo::decode(QorOss::card, QString::fromStdString(banner));
  if (!logos) return urls;
  for (const LogoInfo& logo : logos->list) {
    const QString file = logo.fileName();
    if (file.isEmpty()) continue;
    urls << backendUrl(QStringLiteral("/qorstar/") +
                       QString::fromLatin1(QUrl::toPercentEncoding(file)));
  }
  return urls;
}

StarItemWidget::StarItemWidget(const qshop::StarInfo& star, qint64 selectedId,
                               std::function<void(qint64 id)> onDelete, QWidget* parent)
    : QWidget(parent), _id(star.id()), _selected(selectedId == star.id()) {
  setObjectName(QStringLiteral("StarItemWidget"));
  if (_selected) {
    const ColorScheme& s = AppColors::scheme();
    _background = s.inversePrimary.isValid() ? s.inversePrimary : s.onPrimary;
  }

  _avatar = new AvatarWidget(LogoInfo(QorOss::user, star.aid()), {.size = 60, .radius = 4});
  _avatar->setObjectName(QStringLiteral("avatar"));
  _author = new TextWidget(QString::fromStdString(star.author()), TextWidget::labelStyle());
  _author->setObjectName(QStringLiteral("author"));
  _kind = new TextWidget(kindLabel(star.tp()), TextWidget::labelStyle());
  _kind->setObjectName(QStringLiteral("kind"));
  _score = new TextWidget(QString::number(star.hat()), TextWidget::labelStyle());
  _score->setObjectName(QStringLiteral("score"));
  _body = new TextWidget(QString::fromStdString(star.body()), TextWidget::labelStyle());
  _body->setObjectName(QStringLiteral("body"));

  _urls = pictureUrls(star.banner());
  QList<QWidget*> pics;
  for (int i = 0; i < _urls.size(); ++i) {
    auto* pic = new ImageWidget(_urls[i], ImageWidgetType::network,
                                {.radius = 5, .width = kPictureWidth, .height = kPictureHeight,
                                 .fit = ImageFit::cover});
    pic->setObjectName(QStringLiteral("picture%1").arg(i));
    _pictures << pic;
    pics << ex::onTap(pic, [this, i] { tapPicture(i); });
  }
  QWidget* pictures = boxed(ex::toColumn(pics, {.crossAxisAlignment = CrossAxis::start,
                                                .mainAxisSize = MainAxisSize::min}),
                            kPictureWidth);
  pictures->setObjectName(QStringLiteral("pictures"));

  _time = new TextWidget(TimeUtil::getTime(star.createat()), TextWidget::labelStyle());
  _time->setObjectName(QStringLiteral("time"));

  const qint64 id = _id;
  _delete = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [onDelete = std::move(onDelete), id] {
         if (onDelete) {
           auto fn = onDelete;  // the screen may rebuild, and delete, this row
           fn(id);
         }
       },
       .icon = IconWidget::glyph("delete_outline", 20, QColor::fromRgba(kRed)),
       .width = 30,
       .height = 30});
  _delete->setObjectName(QStringLiteral("delete"));

  QWidget* row = ex::toRow({_avatar,
                            ex::padding(boxed(_author, 120), {.left = 10}),
                            ex::padding(boxed(_kind, 100), {.left = 10}),
                            ex::padding(boxed(_score, 40), {.left = 10}),
                            ex::expanded(ex::padding(_body, {.horizontal = 10})),
                            pictures,
                            // Clear of the pictures.
                            boxed(ex::padding(_time, {.left = 10}), 200),
                            _delete},
                           {.crossAxisAlignment = CrossAxis::center});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(row);
}

void StarItemWidget::tapPicture(int i) {
  if (i < 0 || i >= _urls.size()) return;
  GalleryWidget::open(0, QStringList{_urls[i]}, this);
}

void StarItemWidget::paintEvent(QPaintEvent*) {
  if (!_background.isValid()) return;
  QPainter p(this);
  p.fillRect(rect(), _background);
}

}  // namespace qor
