// Accessors of the nine services: each gives a fresh client on the shared
// channel with the current call options.
//
//   auto r = co_await QorUser::to().login(req);
#pragma once

#include "common/api/channel.h"
#include "pb/qorcart_client.h"
#include "pb/qorcata_client.h"
#include "pb/qorshop_client.h"
#include "pb/qoruser_client.h"

namespace qor {

template <class Client>
struct Gate {
  static Client to() { return Client(Grpc::slot(), Grpc::opts()); }
};

using QorShop = Gate<qshop::ShopClient>;
using QorProd = Gate<qshop::ProdClient>;
using QorStar = Gate<qshop::StarClient>;
using QorCata = Gate<qcata::CataClient>;
using QorMio = Gate<qcata::MioClient>;
using QorUser = Gate<quser::UserClient>;
using QorCard = Gate<quser::CardClient>;
using QorDash = Gate<qcart::DashClient>;
using QorRequ = Gate<qcart::RequClient>;

}  // namespace qor
