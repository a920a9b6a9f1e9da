// Small value tables shared by several screens: an integer on the wire and
// the label shown for it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qor {

struct LabelEntry {
  qint64 value;
  QString label;

  bool operator==(const LabelEntry&) const = default;
};
using LabelTable = QList<LabelEntry>;

// The label of `value`, or nothing when the table has no such value.
std::optional<QString> labelOf(const LabelTable& table, qint64 value);
// The same with a fallback text for unknown values.
QString labelOr(const LabelTable& table, qint64 value, const QString& fallback);

// Application status: 0 "稿件", 1 "待平台审", 2 "待商家审", 10 "待发货",
// 20 "待签收", 30 "已完成", 31 "已关闭".
const LabelTable& requStatTable();
// Approval flow of an application, also a product's review mode:
// 0 "免审", 1 "只平台审", 2 "后置审批", 3 "前置审批", 4 "只商户审".
const LabelTable& requActTable();
// Delivery mode: 0 "快递", 1 "自提", 2 "自选".
const LabelTable& deliveryTable();
// The product editor names delivery mode 2 "用户自选".
QString deliveryEditorLabel(qint64 mode);
// Product kinds with a label: 2 "服务", 3 "货品" (kind 1, an article, has
// none; its add button reads "+文章").
enum class ProdKind { article = 1, service = 2, goods = 3 };
const LabelTable& prodKindTable();
// Placement state of a hall entry: 0 "下线", 1 "上线".
const LabelTable& placeStatTable();
// Gender: 0 "-", 1 "男", 2 "女".
const LabelTable& genderTable();
// Health-card kinds: 0 "自述卡", 1 "随访单", 2 "医生单", 3 "可穿戴设备",
// 4 "医疗机构".
const LabelTable& cardKindTable();

// Question kinds (an item's tp).
enum class AweTp { choice = 0, indicator = 1, text = 2, picture = 3 };
// 0 "选择题", 1 "指标题", 2 "文本题", 3 "图片题".
const LabelTable& aweTpTable();
QString aweTpLabel(AweTp tp);

// Topic kinds (a topic's tp).
enum class TopicTp { main = 0, branch = 1 };
// 0 "主线", 1 "分支".
const LabelTable& topicTpTable();
QString topicTpLabel(TopicTp tp);

}  // namespace qor
