/*
 * Reads and writes questionnaire topics as JSON. TopicsModel maps to a top-level array whose
 * elements go through TopicModel, which reads its items through AweModel and its filter through
 * FilterModel. Errors thrown inside each json::guarded lambda come back to the caller as nullopt
 * with a message in error.
 */
#include "common/models/hd/hd_topic.h"

#include "common/consts/tables.h"
#include "common/models/json_util.h"

namespace qor {

QString TopicModel::title() const {
  // Kinds other than a branch are captioned (and drawn) as the main line.
  const auto kind = tp == static_cast<qint64>(TopicTp::branch) ? TopicTp::branch : TopicTp::main;
  // For example, a tp of 7 with id "3" gives the main label followed by "#3".
  return topicTpLabel(kind) + QLatin1Char('#') + id;
}

std::optional<TopicModel> TopicModel::fromJson(const nlohmann::ordered_json& json,
                                               QString* error) {
  return json::guarded(
      [&] {
        json::requireObject(json, "topic");
        TopicModel t;
        t.id = json::text(json, "id");
        t.tp = json::integer(json, "tp");
        if (const auto* a = json::optArray(json, "awes"))
          t.awes = json::readList<AweModel, QList<AweModel>>(*a, "awes");
        // Setting an empty filter first keeps the field set when the key is missing or null. The
        // nested read may then replace it with nullopt, which the next lines turn into an error
        // prefixed "filter: ".
        t.filter = FilterModel{};
        if (const auto* f = json::optObject(json, "filter")) {
          QString err;
          t.filter = FilterModel::fromJson(*f, &err);
          if (!t.filter) throw json::ModelError("filter: " + err.toStdString());
        }
        return t;
      },
      error);
}

nlohmann::ordered_json TopicModel::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = json::utf8(id);
  j["tp"] = tp;
  auto arr = nlohmann::ordered_json::array();
  for (const auto& a : awes) arr.push_back(a.toJson());
  j["awes"] = std::move(arr);
  // Reading always sets a filter, so a topic whose filter is none no longer compares equal to
  // itself after encode and decode.
  if (filter) j["filter"] = filter->toJson();
  return j;
}

QString TopicModel::encode() const { return json::dump(toJson()); }

std::optional<TopicsModel> TopicsModel::decode(const QString& text, QString* error) {
  if (text.isEmpty()) return TopicsModel{};
  // A parse failure has already filled error, so this returns without adding a message.
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<TopicsModel> TopicsModel::fromJson(const nlohmann::ordered_json& json,
                                                 QString* error) {
  return json::guarded(
      [&] {
        json::requireArray(json, "topics");
        TopicsModel m;
        m.list = json::readList<TopicModel, QList<TopicModel>>(json, "topics");
        return m;
      },
      error);
}

nlohmann::ordered_json TopicsModel::toJson() const {
  auto arr = nlohmann::ordered_json::array();
  for (const auto& t : list) arr.push_back(t.toJson());
  return arr;
}

QString TopicsModel::encode() const { return json::dump(toJson()); }

}  // namespace qor
