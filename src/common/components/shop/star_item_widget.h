// One review of a product, as a row: the reviewer's picture and name, the
// review kind, the score, the text, the attached pictures, the time and a
// delete button. The row of the review the screen selected is highlighted.
#pragma once

#include "qorshop.pb.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

namespace qor {

class AvatarWidget;
class ButtonWidget;
class ImageWidget;
class TextWidget;

namespace detail {

// Pictures one under another, each `picture` in size, tapped by index. A
// review may name thousands: only those near what is on screen exist as
// widgets, made when their place is first painted and dropped once they are
// far out of view, so the column costs what a screen of it shows.
class PictureColumn : public QWidget {
 public:
  // As many as fit the height a layout can give (about 4,300 of 120): those
  // after are not shown.
  static int maxShown(QSize picture);

  PictureColumn(QStringList urls, QSize picture, std::function<void(int)> onTap,
                QWidget* parent = nullptr);
  // The pictures made now, top to bottom.
  QList<ImageWidget*> made() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::pair<int, int> _indices(const QRect& r) const;
  void _sync();

  QStringList _urls;
  QSize _picture;
  int _count = 0;
  std::function<void(int)> _onTap;
  QMap<int, ImageWidget*> _made;
  bool _pending = false;
};

}  // namespace detail

class StarItemWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPrivateTp = 4;  // private feedback

  StarItemWidget(const qshop::StarInfo& star, qint64 selectedId,
                 std::function<void(qint64 id)> onDelete, QWidget* parent = nullptr);

  // "私下反馈" for TP 4, else "公开评论".
  static QString kindLabel(qint64 tp);
  // The review pictures named in Banner (a JSON array of {"file": name}), as
  // URLs under "/qorstar/"; none when Banner is empty or unreadable.
  static QStringList pictureUrls(const std::string& banner);

  bool isSelected() const { return _selected; }
  QColor background() const { return _background; }
  AvatarWidget* avatar() const { return _avatar; }
  TextWidget* author() const { return _author; }
  TextWidget* kind() const { return _kind; }
  TextWidget* score() const { return _score; }
  TextWidget* body() const { return _body; }
  TextWidget* time() const { return _time; }
  // The review's picture addresses, and the pictures made for those in view.
  QStringList urls() const { return _urls; }
  QList<ImageWidget*> pictures() const;
  ButtonWidget* deleteButton() const { return _delete; }
  // What a tap on picture i does (the gallery on that picture); tests.
  void tapPicture(int i);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  qint64 _id = 0;
  bool _selected = false;
  QColor _background;
  QStringList _urls;
  AvatarWidget* _avatar = nullptr;
  TextWidget* _author = nullptr;
  TextWidget* _kind = nullptr;
  TextWidget* _score = nullptr;
  TextWidget* _body = nullptr;
  TextWidget* _time = nullptr;
  detail::PictureColumn* _column = nullptr;
  ButtonWidget* _delete = nullptr;
};

}  // namespace qor
