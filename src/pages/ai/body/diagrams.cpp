/*
 * Builds the body diagrams from fixed mark tables and draws them as a picture with clickable marks
 * on top. Each diagram subclass holds its own view state: sex for the body, front or back for the
 * head, roll for the trunk. Its _apply first calls setPicture and then setMarks. That order
 * matters, because setMarks places marks by the width that setPicture fixed. A mark reports its
 * own code through the shared AiTap. The back arrow reports 0. Because a tap can rebuild the
 * diagram that holds the mark, old marks are deleted only later.
 */
#include "pages/ai/body/diagrams.h"

#include "common/components/user/gender_icon.h"
#include "common/consts/hd.h"
#include "common/consts/tables.h"
#include "common/consts/user.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/style/text.h"
#include "common/widgets/icons.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/widgets.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace qor {
namespace aibody {
namespace {

// Used for rows whose dot, line and chip sit on one level, which leaves lineH unset.
constexpr auto kNone = std::nullopt;

// A pair of codes of the head or the trunk sides: which side shows which.
struct PairRow {
  int first;   // left profile / view 1
  int second;  // right profile / view 3
  // top, lineW and lineH are the same on both views of a row; only the code and the side differ.
  double top;
  double lineW;
  std::optional<double> lineH;
  bool leftOnSecond;  // isLeft is true on the second view (else on the first)
  // Both views use the same isUp, so a turned mark still has its chip at the same end.
  bool isUp;
};

}  // namespace

double trunkInset(int roll) { return roll == 1 || roll == 3 ? 30 : 10; }

// Fields run code, top, lineW, lineH, isLeft, isUp. Codes 200 and 300 are diagram codes: the
// controller's onTapCode turns them into layer 1 or 2 instead of a part.
QList<AiMarkSpec> bodyMarks() {
  return {
      {200, 30, 95, kNone, false, false}, {101, 110, 50, kNone, false, false},
      {102, 110, 50, kNone, true, false}, {300, 160, 97, 100, true, false},
      {105, 220, 95, 40, false, false},   {103, 300, 70, 60, false, false},
      {104, 300, 70, 60, true, false},
  };
}

// Each row makes one mark per view: front uses first, back uses second. For example, row {201,
// 202, …, true, true} gives 201 with isLeft false on the front and 202 with isLeft true on the
// back. So a row changes side when the head turns. Row 223 keeps the same code on both views.
QList<AiMarkSpec> headMarks(bool back) {
  // leftOnSecond: "R" rows have isLeft true on the right profile.
  static const QList<PairRow> rows{
      {201, 202, 70, 50, 15, true, true},    {203, 204, 110, 40, 70, true, true},
      {205, 206, 150, 10, 20, true, true},   {207, 208, 190, 80, kNone, true, true},
      {209, 210, 250, 70, 35, true, true},   {211, 212, 290, 10, kNone, true, false},
      {213, 214, 290, 10, 40, true, false},  {215, 216, 290, 23, 80, true, false},
      {217, 218, 230, 60, 60, false, false}, {219, 220, 280, 20, 90, false, false},
      {221, 222, 270, 40, 60, false, false}, {223, 223, 240, 20, 10, false, false},
      {224, 224, 190, 10, 10, false, true},  {225, 226, 150, 30, 20, false, true},
      {227, 228, 110, 10, 20, false, true},  {229, 230, 70, 60, 60, false, true},
  };
  QList<AiMarkSpec> out;
  for (const auto& r : rows)
    out << AiMarkSpec{back ? r.second : r.first, r.top, r.lineW, r.lineH,
                      r.leftOnSecond ? back : !back, r.isUp};
  return out;
}

// Rolls 0 and 2 have their own tables, and the two sides share the rows below. Any roll outside
// 0..3 gives no marks, but setRoll normalises the roll before it gets here.
QList<AiMarkSpec> trunkMarks(int roll) {
  switch (roll) {
    case 0:
      return {
          {301, 20, 40, 70, false, true},     {302, 60, 40, 30, true, true},
          {303, 60, 0, 50, false, true},      {304, 100, 0, 30, true, true},
          {305, 100, 30, 40, false, true},    {306, 140, 30, 15, true, true},
          {307, 140, 70, 30, false, true},    {308, 180, 80, 40, false, true},
          {309, 220, 40, kNone, false, true}, {310, 220, 40, kNone, true, false},
          {311, 270, 40, kNone, false, true}, {312, 270, 40, 40, true, false},
          {313, 300, 40, 10, false, false},   {314, 300, 40, 50, true, false},
          {315, 310, 80, 40, false, false},   {316, 350, 60, 40, false, false},
          {317, 350, 60, 40, true, false},    {318, 265, 98, kNone, true, false},
          {319, 180, 80, 15, true, true},
      };
    case 2:
      return {
          {320, 80, 108, kNone, true, true},   {321, 290, 108, 30, false, false},
          {322, 250, 108, 30, false, false},   {331, 100, 30, 20, true, false},
          {332, 100, 30, 20, false, false},    {333, 160, 40, kNone, true, false},
          {334, 160, 40, kNone, false, false}, {335, 200, 10, kNone, true, false},
          {336, 200, 10, kNone, false, false}, {337, 240, 40, kNone, true, false},
          {338, 240, 40, kNone, false, false},
      };
    case 1:
    case 3: {
      // leftOnSecond: "V3" rows have isLeft true on view 3.
      static const QList<PairRow> rows{
          {351, 352, 260, 50, kNone, true, false},
          {353, 354, 340, 50, kNone, true, false},
          {355, 356, 230, 90, kNone, false, false},
          {357, 358, 270, 70, 30, false, false},
      };
      // Example: on roll 1, row {351, 352, …, true} gives code 351 with isLeft false; on roll 3 it
      // gives 352 with isLeft true. Side marks always have isUp false.
      const bool second = roll == 3;
      QList<AiMarkSpec> out;
      for (const auto& r : rows)
        out << AiMarkSpec{second ? r.second : r.first, r.top, r.lineW, r.lineH,
                          r.leftOnSecond ? second : !second, false};
      return out;
    }
    default:
      return {};
  }
}

// C++ % can return a negative value, so 4 is added before the second modulo. rollLeft(0): -1 % 4
// is -1, plus 4 is 3, so the result is 3. rollBack(3) is 1, and rollRight(3) is 0.
int rollLeft(int roll) { return ((roll - 1) % 4 + 4) % 4; }
int rollBack(int roll) { return ((roll + 2) % 4 + 4) % 4; }
int rollRight(int roll) { return ((roll + 1) % 4 + 4) % 4; }

// Only sex 2 picks the woman picture; every other value, including an unset one, shows the man.
QString bodyPicture(int sex) {
  return sex == 2 ? QStringLiteral("assets/images/body/woman.png")
                  : QStringLiteral("assets/images/body/man.png");
}

QString headPicture(bool back) {
  return back ? QStringLiteral("assets/images/body/header_back.png")
              : QStringLiteral("assets/images/body/header.png");
}

// Roll 0 and any unexpected roll show the front view.
QString trunkPicture(int roll) {
  switch (roll) {
    case 1: return QStringLiteral("assets/images/body/trunk_left.png");
    case 2: return QStringLiteral("assets/images/body/trunk_back.png");
    case 3: return QStringLiteral("assets/images/body/trunk_right.png");
    default: return QStringLiteral("assets/images/body/trunk.png");
  }
}

}  // namespace aibody

