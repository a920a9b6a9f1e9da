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

  // A load is under way, or none has ended well since the last failure:
  // saving would not know which codes already have a card.
  bool loading() const { return _loading; }
  bool loaded() const { return _loaded; }
  // Topics may be added and saved for the selected code (bodyUnreadable and
  // decoding() are of its stored body).
  bool canEdit() const { return !isDiagramCode(bodyCode) && !bodyUnreadable && !decoding(); }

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
};

}  // namespace qor
