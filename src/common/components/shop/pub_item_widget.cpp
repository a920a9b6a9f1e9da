/*
 * Builds one hall placement row from an AdItem and a set of options. The leading side holds the
 * pictures, the middle holds the kind line, the alias and the coloured state, and the trailing
 * side holds the switch, the optional move buttons and delete. All of it sits in a ListTileWidget
 * inside a bordered box. Static helpers map kind and state numbers to labels and colours. The
 * constructor records a Signature of the shown fields, which lets shows() tell a list whether this
 * row can be kept for new data. setActionsEnabled greys out whichever buttons were built.
 */
#include "common/components/shop/pub_item_widget.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/list_tile_widget.h"
#include "common/widgets/text_widget.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace qor {
namespace {

constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kDeepOrange = 0xFFFF5722;
constexpr QRgb kDarkRed = 0xFFB71C1C;
// The side, in pixels, of the cover and of the promotion picture.
constexpr int kPicture = 100;

// A small text turned 45 degrees counter-clockwise.
class TurnedCaption : public QWidget {
 public:
  // The caption is transparent to the mouse, so taps reach the picture beneath it; the text is
  // also kept as a property so it can be read back by name.
  TurnedCaption(const QString& text, QWidget* parent = nullptr) : QWidget(parent), _text(text) {
    setObjectName(QStringLiteral("caption"));
    setProperty("text", text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _font.setPixelSize(9);
    _font.setWeight(QFont::Black);
    const QFontMetricsF fm(_font);
    const double w = fm.horizontalAdvance(_text);
    const double h = fm.height();
    // The bounding box of the turned text.
    const int side = int(std::ceil((w + h) / std::sqrt(2.0)));
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(_font);
    p.setPen(QColor::fromRgba(kDarkRed));
    // Moves the origin to the centre before turning, so the text rotates about the middle of the
    // square and stays inside it.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-45);
    const QFontMetricsF fm(_font);
    const double w = fm.horizontalAdvance(_text);
    // x = -w/2 centres the text horizontally; a baseline at ascent − height/2 centres the line box
    // on the turned axis.
    p.drawText(QPointF(-w / 2, fm.ascent() - fm.height() / 2), _text);
  }

 private:
  QString _text;
  QFont _font;
};

ButtonWidget* iconButton(const char* glyph, int size, QRgb color, std::function<void()> fn,
                         const QString& name) {
  // The hit box is 30 by 30 whatever the glyph size, so all the trailing buttons line up.
  auto* b = new ButtonWidget(ButtonWidgetType::icon,
                             {.onPressed = std::move(fn),
                              .icon = IconWidget::glyph(glyph, size, QColor::fromRgba(color)),
                              .width = 30,
                              .height = 30});
  b->setObjectName(name);
  return b;
}

}  // namespace

QString PubItemWidget::kindLabel(qint64 tp) {
  switch (tp) {
    case 0: return QStringLiteral("分类");
    case 1: return QStringLiteral("排行");
    case 2: return QStringLiteral("广告");
    default: return QString();
  }
}

QString PubItemWidget::stateLabel(qint64 stat) {
  switch (stat) {
    case -1: return QStringLiteral("被禁");
    case 0: return QStringLiteral("下线");
    case 1: return QStringLiteral("上线");
    // An unknown state shows its own number, so 3 reads "状态: 3".
    default: return QString::number(stat);
  }
}

QColor PubItemWidget::stateColor(qint64 stat) {
  switch (stat) {
    case -1: return QColor::fromRgba(kOrange);
    case 0: return QColor::fromRgba(kGreen);
    case 1: return QColor::fromRgba(kBlue);
    default: return AppColors::secondary();
  }
}

QString PubItemWidget::kindLine(const qcata::AdItem& item) {
  QString line = QStringLiteral("类型: ") + kindLabel(item.tp()) + QLatin1Char(' ');
  // Every kind below 2, negative ones included, gets its category in brackets: kind 1 with cata
  // "A" reads "类型: 排行 [A]". Kind 2 and any higher kind get none.
  if (item.tp() < kPromotionTp)
    line += QLatin1Char('[') + QString::fromStdString(item.cata()) + QLatin1Char(']');
  return line;
}

QColor PubItemWidget::frameColor() {
  const ColorScheme& s = AppColors::scheme();
  // Falls back to onBackground when the scheme leaves outlineVariant invalid.
  return s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground;
}

PubItemWidget::PubItemWidget(const qcata::AdItem& item, const PubItemWidgetOptions& o,
                             QWidget* parent)
    : QWidget(parent),
      _highlighted(o.highlighted),
      _showMove(o.showMove),
      _ratio(o.ratio),
      _item(item),
      _shown(_signature(item, o)) {
  setObjectName(QStringLiteral("PubItemWidget"));

  // Leading: the cover and, for a promotion, its picture with the caption.
  _cover = new AvatarWidget(LogoInfo(QorOss::goods, item.oid()),
                            {.size = kPicture, .ratio = 1, .radius = 4});
  _cover->setObjectName(QStringLiteral("cover"));
  QList<QWidget*> pictures{_cover};
  // Only a promotion gets the second picture. It is looked up by the placement's own id rather
  // than the product's oid, uses the width-to-height ratio from the options, and has the caption
  // pinned bottom right, 8 up.
  if (item.tp() == kPromotionTp) {
    _promotion = new AvatarWidget(LogoInfo(QorOss::tag, item.id()),
                                  {.size = kPicture, .ratio = o.ratio, .radius = 4});
    _promotion->setObjectName(QStringLiteral("promotion"));
    _caption = new TurnedCaption(kCaption);
    pictures << ex::toStack({_promotion, ex::positioned(_caption, {.right = 0, .bottom = 8})});
  }
  QWidget* leading = ex::toRow(pictures, {.mainAxisSize = MainAxisSize::min, .separator = ex::gap(5)});

  auto* title = new TextWidget(QString::fromStdString(item.alias()), TextWidget::labelStyle());
  title->setObjectName(QStringLiteral("alias"));
  auto* kind = new TextWidget(kindLine(item), TextWidget::labelStyle());
  kind->setObjectName(QStringLiteral("kind"));
  const QColor stateInk = stateColor(item.stat());
  _state = new TextWidget(QStringLiteral("状态: ") + stateLabel(item.stat()),
                          TextWidget::labelStyle(), {.color = stateInk});
  _state->setObjectName(QStringLiteral("state"));

  // Trailing: switch, move and delete.
  const bool online = item.stat() == 1;
  // The switch offers the opposite of the current state: an online item shows a green "下线", and
  // any other state, banned included, shows a blue "上线".
  const QColor toggleInk = QColor::fromRgba(online ? kGreen : kBlue);
  _toggle = ButtonWidget::iconText(IconWidget::glyph(online ? "download" : "near_me", 20, toggleInk),
                                   online ? QStringLiteral("下线") : QStringLiteral("上线"),
                                   o.onToggle, {.color = toggleInk});
  _toggle->setObjectName(QStringLiteral("toggle"));
  QList<QWidget*> buttons{_toggle};
  // Without showMove, _up and _down stay null; the getters and setActionsEnabled have to allow for
  // that.
  if (o.showMove) {
    _down = iconButton("arrow_downward", 22, kGreen, o.onDown, QStringLiteral("down"));
    _up = iconButton("arrow_upward", 22, kGreen, o.onUp, QStringLiteral("up"));
    buttons << _down << _up;
  }
  _delete = iconButton("delete_outline", 18, kDeepOrange, o.onDelete, QStringLiteral("delete"));
  buttons << ex::padding(_delete, {.right = 15});
  QWidget* trailing = ex::toRow(buttons, {.mainAxisSize = MainAxisSize::min});

  // The tile gets padding 5 on every side only when move buttons are shown, and none otherwise.
  _tile = new ListTileWidget(leading, kind, title,
                             {.description = _state,
                              .padding = o.showMove ? QMargins(5, 5, 5, 5) : QMargins(),
                              .trailing = QList<QWidget*>{trailing}});
  const QColor frame = frameColor();
  // The tile keeps its own padding; the frame leaves the texts room above
  // and below.
  QWidget* box = ex::decorated(ex::padding(_tile, {.vertical = 6}), 4,
                               {.color = _highlighted ? frame : QColor(),
                                .border = Border{.color = frame}});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
}

// The on* callbacks are not part of the signature, so a row built with other handlers but the same
// data and flags still matches.
Signature PubItemWidget::_signature(const qcata::AdItem& item, const PubItemWidgetOptions& o) {
  // What the row shows: the order number (Hat) changes with every reorder
  // and is not shown.
  return Signature() << o.highlighted << o.showMove << o.ratio << item.id() << item.tp() << item.oid()
                     << item.stat() << QString::fromStdString(item.alias())
                     << QString::fromStdString(item.cata());
}

bool PubItemWidget::shows(const qcata::AdItem& item, const PubItemWidgetOptions& o) const {
  // Any difference in highlighted, showMove, ratio, id, tp, oid, stat, alias or cata makes this
  // false, and the row has to be built anew.
  return _signature(item, o) == _shown;
}

void PubItemWidget::setActionsEnabled(bool on) {
  // Null pointers, which the move buttons are without showMove, are skipped.
  for (QWidget* b : {static_cast<QWidget*>(_toggle), static_cast<QWidget*>(_up),
                     static_cast<QWidget*>(_down), static_cast<QWidget*>(_delete)})
    if (b) b->setEnabled(on);
}

}  // namespace qor