// ---- AiLine ----

QLineF AiLine::lineIn(const QRectF& box) const {
  // The end that touches the dot matches dotCentre. The dot sits right of the box with isLeft and
  // left of it otherwise, and at the bottom with isUp and the top otherwise. Example: isLeft true
  // and isUp false puts the dot at the top right, so the line runs up from the chip at the bottom
  // left.
  if (_isLeft != _isUp) return QLineF(box.bottomLeft(), box.topRight());
  return QLineF(box.topLeft(), box.bottomRight());
}

void AiLine::paint(QPainter& p, const QRectF& box) const {
  // save and restore keep the caller's pen and brush as they were for the chip painted next.
  p.save();
  p.setPen(QPen(_color, kWidth));
  p.drawLine(lineIn(box));
  p.restore();
}

// ---- AiMarkWidget ----

namespace {

QFont markFont() {
  // _chipWidth measures with this font and paintEvent draws with it, so the chip always fits its
  // label.
  QFont f = TextStyle::of(AiMarkWidget::kFontPx).font;
  f.setPixelSize(AiMarkWidget::kFontPx);
  return f;
}

// If the scheme has no valid outlineVariant, onBackground is used for unselected lines and dots.
QColor outlineVariant() {
  const QColor c = AppColors::scheme().outlineVariant;
  return c.isValid() ? c : AppColors::scheme().onBackground;
}

// The unit of dot and line: the line box with 4 above and below, and 8 more.
constexpr double kLinePad = 4;
constexpr double kUnitPad = 8;

}  // namespace

