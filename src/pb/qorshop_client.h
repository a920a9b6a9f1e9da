// Clients of the "qshop" services: Shop, Prod and Star.
#pragma once

#include "common/api/call.h"
#include "qorshop.grpc.pb.h"

namespace qshop {

// Inherits ClientBase's constructors. getACL replies with BaseResp rather than a response type of
// its own, and setACL sends a SetStrReq, the request ProdClient's setProdStr also uses.
class ShopClient : public qor::ClientBase<Shop> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(addActor, AddActor, AddActorReq, BaseResp)
  QOR_RPC(addShop, AddShop, ShopInfo, BaseResp)
  QOR_RPC(delActor, DelActor, IDReq, BaseResp)
  QOR_RPC(delShop, DelShop, IDReq, BaseResp)
  QOR_RPC(getACL, GetACL, GetACLReq, BaseResp)
  QOR_RPC(getActors, GetActors, GetActorsReq, GetActorsResp)
  QOR_RPC(getMyShop, GetMyShop, KeyPageReq, GetShopsResp)
  QOR_RPC(getShop, GetShop, IDReq, GetShopResp)
  QOR_RPC(setACL, SetACL, SetStrReq, BaseResp)
  QOR_RPC(setShop, SetShop, ShopInfo, BaseResp)
};

// getProd takes an IDReq, prodCata and prodShop page by KeyPageReq and prodTop by TopProdReq; all
// three list calls reply with GetProdsResp.
class ProdClient : public qor::ClientBase<Prod> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(addProd, AddProd, ProdInfo, BaseResp)
  QOR_RPC(delProd, DelProd, IDReq, BaseResp)
  QOR_RPC(getProd, GetProd, IDReq, GetProdResp)
  QOR_RPC(prodCata, ProdCata, KeyPageReq, GetProdsResp)
  QOR_RPC(prodShop, ProdShop, KeyPageReq, GetProdsResp)
  QOR_RPC(prodTop, ProdTop, TopProdReq, GetProdsResp)
  QOR_RPC(setProd, SetProd, ProdInfo, BaseResp)
  QOR_RPC(setProdStr, SetProdStr, SetStrReq, BaseResp)
};

class StarClient : public qor::ClientBase<Star> {
 public:
  using ClientBase::ClientBase;
  // Stars are read a page at a time with KeyPageReq, as getMyShop and the product lists are, and
  // removed one at a time by IDReq.
  QOR_RPC(delStar, DelStar, IDReq, BaseResp)
  QOR_RPC(getStars, GetStars, KeyPageReq, GetStarsResp)
};

}  // namespace qshop
