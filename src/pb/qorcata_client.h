// Clients of the "qcata" services: Cata and Mio.
#pragma once

#include "common/api/call.h"
#include "qorcata.grpc.pb.h"

namespace qcata {

// Inherits ClientBase's constructors. The add, delete and set calls all reply with BaseResp, while
// getAd, getCata and getTags have response types of their own.
class CataClient : public qor::ClientBase<Cata> {
 public:
  using ClientBase::ClientBase;
  QOR_RPC(addCata, AddCata, CataInfo, BaseResp)
  QOR_RPC(addTag, AddTag, TagInfo, BaseResp)
  QOR_RPC(delCata, DelCata, IDReq, BaseResp)
  QOR_RPC(delTag, DelTag, IDReq, BaseResp)
  QOR_RPC(getAd, GetAd, AdReq, GetAdResp)
  QOR_RPC(getCata, GetCata, CataReq, GetCataResp)
  QOR_RPC(getTags, GetTags, TagReq, GetTagsResp)
  QOR_RPC(setCata, SetCata, CataInfo, BaseResp)
  QOR_RPC(setTagInt, SetTagInt, SetIntReq, BaseResp)
};

class MioClient : public qor::ClientBase<Mio> {
 public:
  using ClientBase::ClientBase;
  // presign and mioRemove share MioReq and both reply with BaseResp; getPrefix has its own request
  // and response.
  QOR_RPC(getPrefix, GetPrefix, GetPrefixReq, GetPrefixResp)
  QOR_RPC(mioRemove, MioRemove, MioReq, BaseResp)
  QOR_RPC(presign, Presign, MioReq, BaseResp)
};

}  // namespace qcata
