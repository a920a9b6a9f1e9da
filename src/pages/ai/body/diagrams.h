// The body diagrams of the question bank: the whole body (man or woman),
// the head in left and right profile and the trunk in four views, each a
// picture with clickable labels (marks) on leader lines.
//
// A mark reads dot, line, chip (its right end `inset` from the right edge of
// the picture area) or, with isLeft, chip, line, dot (its left end `inset`
// from the left edge); its top is `top` below the area's top.
#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace qor {

using AiTap = std::function<void(int code)>;

struct AiMarkSpec {
  int code = 0;
  double top = 0;
  double lineW = 0;
  std::optional<double> lineH;  // none: dot, line and chip on one level
  bool isLeft = false;
  bool isUp = false;
};

namespace aibody {

inline constexpr int kColumnWidth = 320;
inline constexpr double kBodyInset = 10;
inline constexpr double kHeadInset = 10;
double trunkInset(int roll);  // 30 on the sides, 10 front and back

// The marks of each diagram and view.
QList<AiMarkSpec> bodyMarks();
QList<AiMarkSpec> headMarks(bool back);
QList<AiMarkSpec> trunkMarks(int roll);

// The trunk's turn buttons: left, half turn, right.
int rollLeft(int roll);
int rollBack(int roll);
int rollRight(int roll);

QString bodyPicture(int sex);
QString headPicture(bool back);
QString trunkPicture(int roll);

}  // namespace aibody

// A mark's leader line: it joins two opposite corners of its box, always
// from the dot to the chip.
class AiLine {
 public:
  static constexpr double kWidth = 1.2;
  AiLine(bool isLeft, bool isUp, QColor color) : _isLeft(isLeft), _isUp(isUp), _color(color) {}
  // Bottom-left to top-right when isLeft differs from isUp, else top-left
  // to bottom-right.
  QLineF lineIn(const QRectF& box) const;
  void paint(QPainter& p, const QRectF& box) const;

 private:
  bool _isLeft;
  bool _isUp;
  QColor _color;
};

// One clickable label of a diagram, painted in one widget. It is a tab stop:
// Space or Enter chooses it as a tap on the chip does, and its area draws the
// focus ring round the chip.
class AiMarkWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kDot = 5;
  static constexpr double kChipHeight = 24;
  static constexpr double kChipPad = 10;
  static constexpr int kFontPx = 15;

  AiMarkWidget(int code, int curCode, double top, double inset, double lineW,
               std::optional<double> lineH, bool isLeft, bool isUp, AiTap onTap,
               QWidget* parent = nullptr);

  int code() const { return _code; }
  bool isSelected() const { return _code == _curCode; }
  QString label() const { return _label; }
  // Where the mark sits in an area `areaWidth` wide.
  QRectF placeIn(double areaWidth) const;
  QRectF chipRect() const;
  QPointF dotCentre() const;
  QRectF lineBox() const;
  QColor chipFill() const;
  QColor lineColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  double _chipWidth() const;
  void _tap();

  int _code;
  int _curCode;
  double _top;
  double _inset;
  double _lineW;
  std::optional<double> _lineH;
  bool _isLeft;
  bool _isUp;
  AiTap _onTap;
  QString _label;
};

// A picture with its marks over it; the marks are placed relative to the
// area's top and sides.
class AiPictureArea : public QWidget {
  Q_OBJECT
 public:
  // `pictureSize`: the picture's box inside the area; `pad`: above and below.
  AiPictureArea(QWidget* parent = nullptr);
  void setPicture(const QString& path, QSize fitted, int padTop, int padBottom);
  void setMarks(const QList<AiMarkSpec>& specs, double inset, int curCode, AiTap onTap);
  // The picture's asset name ("assets/images/body/man.png") and the file read.
  QString picture() const { return _path; }
  QString pictureFile() const { return _file; }
  QList<AiMarkWidget*> marks() const { return _marks; }
  // The focus ring round the chip of the focused mark, in the area's
  // coordinates; empty while no mark has focus.
  QRectF focusRingRect() const;

  QSize sizeHint() const override { return _size; }
  QSize minimumSizeHint() const override { return _size; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString _path;
  QString _file;
  QRect _pictureRect;
  QSize _size{aibody::kColumnWidth, 100};
  QList<AiMarkWidget*> _marks;
};

// What the three diagrams share: the selected code and the marks.
class AiDiagram : public QWidget {
  Q_OBJECT
 public:
  AiDiagram(int curCode, AiTap onTap, QWidget* parent = nullptr);
  int curCode() const { return _curCode; }
  void setCurCode(int code);
  AiPictureArea* area() const { return _area; }
  // The codes of the marks shown, in table order.
  QList<int> codes() const;
  AiMarkWidget* mark(int code) const;

 protected:
  virtual void _apply() = 0;

  int _curCode;
  AiTap _onTap;
  AiPictureArea* _area = nullptr;
};

class AiBodyWidget : public AiDiagram {
  Q_OBJECT
 public:
  AiBodyWidget(int curCode, AiTap onTap, QWidget* parent = nullptr);
  int sex() const { return _sex; }
  void toggleSex();

 protected:
  void _apply() override;

 private:
  int _sex = 1;
  QWidget* _switchHost = nullptr;
};

class AiHeaderWidget : public AiDiagram {
  Q_OBJECT
 public:
  AiHeaderWidget(int curCode, AiTap onTap, QWidget* parent = nullptr);
  bool back() const { return _back; }
  void turn();

 protected:
  void _apply() override;

 private:
  bool _back = false;
};

class AiTrunkWidget : public AiDiagram {
  Q_OBJECT
 public:
  AiTrunkWidget(int curCode, AiTap onTap, QWidget* parent = nullptr);
  int roll() const { return _roll; }
  void setRoll(int roll);

 protected:
  void _apply() override;

 private:
  int _roll = 0;
};

}  // namespace qor
