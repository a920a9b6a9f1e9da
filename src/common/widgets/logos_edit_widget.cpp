/*
 * Keeps its own copy of a list of LogoInfo and shows it as a wrapping grid of fixed-size tiles:
 * one picture tile per shown entry, then an add tile while the list is under maxCount. add, change
 * and remove are coroutines serialised by _busy. On success each rebuilds every tile and hands the
 * whole list to onRefresh. _layoutTiles and heightForWidth share the same per-row arithmetic, so
 * the height a layout reserves matches where the tiles are placed. Stored objects are removed
 * through removeMio, or through a remover held in a function-local static shared by every
 * instance.
 */
#include "common/widgets/logos_edit_widget.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/utils/file.h"
#include "common/widgets/avatar_edit_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/text_widget.h"

#include <QPointer>

#include <algorithm>

namespace qor {
namespace {

constexpr int kBadge = 18;
constexpr qreal kTileRadius = 4;
constexpr QRgb kBadgeBackground = 0xFFFFFDE7;  // light yellow
constexpr QRgb kRed = 0xFFF44336;

// Shared by all instances; while empty, remove() calls removeMio.
LogosEditWidget::Remover& remover() {
  static LogosEditWidget::Remover r;
  return r;
}

// The theme's outline-variant colour, else its on-background colour.
QColor outlineVariant() {
  const ColorScheme& s = AppColors::scheme();
  return s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground;
}

// The picked bytes of a reference, fitted inside a square.
QWidget* pickedPicture(const LogoInfo& logo, int size) {
  auto* box = new detail::PictureBox;
  box->setObjectName(QStringLiteral("picked"));
  box->setFit(ImageFit::contain);
  box->setRadius(kTileRadius);
  box->setBoxSize(size, size);
  QPointer<detail::PictureBox> guard(box);
  // A non-null result is shown at once; otherwise the placeholder stays until the callback
  // supplies an image, and the QPointer guard skips a box that was deleted meanwhile.
  const QImage now = ImageCache::instance().decoded(logo.rawBytes(), box, [guard](const QImage& image) {
    if (guard) guard->setPicture(image.isNull() ? ImageCache::asset(ImageWidget::kPlaceholder) : image);
  });
  box->setPicture(now.isNull() ? ImageCache::asset(ImageWidget::kPlaceholder) : now);
  return box;
}

}  // namespace

LogosEditWidget::LogosEditWidget(QorOss kind, QList<LogoInfo> logos, const LogosEditOptions& o,
                                 QWidget* parent)
    : QWidget(parent),
      _kind(kind),
      _logos(std::move(logos)),
      _size(std::max(1, o.size)),
      _maxCount(std::max(0, o.maxCount)),
      _removeStored(o.removeStored),
      _onRefresh(o.onRefresh) {
  setObjectName(QStringLiteral("LogosEditWidget"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height-for-width lets an enclosing layout ask heightForWidth how tall the wrapped grid is at a
  // given width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  _rebuild();
}

void LogosEditWidget::setRemoverForTest(Remover r) { remover() = std::move(r); }

// E.g. 7 logos with maxCount 5 gives 5; the other two stay in _logos without tiles.
int LogosEditWidget::shownCount() const { return int(std::min<qsizetype>(_logos.size(), _maxCount)); }

QWidget* LogosEditWidget::_pictureTile(int index) {
  const LogoInfo& logo = _logos[index];
  auto* tile = new QWidget(this);
  tile->setObjectName(QStringLiteral("picture%1").arg(index));
  tile->setFixedSize(_size, _size);

  // A picked entry with bytes shows those bytes; anything else is loaded from its URL.
  QWidget* picture = logo.isPicked() && !logo.rawBytes().isEmpty()
                         ? pickedPicture(logo, _size)
                         : new ImageWidget(logo.url(), ImageWidgetType::network,
                                           {.radius = kTileRadius, .width = _size, .height = _size,
                                            .fit = ImageFit::contain});
  // The index is captured by value; it stays correct because every list change rebuilds all tiles.
  QWidget* tap = ex::onTap(picture, [this, index] { change(index); });
  tap->setParent(tile);
  tap->setObjectName(QStringLiteral("change"));
  tap->setGeometry(0, 0, _size, _size);

  auto* badge = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [this, index] { remove(index); },
       .icon = IconWidget::glyph("close", kBadge, QColor::fromRgba(kRed)),
       .color = QColor::fromRgba(kBadgeBackground),
       .width = kBadge,
       .height = kBadge});
  badge->setParent(tile);
  badge->setObjectName(QStringLiteral("delete"));
  // The badge sits in the tile's top-right corner and is raised above the picture so it takes its
  // own taps.
  badge->setGeometry(_size - kBadge, 0, kBadge, kBadge);
  badge->raise();
  return tile;
}

QWidget* LogosEditWidget::_makeAddTile() {
  const QColor ink = outlineVariant();
  QColor fill = AppColors::background();
  fill.setAlphaF(0.5);
  QWidget* content = ex::toColumn(
      {IconWidget::glyph("add", 38, ink),
       new TextWidget(QStringLiteral("上传图片"), TextStyle::of(12, 700), {.color = ink})},
      {.mainAxisAlignment = MainAxis::center, .mainAxisSize = MainAxisSize::max});
  QWidget* box = ex::decorated(ex::constrained(content, {.width = _size, .height = _size}),
                               kTileRadius,
                               {.color = fill, .border = Border{.color = AppColors::surfaceVariant()}});
  QWidget* tile = ex::onTap(box, [this] { add(); });
  tile->setParent(this);
  tile->setObjectName(QStringLiteral("add"));
  tile->setFixedSize(_size, _size);
  return tile;
}

void LogosEditWidget::_rebuild() {
  for (QWidget* t : std::as_const(_tiles)) {
    t->hide();
    t->deleteLater();  // a tile may be the one whose tap got us here
  }
  _tiles.clear();
  _addTile = nullptr;
  const int shown = shownCount();
  for (int i = 0; i < shown; ++i) _tiles.append(_pictureTile(i));
  // Compares the full list, not the shown count, so 7 logos with maxCount 5 get no add tile.
  if (_logos.size() < _maxCount) {
    _addTile = _makeAddTile();
    _tiles.append(_addTile);
  }
  // Tiles created after the widget is already visible stay hidden until shown explicitly.
  for (QWidget* t : std::as_const(_tiles)) t->show();
  _layoutTiles();
  updateGeometry();
}

void LogosEditWidget::_refresh() {
  if (_onRefresh) {
    auto fn = _onRefresh;  // the owner may rebuild, and delete, this widget
    fn(_logos);
  }
}

Task<> LogosEditWidget::add() {
  // _busy is set before the picker opens, so taps during it are ignored.
  if (_busy || _logos.size() >= _maxCount) co_return;
  _busy = true;
  QPointer<LogosEditWidget> self(this);
  // A new picture is named by its stored file name, which its upload gives it.
  LogoInfo logo(_kind, 0, QString());
  logo.setById(false);
  const bool cropped = co_await AvatarEditWidget::pickAndCrop(logo, 1, this);
  // The widget may be deleted while the picker is open; then nothing of it may be touched.
  if (!self) co_return;
  _busy = false;
  if (!cropped) co_return;
  _logos.append(logo);
  _rebuild();
  _refresh();
}

Task<> LogosEditWidget::change(int index) {
  if (_busy || index < 0 || index >= shownCount()) co_return;
  _busy = true;
  QPointer<LogosEditWidget> self(this);
  // The entry is copied for the crop; no assignment back to _logos follows, only the rebuild and
  // the refresh.
  const LogoInfo logo = _logos[index];
  const bool cropped = co_await AvatarEditWidget::pickAndCrop(logo, 1, this);
  if (!self) co_return;
  _busy = false;
  if (!cropped) co_return;
  _rebuild();
  _refresh();
}

Task<> LogosEditWidget::remove(int index) {
  if (_busy || index < 0 || index >= shownCount()) co_return;
  const LogoInfo logo = _logos[index];
  // Picked entries, and every entry when removeStored is off, skip the store call and just leave
  // the list.
  if (!logo.isPicked() && _removeStored) {
    _busy = true;
    QPointer<LogosEditWidget> self(this);
    const Remover custom = remover();
    Task<bool> call = custom ? custom(logo.bucket(), logo.file()) : removeMio(logo.bucket(), logo.file());
    const bool done = co_await std::move(call);
    if (!self) co_return;
    _busy = false;
    if (!done) co_return;  // the call failed: the picture stays
  }
  // The index is checked again after the await before removing.
  if (index < _logos.size()) _logos.removeAt(index);
  _rebuild();
  _refresh();
}

int LogosEditWidget::heightForWidth(int width) const {
  const int n = int(_tiles.size());
  if (n == 0) return 0;
  // E.g. width 260, size 120, spacing 8: 268 / 128 gives 2 per row, so 3 tiles make 2 rows and 2 *
  // 120 + 8 = 248.
  const int perRow = std::max(1, (width + kSpacing) / (_size + kSpacing));
  const int rows = (n + perRow - 1) / perRow;
  return rows * _size + (rows - 1) * kSpacing;
}

QSize LogosEditWidget::sizeHint() const {
  const int n = int(_tiles.size());
  // The hint is one unwrapped row, e.g. 3 tiles give 3 * 120 + 2 * 8 = 376 by 120.
  const int w = n > 0 ? n * _size + (n - 1) * kSpacing : 0;
  return QSize(w, n > 0 ? _size : 0);
}

QSize LogosEditWidget::minimumSizeHint() const {
  return _tiles.isEmpty() ? QSize() : QSize(_size, _size);
}

void LogosEditWidget::resizeEvent(QResizeEvent*) { _layoutTiles(); }

void LogosEditWidget::_layoutTiles() {
  // Same column count as heightForWidth, at least 1 even when the widget is narrower than a tile.
  const int perRow = std::max(1, (width() + kSpacing) / (_size + kSpacing));
  for (int i = 0; i < _tiles.size(); ++i) {
    const int row = i / perRow;
    const int col = i % perRow;
    _tiles[i]->setGeometry(col * (_size + kSpacing), row * (_size + kSpacing), _size, _size);
  }
}

}  // namespace qor