AiMarkWidget::AiMarkWidget(int code, int curCode, double top, double inset, double lineW,
                           std::optional<double> lineH, bool isLeft, bool isUp, AiTap onTap,
                           QWidget* parent)
    : QWidget(parent),
      _code(code),
      _curCode(curCode),
      _top(top),
      _inset(inset),
      _lineW(std::max(0.0, lineW)),
      _lineH(lineH),
      _isLeft(isLeft),
      _isUp(isUp),
      _onTap(std::move(onTap)),
      _label(hd::body(code).value_or(QStringLiteral("未知部位"))) {
  setObjectName(QStringLiteral("AiMark"));
  setProperty("code", code);
  setAttribute(Qt::WA_TranslucentBackground);
  setToolTip(_label);
  setAccessibleName(_label);
  if (_onTap) setFocusPolicy(Qt::TabFocus);
  // Width is chip, line and dot side by side. Height is at least the chip, or lineH plus 12 above
  // and below. Example: lineH 70 gives 70 + 2 × (4 + 8) = 94, and no lineH gives max(24, 24) = 24.
  const QSizeF s(_chipWidth() + _lineW + kDot,
                 std::max(kChipHeight, _lineH.value_or(0) + 2 * (kLinePad + kUnitPad)));
  // Rounding up keeps a fractional text width from clipping the chip's right edge.
  setFixedSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

double AiMarkWidget::_chipWidth() const {
  // The label's advance plus kChipPad on each side, plus 2.
  return QFontMetricsF(markFont()).horizontalAdvance(_label) + 2 * kChipPad + 2;
}

QSize AiMarkWidget::sizeHint() const { return size(); }

QRectF AiMarkWidget::placeIn(double areaWidth) const {
  // Example: in a 320-wide area with inset 10, a 100-wide mark that is not isLeft starts at 320 −
  // 10 − 100 = 210.
  const double x = _isLeft ? _inset : areaWidth - _inset - width();
  return QRectF(x, _top, width(), height());
}

QRectF AiMarkWidget::lineBox() const {
  const double h = _lineH.value_or(0);
  // With lineH, the box starts 12 below the top. Without it, the box has zero height at the
  // vertical middle, so the line is horizontal.
  const double y = _lineH ? kLinePad + kUnitPad : height() / 2.0;
  // An isLeft line starts where the chip ends; otherwise it starts just after the dot at the left
  // edge.
  const double x = _isLeft ? _chipWidth() : kDot;
  return QRectF(x, y, _lineW, h);
}

QRectF AiMarkWidget::chipRect() const {
  const double w = _chipWidth();
  const double x = _isLeft ? 0 : width() - w;
  double y = (height() - kChipHeight) / 2.0;
  // With lineH, the chip sits at the end opposite the dot: at the top when isUp, else at the
  // bottom. Example: height 94 and isUp false give y = 70.
  if (_lineH) y = _isUp ? 0 : height() - kChipHeight;
  return QRectF(x, y, w, kChipHeight);
}

QPointF AiMarkWidget::dotCentre() const {
  const QRectF box = lineBox();
  // The dot sits just beyond the line box, at the end away from the chip, and takes the end of the
  // line at the same height.
  const double x = _isLeft ? box.right() + kDot / 2 : box.left() - kDot / 2;
  double y = box.center().y();
  if (_lineH) y = _isUp ? box.bottom() : box.top();
  return QPointF(x, y);
}

// curCode is fixed when the mark is built, so a new selection shows only once setMarks rebuilds
// the marks.
QColor AiMarkWidget::chipFill() const {
  return isSelected() ? AppColors::primary() : QColor(Qt::white);
}

QColor AiMarkWidget::lineColor() const {
  return isSelected() ? AppColors::primary() : outlineVariant();
}

void AiMarkWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor line = lineColor();
  p.setPen(Qt::NoPen);
  p.setBrush(line);
  p.drawEllipse(dotCentre(), kDot / 2, kDot / 2);
  AiLine(_isLeft, _isUp, line).paint(p, lineBox());
  // The half-pixel inset puts the 1-wide border on pixel centres inside the widget.
  const QRectF chip = chipRect().adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(line, 1));
  p.setBrush(chipFill());
  p.drawRoundedRect(chip, 5, 5);
  p.setFont(markFont());
  // The chip is white in either theme: its label is as in the light one.
  p.setPen(isSelected() ? AppColors::onPrimary() : lightColorScheme().outline);
  p.drawText(chip, Qt::AlignCenter, _label);
}

