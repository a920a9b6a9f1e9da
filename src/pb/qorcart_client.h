// Clients of the "qcart" services: Dash and Requ.
#pragma once

#include "common/api/call.h"
#include "qorcart.grpc.pb.h"

namespace qcart {

// Both clients inherit every constructor of qor::ClientBase through the using-declaration, so each
// is built from what its base accepts.
class DashClient : public qor::ClientBase<Dash> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(actBan, ActBan, ActInfo, BaseResp)
  QOR_RPC(getActLog, GetActLog, GetActLogReq, GetActLogResp)
  QOR_RPC(getKPI, GetKPI, TopReq, GetKPIResp)
};

class RequClient : public qor::ClientBase<Requ> {
 public:
  using ClientBase::ClientBase;
  // actRequ takes ActInfo like DashClient's actBan, and both reply with BaseResp.
  QOR_RPC(actRequ, ActRequ, ActInfo, BaseResp)
  QOR_RPC(getRequ, GetRequ, IDReq, GetRequResp)
  QOR_RPC(getRequByShop, GetRequByShop, GetRangReq, GetRequsResp)
};

}  // namespace qcart
