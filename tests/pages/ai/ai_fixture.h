// What the questionnaire tests share: card calls straight to the dev backend
// and the requests the backend logged.
#pragma once

#include "../system/shell_fixture.h"
#include "common/components/awe/awe_controller.h"

namespace aitest {

// The card methods, as the backend logs them.
inline const QString kAdd = QStringLiteral("/quser.Card/AddCard");
inline const QString kSet = QStringLiteral("/quser.Card/SetCard");
inline const QString kDel = QStringLiteral("/quser.Card/DelCard");
inline const QString kGet = QStringLiteral("/quser.Card/GetCards");

inline qint64 addCard(qint64 tp, qint64 btp, const QString& title, const QString& body) {
  quser::CardInfo c;
  c.set_owner(0);
  c.set_tp(tp);
  c.set_btp(btp);
  c.set_title(title.toStdString());
  c.set_body(body.toStdString());
  auto r = qor::test::await([](quser::CardInfo c) -> qor::Task<qor::Reply<quser::BaseResp>> {
    co_return co_await qor::QorCard::to().addCard(c);
  }(c));
  return r.ok() && r->code() == 0 ? QString::fromStdString(r->data()).toLongLong() : -1;
}

inline QList<quser::CardInfo> cards(qint64 tp) {
  quser::KeyPageReq req;
  req.set_id(0);
  req.set_tp(tp);
  req.set_page(1);
  req.set_pagesize(100);
  auto r = qor::test::await([](quser::KeyPageReq q) -> qor::Task<qor::Reply<quser::GetCardsResp>> {
    co_return co_await qor::QorCard::to().getCards(q);
  }(req));
  if (!r.ok() || r->code() != 0) return {};
  return QList<quser::CardInfo>(r->data().begin(), r->data().end());
}

inline bool delCard(qint64 id) {
  quser::IDReq req;
  req.set_id(id);
  auto r = qor::test::await([](quser::IDReq q) -> qor::Task<qor::Reply<quser::BaseResp>> {
    co_return co_await qor::QorCard::to().delCard(q);
  }(req));
  return r.ok() && r->code() == 0;
}

// A stored questionnaire of one main line of `items` text items, each titled
// by `title` with its number ("%1").
inline QString mainLineOf(int items, const QString& title) {
  qor::TopicModel main;
  main.id = "1";
  for (int i = 0; i < items; ++i) {
    qor::AweModel a = qor::AweController::newAwe(qor::AweTp::text, i + 1);
    a.title = title.arg(i + 1);
    main.awes << a;
  }
  return qor::TopicsModel{{main}}.encode();
}

using shelltest::requests;

inline int count(const QString& method) { return int(shelltest::calls(method).size()); }

}  // namespace aitest
