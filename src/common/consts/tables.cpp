/*
 * Builds the shared value-to-label tables and looks labels up in them. Each table is a
 * function-local static, built once on first use from UTF-8 literals; lookups scan a table in
 * order.
 */
#include "common/consts/tables.h"

#include <initializer_list>
#include <utility>

namespace qor {

namespace {

// Labels are decoded from UTF-8, so the literals below may hold any characters.
LabelTable make(std::initializer_list<std::pair<qint64, const char*>> rows) {
  LabelTable t;
  t.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& [v, label] : rows) t.push_back({v, QString::fromUtf8(label)});
  return t;
}

}  // namespace

std::optional<QString> labelOf(const LabelTable& table, qint64 value) {
  // Linear scan; with duplicate values the first entry wins.
  for (const auto& e : table)
    if (e.value == value) return e.label;
  return std::nullopt;
}

QString labelOr(const LabelTable& table, qint64 value, const QString& fallback) {
  auto l = labelOf(table, value);
  return l ? *l : fallback;
}

const LabelTable& requStatTable() {
  static const LabelTable t = make({{0, "稿件"},
                                    {1, "待平台审"},
                                    {2, "待商家审"},
                                    {10, "待发货"},
                                    {20, "待签收"},
                                    {30, "已完成"},
                                    {31, "已关闭"}});
  return t;
}

const LabelTable& requActTable() {
  static const LabelTable t =
      make({{0, "免审"}, {1, "只平台审"}, {2, "后置审批"}, {3, "前置审批"}, {4, "只商户审"}});
  return t;
}

const LabelTable& deliveryTable() {
  static const LabelTable t = make({{0, "快递"}, {1, "自提"}, {2, "自选"}});
  return t;
}

QString deliveryEditorLabel(qint64 mode) {
  // Mode 2 gets the editor's own wording; any value outside the table gives empty text.
  if (mode == 2) return QString::fromUtf8("用户自选");
  return labelOr(deliveryTable(), mode, {});
}

const LabelTable& prodKindTable() {
  static const LabelTable t = make({{2, "服务"}, {3, "货品"}});
  return t;
}

const LabelTable& placeStatTable() {
  static const LabelTable t = make({{0, "下线"}, {1, "上线"}});
  return t;
}

const LabelTable& genderTable() {
  static const LabelTable t = make({{0, "-"}, {1, "男"}, {2, "女"}});
  return t;
}

const LabelTable& cardKindTable() {
  static const LabelTable t =
      make({{0, "自述卡"}, {1, "随访单"}, {2, "医生单"}, {3, "可穿戴设备"}, {4, "医疗机构"}});
  return t;
}

const LabelTable& aweTpTable() {
  static const LabelTable t = make({{0, "选择题"}, {1, "指标题"}, {2, "文本题"}, {3, "图片题"}});
  return t;
}

// A value outside the table gives empty text.
QString aweTpLabel(AweTp tp) { return labelOr(aweTpTable(), static_cast<qint64>(tp), {}); }

const LabelTable& topicTpTable() {
  static const LabelTable t = make({{0, "主线"}, {1, "分支"}});
  return t;
}

// A value outside the table gives empty text.
QString topicTpLabel(TopicTp tp) { return labelOr(topicTpTable(), static_cast<qint64>(tp), {}); }

}  // namespace qor
