/*
 * A row of the member table that paints its cell texts itself and keeps only the avatar and the
 * action buttons as child widgets; built without a member it is the header. On each resize the
 * column widths come from widthsAt, which shrinks the widths() toward the floors() when the row is
 * narrower than their sum. _cellX, cellRect, _place and paintEvent all read the resulting
 * `_widths`. Static functions turn a member's Stat into the certification label and colour, the
 * state label and the next certification value.
 */
#include "pages/user/index/user_item_widget.h"

#include "common/consts/tables.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/style/text.h"
#include "common/utils/time.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"

#include <QPainter>

#include <algorithm>

namespace qor {
namespace {

// The gap after every cell, the last one included.
constexpr int kGap = 10;
constexpr int kSide = 5;       // row margin at each side; the header's first gap
constexpr int kAvatar = 52;
constexpr int kHeaderPad = 5;  // above and below the header's labels

// Column indices in the order of headers(), widths(), floors() and the member texts built in the
// constructor; all four have eleven entries.
enum Column { cAvatar, cNick, cGender, cAcct, cCert, cReview, cReg, cCreate, cLast, cState, cOps };

const QColor kDeepOrange(swatch::deepOrange);
const QColor kGrey(swatch::grey);
const QColor kLime(swatch::lime);
const QColor kGreen(swatch::green);
const QColor kTeal(swatch::teal);
const QColor kBlue(swatch::blue);
const QColor kRed(swatch::red);

// One type for header and member cells; the header's height is derived from its line height.
TextStyle cellStyle() { return TextStyle::of(15, 500); }

}  // namespace

const QStringList& UserItemWidget::headers() {
  static const QStringList h{
      QStringLiteral("头像"), QStringLiteral("昵称"),     QStringLiteral("性别"),
      QStringLiteral("帐户"), QStringLiteral("认证"),     QStringLiteral("审核"),
      QStringLiteral("注册"), QStringLiteral("注册时间"), QStringLiteral("最后登录"),
      QStringLiteral("状态"), QStringLiteral("操作")};
  return h;
}

const QList<int>& UserItemWidget::widths() {
  static const QList<int> w{52, 160, 60, 200, 100, 120, 100, 200, 180, 70, 120};
  return w;
}

const QList<int>& UserItemWidget::floors() {
  // The picture and "审核通过" keep their widths; the times keep room for
  // "yyyy-MM-dd HH:mm:ss" in the cells' type, the account for a mobile
  // number; a long nickname gives way first. At the floors the table fits
  // a 1280 wide window beside the extended rail.
  static const QList<int> f{52, 60, 40, 100, 70, 120, 55, 165, 165, 40, 90};
  return f;
}

// Worked example: the fixed part is 2*5 + 11*10 = 120, the widths add up to 1362 and the floors to
// 957, so up to 405 can be given. A 1300 wide row leaves a room of 1180 and gives 182. The nick
// column gives (160-60)*182/405 = 44, while the avatar, whose width equals its floor, gives
// nothing.
QList<int> UserItemWidget::widthsAt(int rowWidth) {
  const QList<int>& w = widths();
  const QList<int>& f = floors();
  const int fixed = 2 * kSide + int(w.size()) * kGap;
  int natural = 0, least = 0;
  for (int i = 0; i < w.size(); ++i) {
    natural += w[i];
    least += f[i];
  }
  const int room = rowWidth - fixed;
  if (room >= natural) return w;
  // Capped at what the floors allow: at a room of 957 or less every column sits at its floor, and
  // the row is then wider than `rowWidth`.
  const int give = std::min(natural - least, natural - room);
  QList<int> out = w;
  int given = 0;
  for (int i = 0; i < w.size(); ++i) {
    // Integer division rounds down, so `given` never exceeds `give`. The max(1, …) keeps the
    // divisor above zero.
    const int d = (w[i] - f[i]) * give / std::max(1, natural - least);
    out[i] -= d;
    given += d;
  }
  // What rounding left, a pixel a column that can still give.
  for (bool any = true; given < give && any;) {
    any = false;
    for (int i = 0; i < w.size() && given < give; ++i)
      if (out[i] > f[i]) {
        --out[i];
        ++given;
        any = true;
      }
  }
  return out;
}

// Stat -1 to 4 have names; any other value shows as its number.
QString UserItemWidget::certLabel(qint64 stat) {
  switch (stat) {
    case -1: return QStringLiteral("冻结");
    case 0: return QStringLiteral("注册");
    case 1: return QStringLiteral("激活");
    case 2: return QStringLiteral("可信");
    case 3: return QStringLiteral("待认证");
    case 4: return QStringLiteral("认证医生");
  }
  return QString::number(stat);
}

// Stat 0 has no colour of its own and, like any value outside the table, falls to grey.
QColor UserItemWidget::certColor(qint64 stat) {
  switch (stat) {
    case -1: return kDeepOrange;
    case 1: return kLime;
    case 2: return kGreen;
    case 3: return kTeal;
    case 4: return kBlue;
  }
  return kGrey;
}

// Any negative Stat reads "被封", not only -1.
QString UserItemWidget::stateLabel(qint64 stat) {
  if (stat < 0) return QStringLiteral("被封");
  if (stat == 0) return QStringLiteral("新建");
  return QStringLiteral("正常");
}

QString UserItemWidget::inviterLabel(qint64 inviter) {
  return inviter == 0 ? QStringLiteral("自注册") : QStringLiteral("代维");
}

// Only Stat 1 and 3 can be certified, to 2 and 4.
std::optional<qint64> UserItemWidget::certValue(qint64 stat) {
  if (stat == 1 || stat == 3) return stat + 1;
  return std::nullopt;
}

UserItemWidget::UserItemWidget(const quser::UserItem* member, UserItemHandlers h, QWidget* parent)
    : QWidget(parent), _h(std::move(h)) {
  // The object name tells the header from member rows.
  setObjectName(member ? QStringLiteral("UserItemWidget") : QStringLiteral("UserItemHeader"));
  if (!member) {
    // The header has only the label texts and a filled background: no widgets, no tap handler, and
    // `_member` stays empty.
    _texts = headers();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::primaryContainer());
    setPalette(pal);
    return;
  }
  // The row keeps its own copy of the member, so its texts and ids do not depend on where the
  // caller keeps the list.
  _member = *member;
  const quser::UserItem& m = *_member;
  _certColor = certColor(m.stat());
  // The avatar, review and action cells stay empty because widgets stand there, and paintEvent
  // skips empty texts. A last login of 0 is left blank.
  _texts = QStringList{QString(),
                       QString::fromStdString(m.nick()),
                       labelOr(genderTable(), m.gender(), QStringLiteral("-")),
                       QString::fromStdString(m.acct()),
                       certLabel(m.stat()),
                       QString(),
                       inviterLabel(m.inviter()),
                       TimeUtil::getTime(m.createat()),
                       m.last() == 0 ? QString() : TimeUtil::getTime(m.last()),  // never logged in
                       stateLabel(m.stat()),
                       QString()};
  setCursor(Qt::PointingHandCursor);

