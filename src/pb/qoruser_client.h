// Clients of the "quser" services: User and Card.
#pragma once

#include "common/api/call.h"
#include "qoruser.grpc.pb.h"

namespace quser {

// Inherits ClientBase's constructors. authCode, invit, setPasswd and setUserInt reply with
// BaseResp; login, hasAcct and the two reads have response types of their own.
class UserClient : public qor::ClientBase<User> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(authCode, AuthCode, CodeReq, BaseResp)
  QOR_RPC(getUser, GetUser, IDReq, GetUserResp)
  QOR_RPC(getUsers, GetUsers, KeyPageReq, GetUsersResp)
  QOR_RPC(hasAcct, HasAcct, AcctReq, AcctResp)
  QOR_RPC(invit, Invit, InvitReq, BaseResp)
  QOR_RPC(login, Login, LoginReq, LoginResp)
  QOR_RPC(setPasswd, SetPasswd, SetPasswdReq, BaseResp)
  QOR_RPC(setUserInt, SetUserInt, SetIntReq, BaseResp)
};

// addCard and setCard both send a whole CardInfo; delCard and getCard take an IDReq and getCards
// pages by KeyPageReq.
class CardClient : public qor::ClientBase<Card> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(addCard, AddCard, CardInfo, BaseResp)
  QOR_RPC(delCard, DelCard, IDReq, BaseResp)
  QOR_RPC(getCard, GetCard, IDReq, GetCardResp)
  QOR_RPC(getCards, GetCards, KeyPageReq, GetCardsResp)
  QOR_RPC(setCard, SetCard, CardInfo, BaseResp)
};

}  // namespace quser