void AiMarkWidget::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release over the chip taps. A release over the dot or line, or with another
  // button, goes to QWidget's handler.
  if (e->button() != Qt::LeftButton || !chipRect().contains(e->position())) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  _tap();
}

// The callback is copied into a local first, so it stays valid for the call even if the tap leads
// to this mark being deleted.
void AiMarkWidget::_tap() {
  // The tap may rebuild the diagram that holds this mark.
  if (auto fn = _onTap) fn(_code);
}

void AiMarkWidget::keyPressEvent(QKeyEvent* e) {
  const bool key = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return ||
                   e->key() == Qt::Key_Enter;
  // The keypad Enter key carries KeypadModifier, so only that modifier is ignored. Marks without a
  // callback let the key pass through.
  if (!key || (e->modifiers() & ~Qt::KeypadModifier) || !_onTap) {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
  // An auto-repeated key is accepted but does nothing, so holding the key taps once.
  if (!e->isAutoRepeat()) _tap();
}

void AiMarkWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // The area, not the mark, draws the focus ring, so the parent must repaint when focus arrives or
  // leaves.
  if (parentWidget()) parentWidget()->update();
}

void AiMarkWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (parentWidget()) parentWidget()->update();
}

// ---- AiPictureArea ----

AiPictureArea::AiPictureArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AiPictureArea"));
}

void AiPictureArea::setPicture(const QString& path, QSize fitted, int padTop, int padBottom) {
  _path = path;
  // Found beside the program, whatever the working folder.
  _file = assetPath(path);
  // The picture fitted inside `fitted` with its own proportions; an unreadable
  // one keeps a square of the width, never the whole bound.
  QSize s = QImageReader(_file).size();
  // Example: for the head's bound of 200×10000, an unreadable file gives 200×200, not 200×10000.
  if (!s.isValid()) s = QSize(fitted.width(), std::min(fitted.width(), fitted.height()));
  // Example: a 400×1000 picture fitted into 320×500 becomes 200×500. The area is then 320 wide and
  // pads + 500 high, and the picture starts at x = (320 − 200) / 2 = 60.
  s.scale(fitted, Qt::KeepAspectRatio);
  _size = QSize(aibody::kColumnWidth, padTop + s.height() + padBottom);
  _pictureRect = QRect((aibody::kColumnWidth - s.width()) / 2, padTop, s.width(), s.height());
  setFixedSize(_size);
  update();
}

void AiPictureArea::setMarks(const QList<AiMarkSpec>& specs, double inset, int curCode,
                             AiTap onTap) {
  // The old marks are taken out first, and the code of the one with focus is remembered. focused
  // stays 0 if none had focus.
  const QList<AiMarkWidget*> old = std::exchange(_marks, {});
  int focused = 0;
  for (auto* m : old)
    if (m->hasFocus()) focused = m->code();
  for (const auto& m : specs) {
    auto* w = new AiMarkWidget(m.code, curCode, m.top, inset, m.lineW, m.lineH, m.isLeft, m.isUp,
                               onTap, this);
    // Placement uses the width that setPicture fixed, which is why every _apply sets the picture
    // first.
    w->setGeometry(w->placeIn(_size.width()).toRect());
    w->show();
    _marks << w;
  }
  // The focused mark hands its focus to its replacement, or to the first mark
  // when the view turned and its code is not shown.
  if (focused) {
    // The last mark with the focused code wins. If no mark has that code, the first mark takes
    // focus.
    AiMarkWidget* to = _marks.isEmpty() ? nullptr : _marks.first();
    for (auto* m : std::as_const(_marks))
      if (m->code() == focused) to = m;
    if (to) to->setFocus(Qt::OtherFocusReason);
  }
  // A tap on a mark may land here: the old marks go once their events are done.
  for (auto* m : old) {
    // Hiding them at once stops the old marks from painting or taking clicks before they are
    // deleted.
    m->hide();
    m->deleteLater();
  }
  update();
}

