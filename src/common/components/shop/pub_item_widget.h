// One placement of a product in the hall (a category tag, a ranking or a
// promotion): the product's cover and, for a promotion, its picture with the
// caption "广告图"; the alias, the kind and the state; buttons to switch it
// online or offline, to move it and to delete it.
#pragma once

#include "common/frame/signature.h"
#include "qorcata.pb.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

class AvatarWidget;
class ButtonWidget;
class ListTileWidget;
class TextWidget;

// Designated initialisers must follow this order of fields.
struct PubItemWidgetOptions {
  double ratio = 1;  // width / height of the promotion picture
  bool highlighted = false;
  bool showMove = false;
  std::function<void()> onToggle{};
  std::function<void()> onDelete{};
  std::function<void()> onUp{};
  std::function<void()> onDown{};
};

class PubItemWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kPromotionTp = 2;
  static inline const QString kCaption = QStringLiteral("广告图");

  PubItemWidget(const qcata::AdItem& item, const PubItemWidgetOptions& o = {},
                QWidget* parent = nullptr);

  // Placement kinds: 0 "分类", 1 "排行", 2 "广告"; "" for another.
  static QString kindLabel(qint64 tp);
  // Placement states: -1 "被禁", 0 "下线", 1 "上线"; the number for another.
  static QString stateLabel(qint64 stat);
  // -1 orange, 0 green, 1 blue; the secondary colour for another.
  static QColor stateColor(qint64 stat);
  // "类型: " + kind + " " and, for kinds below 2, "[" + Cata + "]".
  static QString kindLine(const qcata::AdItem& item);

  ListTileWidget* tile() const { return _tile; }
  AvatarWidget* cover() const { return _cover; }
  AvatarWidget* promotion() const { return _promotion; }  // kind 2 only
  QWidget* caption() const { return _caption; }           // kind 2 only
  TextWidget* stateText() const { return _state; }
  ButtonWidget* toggleButton() const { return _toggle; }
  ButtonWidget* upButton() const { return _up; }      // with showMove only
  ButtonWidget* downButton() const { return _down; }  // with showMove only
  ButtonWidget* deleteButton() const { return _delete; }
  bool isHighlighted() const { return _highlighted; }
  // Whether this row shows what `item` shows with these options (the
  // callbacks aside): a list keeps such a row instead of building it anew.
  bool shows(const qcata::AdItem& item, const PubItemWidgetOptions& o) const;
  // The switch, move and delete buttons on or off (while a change is sent).
  void setActionsEnabled(bool on);
  // The border colour, which is also the background when highlighted.
  static QColor frameColor();

 private:
  static Signature _signature(const qcata::AdItem& item, const PubItemWidgetOptions& o);

  bool _highlighted = false;
  bool _showMove = false;
  double _ratio = 1;
  qcata::AdItem _item;
  Signature _shown;  // what the row was built from
  ListTileWidget* _tile = nullptr;
  AvatarWidget* _cover = nullptr;
  AvatarWidget* _promotion = nullptr;
  QWidget* _caption = nullptr;
  TextWidget* _state = nullptr;
  ButtonWidget* _toggle = nullptr;
  ButtonWidget* _up = nullptr;
  ButtonWidget* _down = nullptr;
  ButtonWidget* _delete = nullptr;
};

}  // namespace qor
