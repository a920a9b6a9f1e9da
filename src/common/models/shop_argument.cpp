/*
 * Carries a ShopInfo through a QVariant as protobuf wire bytes and reads it back; a non-byte-array
 * value or unparseable bytes give an empty record.
 */
#include "common/models/shop_argument.h"

#include <QByteArray>

namespace qor {

QVariant shopArgument(const qshop::ShopInfo& shop) {
  return QVariant(QByteArray::fromStdString(shop.SerializeAsString()));
}

qshop::ShopInfo shopFromArgument(const QVariant& value) {
  qshop::ShopInfo shop;
  if (value.typeId() != QMetaType::QByteArray) return shop;
  const QByteArray bytes = value.toByteArray();
  // Clear drops whatever a failed parse had already filled in.
  if (!shop.ParseFromArray(bytes.constData(), int(bytes.size()))) shop.Clear();
  return shop;
}

}  // namespace qor