QRectF AiPictureArea::focusRingRect() const {
  for (auto* m : _marks) {
    if (!m->hasFocus() || !m->isVisible()) continue;
    // The ring is the chip grown by the ring width plus 1 on every side, moved into area
    // coordinates by the mark's position.
    const qreal out = ex::kFocusRingWidth + 1;
    return m->chipRect().translated(m->pos()).adjusted(-out, -out, out, out);
  }
  return {};
}

void AiPictureArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // If the image is null, nothing is drawn under the marks, but the focus ring still is.
  const QImage picture = ImageCache::asset(_file);
  if (!picture.isNull()) p.drawImage(_pictureRect, picture);
  // The ring lies round the chip, outside it, so that it shows on a selected
  // chip (filled with the primary colour) as on a white one.
  const QRectF ring = focusRingRect();
  if (ring.isEmpty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::primary(), ex::kFocusRingWidth));
  p.setBrush(Qt::NoBrush);
  // The pen is centred on the path, so insetting by half its width keeps the stroke inside
  // focusRingRect.
  const qreal inset = ex::kFocusRingWidth / 2.0;
  p.drawRoundedRect(ring.adjusted(inset, inset, -inset, -inset), 7, 7);
}

// ---- AiDiagram ----

AiDiagram::AiDiagram(int curCode, AiTap onTap, QWidget* parent)
    : QWidget(parent), _curCode(curCode), _onTap(std::move(onTap)) {
  // The area is created without a parent; each subclass adds it to its layout, which reparents it
  // to the diagram.
  _area = new AiPictureArea;
}

void AiDiagram::setCurCode(int code) {
  // Choosing the same code again does not rebuild the marks.
  if (code == _curCode) return;
  _curCode = code;
  _apply();
}

QList<int> AiDiagram::codes() const {
  QList<int> out;
  for (auto* m : _area->marks()) out << m->code();
  return out;
}

// Returns nullptr when the code has no mark in the current view, such as a head code while the
// back is shown.
AiMarkWidget* AiDiagram::mark(int code) const {
  for (auto* m : _area->marks())
    if (m->code() == code) return m;
  return nullptr;
}

namespace {

// The blue back arrow of the head and trunk diagrams: back to the whole body.
QWidget* backButton(const AiTap& onTap) {
  AiTap tap = onTap;
  auto* b = new ButtonWidget(ButtonWidgetType::icon,
                             {.onPressed =
                                  [tap] {
                                    // 0 is the whole-body code; the controller's onTapCode maps it
                                    // to layer 0.
                                    if (tap) tap(0);
                                  },
                              .icon = IconWidget::glyph(QStringLiteral("arrow_back"), 18,
                                                        QColor(swatch::blue)),
                              .width = 30,
                              .height = 30});
  return named(b, QStringLiteral("AiDiagramBack"));
}

QWidget* turnButton(const QString& path, int size, std::function<void()> fn, const QString& name) {
  auto* b = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = std::move(fn),
       .icon = new IconWidget(IconWidgetType::image, {.path = path, .size = size}),
       .width = 50,
       .height = 50});
  return named(b, name);
}

QVBoxLayout* column(QWidget* w) {
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  return lay;
}

}  // namespace

// ---- AiBodyWidget ----

AiBodyWidget::AiBodyWidget(int curCode, AiTap onTap, QWidget* parent)
    : AiDiagram(curCode, std::move(onTap), parent) {
  setObjectName(QStringLiteral("AiBodyWidget"));
  auto* lay = column(this);
  lay->addSpacing(10);
  _switchHost = new QWidget;
  auto* row = new QHBoxLayout(_switchHost);
  row->setContentsMargins(0, 0, 10, 0);
  row->addStretch(1);
  lay->addWidget(_switchHost);
  lay->addSpacing(5);
  lay->addWidget(_area);
  lay->addStretch(1);
  _apply();
}

void AiBodyWidget::toggleSex() {
  _sex = _sex == 1 ? 2 : 1;
  _apply();
}

