// The nine services of the dev backend, one class per service; their
// handlers are in shop.cpp, cata.cpp, user.cpp and cart.cpp.
#pragma once

#include "gate.h"

#include "qorcart.grpc.pb.h"
#include "qorcata.grpc.pb.h"
#include "qorshop.grpc.pb.h"
#include "qoruser.grpc.pb.h"

namespace devbackend {

using grpc::ServerContext;
using grpc::Status;

// Page `page` (from 1; 0 counts as 1) of `size` rows (0: kDefaultPageSize) out
// of `count`: [first, last). Empty past the end.
inline constexpr std::int64_t kDefaultPageSize = 20;
// Example: with count 45 and size 20, page 3 gives [40, 45) and page 4 gives [45, 45). The
// division test rejects far pages before (page - 1) * size is computed, so that product cannot
// overflow.
std::pair<size_t, size_t> pageRange(size_t count, std::int64_t page, std::int64_t size);

// Puts one page of `rows` into `resp`: Code 0 with the rows, each written by
// `put(out, row)`, or Code 4 with no Data when the page holds nothing.
template <class Resp, class Row, class Put>
void fillPage(Resp* resp, const std::vector<Row>& rows, std::int64_t page, std::int64_t size, Put put) {
  // Page and size reach pageRange unchanged, so its defaults and its 1000-row cap apply to every
  // paged reply.
  auto [first, last] = pageRange(rows.size(), page, size);
  // An empty range, whether from no rows or from a page past the end, becomes Code 4, and the
  // function returns before any Data is added.
  if (first >= last) {
    resp->set_code(4);
    resp->set_msg("没有数据");
    return;
  }
  resp->set_code(0);
  resp->set_msg("");
  // Rows keep the order of `rows`, so any sorting has to happen before the call.
  for (size_t i = first; i < last; ++i) put(resp->add_data(), rows[i]);
}
// The rows as they are.
template <class Resp, class Row>
void fillPage(Resp* resp, const std::vector<Row>& rows, std::int64_t page, std::int64_t size) {
  // Each row is assigned whole into the new Data element, so Row must be the response's element
  // type.
  fillPage(resp, rows, page, size, [](auto* out, const Row& row) { *out = row; });
}

// Sets a code and message and leaves Data alone. Handlers return its void result straight from
// their lambda, so one line both fails and exits.
template <class Resp>
void fail(Resp* resp, std::int64_t code, const char* msg) {
  resp->set_code(code);
  resp->set_msg(msg);
}
// Code 0 with an empty message. Handlers that report a new id put it in Data after this call.
template <class Resp>
void ok(Resp* resp) {
  resp->set_code(0);
  resp->set_msg("");
}

// Substring match; an empty keyword matches everything.
bool matches(std::string_view keyword, std::initializer_list<std::string_view> fields);
// Returns a copy of `s` with leading and trailing spaces, tabs and line breaks removed; an
// all-blank input gives an empty string.
std::string trimmed(std::string_view s);

// Declares one override with the generated gRPC signature. The macro is undefined at the end of
// this header, so it does not reach the files that include it.
#define DEVBACKEND_RPC(Method, Req, Resp) \
  Status Method(ServerContext* ctx, const Req* req, Resp* resp) override;

// Each service derives from a generated Service base and is final; every handler listed overrides
// the base's version of that method.
class ShopService final : public qshop::Shop::Service {
 public:
  // Stores a reference, so the Backend must outlive the service, and changes made through one
  // service are visible to any other service built on the same Backend.
  explicit ShopService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(AddActor, qshop::AddActorReq, qshop::BaseResp)
  DEVBACKEND_RPC(AddShop, qshop::ShopInfo, qshop::BaseResp)
  DEVBACKEND_RPC(DelActor, qshop::IDReq, qshop::BaseResp)
  DEVBACKEND_RPC(DelShop, qshop::IDReq, qshop::BaseResp)
  DEVBACKEND_RPC(GetACL, qshop::GetACLReq, qshop::BaseResp)
  DEVBACKEND_RPC(GetActors, qshop::GetActorsReq, qshop::GetActorsResp)
  DEVBACKEND_RPC(GetMyShop, qshop::KeyPageReq, qshop::GetShopsResp)
  DEVBACKEND_RPC(GetShop, qshop::IDReq, qshop::GetShopResp)
  DEVBACKEND_RPC(SetACL, qshop::SetStrReq, qshop::BaseResp)
  DEVBACKEND_RPC(SetShop, qshop::ShopInfo, qshop::BaseResp)
 private:
  // A reference member is never reseated, so the class cannot be copy-assigned.
  Backend& _b;
};

class ProdService final : public qshop::Prod::Service {
 public:
  explicit ProdService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(AddProd, qshop::ProdInfo, qshop::BaseResp)
  DEVBACKEND_RPC(DelProd, qshop::IDReq, qshop::BaseResp)
  DEVBACKEND_RPC(GetProd, qshop::IDReq, qshop::GetProdResp)
  DEVBACKEND_RPC(ProdCata, qshop::KeyPageReq, qshop::GetProdsResp)
  DEVBACKEND_RPC(ProdShop, qshop::KeyPageReq, qshop::GetProdsResp)
  DEVBACKEND_RPC(ProdTop, qshop::TopProdReq, qshop::GetProdsResp)
  DEVBACKEND_RPC(SetProd, qshop::ProdInfo, qshop::BaseResp)
  DEVBACKEND_RPC(SetProdStr, qshop::SetStrReq, qshop::BaseResp)
 private:
  Backend& _b;
};

class StarService final : public qshop::Star::Service {
 public:
  explicit StarService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(DelStar, qshop::IDReq, qshop::BaseResp)
  DEVBACKEND_RPC(GetStars, qshop::KeyPageReq, qshop::GetStarsResp)
 private:
  Backend& _b;
};

class CataService final : public qcata::Cata::Service {
 public:
  explicit CataService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(AddCata, qcata::CataInfo, qcata::BaseResp)
  DEVBACKEND_RPC(AddTag, qcata::TagInfo, qcata::BaseResp)
  DEVBACKEND_RPC(DelCata, qcata::IDReq, qcata::BaseResp)
  DEVBACKEND_RPC(DelTag, qcata::IDReq, qcata::BaseResp)
  DEVBACKEND_RPC(GetAd, qcata::AdReq, qcata::GetAdResp)
  DEVBACKEND_RPC(GetCata, qcata::CataReq, qcata::GetCataResp)
  DEVBACKEND_RPC(GetTags, qcata::TagReq, qcata::GetTagsResp)
  DEVBACKEND_RPC(SetCata, qcata::CataInfo, qcata::BaseResp)
  DEVBACKEND_RPC(SetTagInt, qcata::SetIntReq, qcata::BaseResp)
 private:
  Backend& _b;
};

class MioService final : public qcata::Mio::Service {
 public:
  explicit MioService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(GetPrefix, qcata::GetPrefixReq, qcata::GetPrefixResp)
  DEVBACKEND_RPC(MioRemove, qcata::MioReq, qcata::BaseResp)
  DEVBACKEND_RPC(Presign, qcata::MioReq, qcata::BaseResp)
 private:
  Backend& _b;
};

class UserService final : public quser::User::Service {
 public:
  explicit UserService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(AuthCode, quser::CodeReq, quser::BaseResp)
  DEVBACKEND_RPC(GetUser, quser::IDReq, quser::GetUserResp)
  DEVBACKEND_RPC(GetUsers, quser::KeyPageReq, quser::GetUsersResp)
  DEVBACKEND_RPC(HasAcct, quser::AcctReq, quser::AcctResp)
  DEVBACKEND_RPC(Invit, quser::InvitReq, quser::BaseResp)
  DEVBACKEND_RPC(Login, quser::LoginReq, quser::LoginResp)
  DEVBACKEND_RPC(SetPasswd, quser::SetPasswdReq, quser::BaseResp)
  DEVBACKEND_RPC(SetUserInt, quser::SetIntReq, quser::BaseResp)
 private:
  Backend& _b;
};

class CardService final : public quser::Card::Service {
 public:
  explicit CardService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(AddCard, quser::CardInfo, quser::BaseResp)
  DEVBACKEND_RPC(DelCard, quser::IDReq, quser::BaseResp)
  DEVBACKEND_RPC(GetCard, quser::IDReq, quser::GetCardResp)
  DEVBACKEND_RPC(GetCards, quser::KeyPageReq, quser::GetCardsResp)
  DEVBACKEND_RPC(SetCard, quser::CardInfo, quser::BaseResp)
 private:
  Backend& _b;
};

class DashService final : public qcart::Dash::Service {
 public:
  explicit DashService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(ActBan, qcart::ActInfo, qcart::BaseResp)
  DEVBACKEND_RPC(GetActLog, qcart::GetActLogReq, qcart::GetActLogResp)
  DEVBACKEND_RPC(GetKPI, qcart::TopReq, qcart::GetKPIResp)
 private:
  Backend& _b;
};

class RequService final : public qcart::Requ::Service {
 public:
  explicit RequService(Backend& b) : _b(b) {}
  DEVBACKEND_RPC(ActRequ, qcart::ActInfo, qcart::BaseResp)
  DEVBACKEND_RPC(GetRequ, qcart::IDReq, qcart::GetRequResp)
  DEVBACKEND_RPC(GetRequByShop, qcart::GetRangReq, qcart::GetRequsResp)
 private:
  Backend& _b;
};

#undef DEVBACKEND_RPC

}  // namespace devbackend
