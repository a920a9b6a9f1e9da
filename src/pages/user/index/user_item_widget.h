// One row of the member table, or its header row when made without a member.
// The texts are painted by the row itself; only the picture and the action
// buttons are widgets of their own, so that long lists stay cheap.
//
//   new UserItemWidget(&member, {.onTap = ..., .onCert = ..., .onBan = ..., .onEnable = ...});
//   new UserItemWidget(nullptr);   // the header
#pragma once

#include "qoruser.pb.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace qor {

class AvatarWidget;
class ButtonWidget;

struct UserItemHandlers {
  std::function<void(qint64 id)> onTap{};
  std::function<void(qint64 id, qint64 value)> onCert{};
  std::function<void(qint64 id)> onBan{};
  std::function<void(qint64 id)> onEnable{};
};

class UserItemWidget : public QWidget {
  Q_OBJECT
 public:
  // The columns, in order, with their widths (each cell is followed by 10).
  static const QStringList& headers();
  static const QList<int>& widths();
  // The narrowest each column gets when the row is narrower than the widths
  // above add up to: its texts and buttons still show whole.
  static const QList<int>& floors();
  // The widths of the columns in a row `rowWidth` wide: widths() while they
  // fit, else each column shrunk toward its floor in proportion to what it
  // can give.
  static QList<int> widthsAt(int rowWidth);

  // The "认证" labelling of Stat and its colour; a value outside the table
  // shows as its number in grey.
  static QString certLabel(qint64 stat);
  static QColor certColor(qint64 stat);
  // The "状态" labelling of Stat: -1 "被封", 0 "新建", 1 "正常"; the states
  // above 1 are those of an active member and also read "正常".
  static QString stateLabel(qint64 stat);
  // "自注册" without an inviter, "代维" otherwise.
  static QString inviterLabel(qint64 inviter);
  // The certification step of Stat (1 -> 2, 3 -> 4); none for the others.
  static std::optional<qint64> certValue(qint64 stat);

  // `member` none: the header row.
  explicit UserItemWidget(const quser::UserItem* member, UserItemHandlers h = {},
                          QWidget* parent = nullptr);

  bool isHeader() const { return !_member; }
  qint64 memberId() const { return _member ? _member->id() : 0; }
  // The texts of the cells as shown (the header's labels; for a member the
  // painted cells, "" where a widget stands).
  QStringList cellTexts() const;
  // "审核通过" (none unless Stat is 1 or 3) and "激活"/"禁用".
  ButtonWidget* certButton() const { return _cert; }
  ButtonWidget* stateButton() const { return _state; }

  // Where column `column` stands in the row as laid out now.
  QRect cellRect(int column) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int _cellX(int column) const;
  void _place();

  QList<int> _widths = widths();
  AvatarWidget* _avatar = nullptr;
  std::optional<quser::UserItem> _member;
  UserItemHandlers _h;
  QStringList _texts;
  QColor _certColor;
  ButtonWidget* _cert = nullptr;
  ButtonWidget* _state = nullptr;
};

}  // namespace qor