void AiBodyWidget::_apply() {
  auto* row = static_cast<QHBoxLayout*>(_switchHost->layout());
  // The switch itself was tapped: it goes once its event is done.
  ex::clearLayout(row, 1);
  const QColor color = _sex == 2 ? QColor(swatch::pink) : QColor(swatch::blue);
  QPointer<AiBodyWidget> self(this);
  auto* sw = ButtonWidget::textIcon(labelOr(genderTable(), _sex, QString()), genderIconWidget(_sex),
                                    [self] {
                                      if (self) self->toggleSex();
                                    },
                                    color);
  row->addWidget(named(sw, QStringLiteral("AiSexSwitch")));
  // The body picture is fitted into 320×500 with no padding, and its marks use kBodyInset.
  _area->setPicture(aibody::bodyPicture(_sex), QSize(aibody::kColumnWidth, 500), 0, 0);
  _area->setMarks(aibody::bodyMarks(), aibody::kBodyInset, _curCode, _onTap);
}

// ---- AiHeaderWidget ----

AiHeaderWidget::AiHeaderWidget(int curCode, AiTap onTap, QWidget* parent)
    : AiDiagram(curCode, std::move(onTap), parent) {
  setObjectName(QStringLiteral("AiHeaderWidget"));
  auto* lay = column(this);
  lay->addSpacing(10);
  lay->addWidget(ex::padding(backButton(_onTap), {.left = 10}), 0, Qt::AlignLeft);
  lay->addSpacing(10);
  lay->addWidget(_area);
  lay->addSpacing(5);
  QPointer<AiHeaderWidget> self(this);
  lay->addWidget(turnButton(QStringLiteral("assets/images/body/roll.png"), 32,
                            [self] {
                              if (self) self->turn();
                            },
                            QStringLiteral("AiTurn")),
                 0, Qt::AlignHCenter);
  lay->addStretch(1);
  _apply();
}

void AiHeaderWidget::turn() {
  _back = !_back;
  _apply();
}

void AiHeaderWidget::_apply() {
  // The fitting height is effectively unbounded, so width 200 decides the size. The 80 pixels
  // above and below hold the marks whose tops run past the picture.
  _area->setPicture(aibody::headPicture(_back), QSize(200, 10000), 80, 80);
  _area->setMarks(aibody::headMarks(_back), aibody::kHeadInset, _curCode, _onTap);
}

// ---- AiTrunkWidget ----

AiTrunkWidget::AiTrunkWidget(int curCode, AiTap onTap, QWidget* parent)
    : AiDiagram(curCode, std::move(onTap), parent) {
  setObjectName(QStringLiteral("AiTrunkWidget"));
  auto* lay = column(this);
  lay->addSpacing(10);
  lay->addWidget(ex::padding(backButton(_onTap), {.left = 10}), 0, Qt::AlignLeft);
  lay->addSpacing(30);
  lay->addWidget(_area);
  lay->addSpacing(5);
  QPointer<AiTrunkWidget> self(this);
  // Makes a button callback from a roll function: it applies the function to the current roll and
  // passes the result to setRoll.
  auto turn = [self](int (*next)(int)) {
    return [self, next] {
      if (self) self->setRoll(next(self->roll()));
    };
  };
  auto* buttons = ex::toRow(
      {turnButton(QStringLiteral("assets/images/body/roll_left.png"), 28, turn(&aibody::rollLeft),
                  QStringLiteral("AiRollLeft")),
       turnButton(QStringLiteral("assets/images/body/roll.png"), 32, turn(&aibody::rollBack),
                  QStringLiteral("AiRollBack")),
       turnButton(QStringLiteral("assets/images/body/roll_right.png"), 28,
                  turn(&aibody::rollRight), QStringLiteral("AiRollRight"))},
      {.mainAxisAlignment = MainAxis::spaceEvenly});
  lay->addWidget(buttons);
  lay->addStretch(1);
  _apply();
}

void AiTrunkWidget::setRoll(int roll) {
  // Maps any int into 0..3: -1 becomes 3 and 5 becomes 1.
  _roll = ((roll % 4) + 4) % 4;
  _apply();
}

void AiTrunkWidget::_apply() {
  // The trunk is fitted into 320×300 with 80 above and 40 below. The inset depends on the roll.
  _area->setPicture(aibody::trunkPicture(_roll), QSize(aibody::kColumnWidth, 300), 80, 40);
  _area->setMarks(aibody::trunkMarks(_roll), aibody::trunkInset(_roll), _curCode, _onTap);
}

}  // namespace qor
