/*
 * Builds one review row and the lazily filled picture column inside it. StarItemWidget reads a
 * StarInfo once in its constructor, turns the Banner into picture URLs and hands them to a
 * detail::PictureColumn that sits in the row at a fixed width. The column reserves its full height
 * up front but makes ImageWidgets only from paint and a zero-delay timer, so widgets exist just
 * around the visible region. A tap on a made picture reports its index back to the row, which
 * opens the gallery on that one URL.
 */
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
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace qor {
namespace {

constexpr QRgb kRed = 0xFFF44336;
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 120;

// `w` in a box exactly `width` wide.
QWidget* boxed(QWidget* w, int width) { return ex::constrained(w, {.width = width}); }

}  // namespace

namespace detail {

// Only the first maxShown pictures get a place, so _count can be smaller than _urls; indices at or
// past _count are never made.
PictureColumn::PictureColumn(QStringList urls, QSize picture, std::function<void(int)> onTap,
                             QWidget* parent)
    : QWidget(parent),
      _urls(std::move(urls)),
      _picture(picture),
      _count(int(std::min<qsizetype>(_urls.size(), maxShown(picture)))),
      _onTap(std::move(onTap)) {
  // The full height is fixed now, before any picture exists, so the scroll area above sizes and
  // scrolls the column as if every picture were there.
  setFixedSize(_picture.width(), _count * _picture.height());
}

// Dividing the largest layout size by the picture height keeps the fixed height of _count rows
// within what a layout accepts; the max with 1 avoids a division by zero for an empty size.
int PictureColumn::maxShown(QSize picture) { return QLAYOUTSIZE_MAX / std::max(1, picture.height()); }

QList<ImageWidget*> PictureColumn::made() const { return _made.values(); }

// Maps a pixel rect to the inclusive row range it touches, e.g. height 120, top 250, bottom 500
// gives 2..4. Both ends are clamped, so an empty column yields 0..-1 and the callers' loops do not
// run.
std::pair<int, int> PictureColumn::_indices(const QRect& r) const {
  const int h = std::max(1, _picture.height());
  const int first = std::clamp(r.top() / h, 0, _count);
  const int last = std::clamp(r.bottom() / h, -1, _count - 1);
  return {first, last};
}

void PictureColumn::paintEvent(QPaintEvent* e) {
  // What is painted here is what has come into view: make its pictures, after
  // this paint (a widget made inside a paint is not painted by it).
  if (_pending) return;
  // The first row in the painted area with no picture is enough to schedule one _sync; the flag
  // keeps repeated paints from queuing more timers before it runs.
  const auto [first, last] = _indices(e->rect());
  for (int i = first; i <= last; ++i) {
    if (_made.contains(i)) continue;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
      _pending = false;
      _sync();
    });
    return;
  }
}

void PictureColumn::_sync() {
  // The bounding rect of the visible region is in the column's own coordinates; it is empty while
  // the column is hidden or scrolled fully out, and then nothing is made or dropped.
  const QRect seen = visibleRegion().boundingRect();
  if (seen.isEmpty()) return;
  // A screen ahead either way is made; more than three away is dropped.
  const int ahead = std::max(seen.height(), _picture.height());
  const auto [first, last] = _indices(seen.adjusted(0, -ahead, 0, ahead));
  const auto [keepFirst, keepLast] = _indices(seen.adjusted(0, -3 * ahead, 0, 3 * ahead));
  // Erase returns the next entry, so the loop advances only through it or the ++it branch.
  for (auto it = _made.begin(); it != _made.end();) {
    if (it.key() >= keepFirst && it.key() <= keepLast) {
      ++it;
      continue;
    }
    it.value()->hide();
    it.value()->deleteLater();  // it may be the picture whose tap got us here
    it = _made.erase(it);
  }
  for (int i = first; i <= last; ++i) {
    if (_made.contains(i)) continue;
    // Each picture gets this as parent and is placed by hand at row i, since the column has no
    // layout.
    auto* pic = new ImageWidget(_urls[i], ImageWidgetType::network,
                                {.radius = 5, .width = _picture.width(), .height = _picture.height(),
                                 .fit = ImageFit::cover},
                                this);
    pic->setObjectName(QStringLiteral("picture%1").arg(i));
    pic->setGeometry(0, i * _picture.height(), _picture.width(), _picture.height());
    // The index is captured by value, so the callback reports the row the picture was made for.
    ex::tapOn(pic, [this, i] {
      if (_onTap) _onTap(i);
    });
    // A child made after its parent is shown stays hidden until shown explicitly.
    pic->show();
    _made.insert(i, pic);
  }
}

}  // namespace detail

// Any tp other than kPrivateTp, including unknown ones, reads as a public comment.
QString StarItemWidget::kindLabel(qint64 tp) {
  return tp == kPrivateTp ? QStringLiteral("私下反馈") : QStringLiteral("公开评论");
}

// Returns an empty list when the Banner does not decode; entries with an empty file name are
// skipped rather than producing a bare "/qorstar/" URL.
QStringList StarItemWidget::pictureUrls(const std::string& banner) {
  QStringList urls;
  const auto logos = LogosInfo::decode(QorOss::card, QString::fromStdString(banner));
  if (!logos) return urls;
  for (const LogoInfo& logo : logos->list) {
    const QString file = logo.fileName();
    if (file.isEmpty()) continue;
    // The file name is percent-encoded as one path segment, so spaces or slashes in it cannot
    // change the path.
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
    // Falls back to onPrimary when the scheme has no inversePrimary, so a selected row always gets
    // a valid background.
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
  _column = new detail::PictureColumn(_urls, QSize(kPictureWidth, kPictureHeight),
                                      [this](int i) { tapPicture(i); });
  QWidget* pictures = boxed(_column, kPictureWidth);
  pictures->setObjectName(QStringLiteral("pictures"));

  _time = new TextWidget(TimeUtil::getTime(star.createat()), TextWidget::labelStyle());
  _time->setObjectName(QStringLiteral("time"));

  // The delete callback captures the id by value, not this, so it reads nothing from the row while
  // running.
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

QList<ImageWidget*> StarItemWidget::pictures() const { return _column->made(); }

// An out-of-range index does nothing; otherwise the gallery opens on a list holding only that
// picture, hence index 0.
void StarItemWidget::tapPicture(int i) {
  if (i < 0 || i >= _urls.size()) return;
  GalleryWidget::open(0, QStringList{_urls[i]}, this);
}

// Unselected rows keep an invalid background and paint nothing themselves.
void StarItemWidget::paintEvent(QPaintEvent*) {
  if (!_background.isValid()) return;
  QPainter p(this);
  p.fillRect(rect(), _background);
}

}  // namespace qor
