#include "common/models/hd/hd_due.h"

#include "common/models/json_util.h"

namespace qor {

std::optional<HdDueModel> HdDueModel::decode(const QString& text, QString* error) {
  if (text.isEmpty()) return HdDueModel{};
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<HdDueModel> HdDueModel::fromJson(const nlohmann::ordered_json& json,
                                               QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "document");
        HdDueModel d;
        d.user = HDUserModel{};
        if (const auto* u = json::optObject(json, "user")) {
          QString err;
          d.user = HDUserModel::fromJson(*u, &err);
          if (!d.user) throw json::ModelError("user: " + err.toStdString());
        }
        if (const auto* l = json::optArray(json, "lib"))
          d.lib = json::readList<AweModel, QList<AweModel>>(*l, "lib");
        return d;
      },
      error);
}

}  // namespace qor
