// One of a person's health-record cards: its kind and share state as icons,
// the title, the author and the time of day it was made. A tap anywhere on
// the entry hands the card's id to onTap.
//
//   new HDCardWidget(card, [this](qint64 id) { _openCard(id); });
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "qoruser.pb.h"

namespace qor {

class HDCardWidget : public QWidget {
  Q_OBJECT
 public:
  HDCardWidget(const quser::CardInfo& card, std::function<void(qint64)> onTap,
               QWidget* parent = nullptr);

  // The icon of a card kind (BTP) and of a share state; "" for a value without one.
  static QString kindIcon(qint64 btp);
  static QString shareIcon(qint64 share);
  // The translation key naming a share state ("hd_lock" ...); "" for others.
  static QString shareKey(qint64 share);

  qint64 cardId() const { return _id; }

 private:
  qint64 _id;
};

}  // namespace qor
