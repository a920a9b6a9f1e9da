// The body-part question bank: one questionnaire card (TP 1) per body code,
// chosen on the body diagrams and edited with the topic editor. The
// controller outlives its page, so a selection and unsaved topics survive
// leaving the area.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/task.h"
#include "qoruser.pb.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string>

namespace qor {

class AiBodyController : public AweController {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 100;
  // Codes that only switch the diagram: the whole body, the head, the trunk.
  static bool isDiagramCode(int code) { return code == 0 || code == 200 || code == 300; }
  // The name of a code, "部位无关" for a code without one.
  static QString titleOf(int code);
  // The topic panel's title: "部位:[" + the name ("全身" without one) + "]".
  static QString panelTitle(int code);

  AiBodyController();

  int layer = 0;  // 0 whole body, 1 head, 2 trunk
  QMap<int, quser::CardInfo> bodyCards;
  int bodyCode = 0;
  // The selected code's stored body could not be read: no topics shown, no save.
  bool bodyUnreadable = false;

  // A load is under way, or none has ended well since the last failure:
  // saving would not know which codes already have a card.
  bool loading() const { return _loading; }
  bool loaded() const { return _loaded; }
  // Topics may be added and saved for the selected code.
  bool canEdit() const { return !isDiagramCode(bodyCode) && !bodyUnreadable && !_decoding; }
  // The selected code's stored body is being read on a worker (a large one).
  bool decoding() const { return _decoding; }
  // Bodies from this size on are read on a worker, not on the UI thread.
  static constexpr size_t kWorkerBody = 256 * 1024;

  void onReady() override;
  Task<> getData();
  void onTapCode(int code);
  Task<> onSave();

  // The ids of the duplicate cards deleted by the last load (tests).
  QList<qint64> deleted;

 private:
  bool _loading = false;
  bool _loaded = false;
  bool _saving = false;
  bool _decoding = false;
  quint64 _decodeGen = 0;  // of the body being read; a later choice drops its result

  void _decodeBody(int code, std::string body);
  void _showTopics(std::optional<TopicsModel> topics, const QString& error);
};

}  // namespace qor