  _avatar = new AvatarWidget(LogoInfo(QorOss::user, m.id()), {.size = kAvatar, .radius = 4}, this);
  _avatar->setObjectName(QStringLiteral("UserAvatar"));

  const qint64 id = m.id();
  if (auto value = certValue(m.stat())) {
    // The button's lambda holds copies of the handler, id and value, and never reaches back into
    // this row.
    auto fn = _h.onCert;
    const qint64 v = *value;
    _cert = ButtonWidget::flat(QStringLiteral("verified"), QStringLiteral("审核通过"),
                               [fn, id, v] {
                                 if (fn) fn(id, v);
                               },
                               {.color = _certColor});
    _cert->setObjectName(QStringLiteral("UserCert"));
    _cert->setParent(this);
  }
  // Stat -1 gets "激活", which calls onEnable. Every other Stat gets "禁用", which calls onBan, so
  // `_state` always exists, while `_cert` exists only for Stat 1 and 3.
  if (m.stat() == -1) {
    auto fn = _h.onEnable;
    _state = ButtonWidget::flat(QStringLiteral("face"), QStringLiteral("激活"),
                                [fn, id] {
                                  if (fn) fn(id);
                                },
                                {.color = kGreen});
    _state->setObjectName(QStringLiteral("UserEnable"));
  } else {
    auto fn = _h.onBan;
    _state = ButtonWidget::flat(QStringLiteral("face_retouching_off"), QStringLiteral("禁用"),
                                [fn, id] {
                                  if (fn) fn(id);
                                },
                                {.color = kRed});
    _state->setObjectName(QStringLiteral("UserBan"));
  }
  _state->setParent(this);
  // Each button is sized to its content before _place centres it, since centring needs its height.
  for (ButtonWidget* b : {_cert, _state}) {
    if (!b) continue;
    b->adjustSize();
    b->show();
  }
  _place();
  // The tap lambda captures only the handler and id, not `this`, because the handler may delete
  // this row.
  if (auto fn = _h.onTap) ex::tapOn(this, [fn, id] { fn(id); });  // may rebuild (delete) this row
}

