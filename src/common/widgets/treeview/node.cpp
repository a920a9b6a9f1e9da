#include "common/widgets/treeview/node.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

namespace qor {

Node Node::copyWith(std::optional<QList<Node>> newChildren, std::optional<bool> newExpanded) const {
  Node n = *this;
  if (newChildren) n.children = std::move(*newChildren);
  if (newExpanded) n.expanded = *newExpanded;
  return n;
}

QVariantMap Node::asMap() const {
  QVariantList kids;
  kids.reserve(children.size());
  for (const Node& c : children) kids.append(c.asMap());
  return {
      {QStringLiteral("key"), key},
      {QStringLiteral("label"), label},
      {QStringLiteral("icon"), qint64(icon.code)},
      {QStringLiteral("iconColor"), QVariant()},
      {QStringLiteral("selectedIconColor"), QVariant()},
      {QStringLiteral("expanded"), expanded},
      {QStringLiteral("parent"), parent},
      {QStringLiteral("children"), kids},
      {QStringLiteral("data"), data},
  };
}

QString Node::toString() const {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject::fromVariantMap(asMap())).toJson(QJsonDocument::Compact));
}

bool operator==(const Node& a, const Node& b) {
  if (&a == &b) return true;
  return a.key == b.key && a.label == b.label && a.icon == b.icon && a.expanded == b.expanded &&
         a.parent == b.parent && a.children.size() == b.children.size();
}

size_t qHash(const Node& n, size_t seed) {
  size_t h = qHashMulti(seed, n.key, n.label, uint(n.icon.code), n.expanded, n.parent);
  for (const Node& c : n.children) h = qHashMulti(h, qHash(c, 0));
  return h;
}

}  // namespace qor
