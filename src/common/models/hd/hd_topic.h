// A questionnaire (`TopicsModel`): its topics (`TopicModel`), one main line
// and branches, each holding question items and a filter.
#pragma once

#include "common/models/hd/hd_awe.h"
#include "common/models/hd/hd_filter.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace qor {

struct TopicModel {
  QString id;     // a number written as text: "1", "2", ...
  qint64 tp = 0;  // TopicTp: 0 main line, 1 branch
  QList<AweModel> awes;
  // Reading always gives a filter (an empty one when the key is missing);
  // a topic built in code may have none, and is then written without it.
  std::optional<FilterModel> filter;

  // "主线#1", "分支#3": the kind's label, "#" and the id.
  QString title() const;

  static std::optional<TopicModel> fromJson(const nlohmann::ordered_json& json,
                                            QString* error = nullptr);
  // "id", "tp", "awes" always; "filter" when set, also when empty ({}).
  nlohmann::ordered_json toJson() const;
  QString encode() const;

  bool operator==(const TopicModel&) const = default;
};

struct TopicsModel {
  QList<TopicModel> list;

  // A null or empty text gives no topics; otherwise the text must be a JSON
  // array of topic objects. Fails (nullopt, *error set) on anything else.
  static std::optional<TopicsModel> decode(const QString& text, QString* error = nullptr);
  static std::optional<TopicsModel> fromJson(const nlohmann::ordered_json& json,
                                             QString* error = nullptr);
  nlohmann::ordered_json toJson() const;  // an array, [] when empty
  QString encode() const;

  bool operator==(const TopicsModel&) const = default;
};

}  // namespace qor