// The left edge of a column: kSide plus each earlier column's width and gap; a column past the end
// gives the row's full extent.
int UserItemWidget::_cellX(int column) const {
  int x = kSide;
  for (int i = 0; i < column && i < _widths.size(); ++i) x += _widths[i] + kGap;
  return x;
}

// A column outside the range gives an empty rect.
QRect UserItemWidget::cellRect(int column) const {
  if (column < 0 || column >= _widths.size()) return {};
  return QRect(_cellX(column), 0, _widths[column], height());
}

// The avatar goes kSide below the top of its column, and the buttons go at the left of the review
// and action columns. They are centred on the sizeHint height, not on the row's actual height.
void UserItemWidget::_place() {
  if (_avatar) _avatar->move(_cellX(cAvatar), kSide);
  const int h = sizeHint().height();
  for (auto [b, col] : {std::pair{_cert, int(cReview)}, std::pair{_state, int(cOps)}})
    if (b) b->move(_cellX(col), (h - b->height()) / 2);
}

// Widgets are moved and the row repainted only when the widths actually change.
void UserItemWidget::resizeEvent(QResizeEvent*) {
  const QList<int> w = widthsAt(width());
  if (w == _widths) return;
  _widths = w;
  _place();
  update();
}

// Sum of the floors plus the fixed part: 957 + 120 = 1077 wide, at the same height as sizeHint.
QSize UserItemWidget::minimumSizeHint() const {
  int w = 2 * kSide + int(floors().size()) * kGap;
  for (int f : floors()) w += f;
  return QSize(w, sizeHint().height());
}

QStringList UserItemWidget::cellTexts() const { return _texts; }

// The widths plus the fixed part: 1362 + 120 = 1482 wide. A member row is 52 + 2*5 = 62 high, and
// the header is one line of the cell type plus 5 above and below.
QSize UserItemWidget::sizeHint() const {
  int w = 2 * kSide + int(widths().size()) * kGap;
  for (int c : widths()) w += c;
  if (!_member) {
    const int line = QFontMetrics(cellStyle().font).height();
    return QSize(w, line + 2 * kHeaderPad);
  }
  return QSize(w, kAvatar + 2 * kSide);
}

// Each text is clipped to its cell, so a long nickname is cut at the cell's edge rather than
// running into the next one. A member's "认证" cell is drawn in its certification colour.
void UserItemWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TextStyle style = cellStyle();
  p.setFont(style.font);
  const QColor normal = AppColors::onSurface();
  for (int i = 0; i < _texts.size() && i < _widths.size(); ++i) {
    if (_texts[i].isEmpty()) continue;
    const QRect cell = cellRect(i);
    p.save();
    p.setClipRect(cell);
    p.setPen(_member && i == cCert ? _certColor : normal);
    p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _texts[i]);
    p.restore();
  }
}


}  // namespace qor
