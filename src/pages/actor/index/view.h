// The staff list ("/index" of navigator 6): one row per staff record with
// its picture, nick, account, the chips of its granted modules and a delete
// button.
#pragma once

#include "common/consts/mods.h"
#include "qorshop.pb.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace qor {

class ActorIndexController;
class PagedList;

// The chips of the modules whose flag is set: a check-box glyph and the
// module's label each, painted in one row and clipped at its end.
class AclChipsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit AclChipsWidget(const QString& acl, QWidget* parent = nullptr);
  const QList<QorMods>& mods() const { return _mods; }
  QStringList labels() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<QorMods> _mods;
};

// One staff row.
class ActorItemWidget : public QWidget {
  Q_OBJECT
 public:
  ActorItemWidget(const qshop::ActorItem& item, std::function<void()> onTap,
                  std::function<void()> onDelete, QWidget* parent = nullptr);
  const qshop::ActorItem& item() const { return _item; }
  AclChipsWidget* chips() const { return _chips; }
  QWidget* deleteButton() const { return _delete; }

 private:
  qshop::ActorItem _item;
  AclChipsWidget* _chips = nullptr;
  QWidget* _delete = nullptr;
  std::function<void()> _onTap;
};

class ActorIndexPage : public QWidget {
  Q_OBJECT
 public:
  explicit ActorIndexPage(QWidget* parent = nullptr);

  PagedList* list() const { return _list; }

 private:
  void _sync();
  ActorIndexController* _c = nullptr;
  PagedList* _list = nullptr;
};

}  // namespace qor
