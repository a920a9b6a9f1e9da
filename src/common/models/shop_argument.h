// The argument "shop" that the organisation editor ("/shop_info") is opened
// with: the organisation as its serialized wire bytes (QByteArray) in the
// QVariant, so that it goes through the route's arguments unchanged.
#pragma once

#include "qorshop.pb.h"

#include <QVariant>

namespace qor {

QVariant shopArgument(const qshop::ShopInfo& shop);
// Reads that argument back; an empty record for anything else.
qshop::ShopInfo shopFromArgument(const QVariant& value);

}  // namespace qor
