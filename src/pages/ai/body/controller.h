// The body-part question bank: one questionnaire card (TP 1) per body code,
// chosen on the body diagrams and edited with the topic editor. The
// controller outlives its page, so a selection and unsaved topics survive
// leaving the area.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/action.h"
#include "common/frame/load_state.h"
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

  // The stored cards: until a load has succeeded no part is shown or
  // edited (which codes have a card, and what they hold, is not known); a
  // reload that failed leaves what was shown stale, and nothing is saved.
  LoadState state{this, {QStringLiteral("ai_body")}};
  bool loading() const { return state.loading(); }
  bool loaded() const { return state.shown(); }
  // The save of a code's card, keyed by the code: one at a time for a part.
  Action save{this, {QStringLiteral("ai_body")}, QStringLiteral("ai.body.save")};
  // Topics may be added and saved for the selected code (bodyUnreadable and
  // decoding() are of its stored body).
  bool canEdit() const {
    return state.shown() && !isDiagramCode(bodyCode) && !bodyUnreadable && !decoding();
  }
  // The save may be pressed: a part is selected and its card known, and no
  // save of it is under way.
  bool canSave() const { return canEdit() && !save.running(bodyCode); }
  // Topics of other parts, typed and not yet saved: kept per code while
  // another part is chosen, shown again when it is chosen back.
  const QMap<int, QList<TopicModel>>& drafts() const { return _drafts; }
  bool hasUnsavedEdits() const override;

  void onReady() override;
  Task<> getData();
  void onTapCode(int code);
  Task<> onSave();

  // The ids of the duplicate cards deleted by the last load (tests).
  QList<qint64> deleted;

 private:
  // Keeps the selected part's unsaved topics before another is chosen.
  void _keepDraft();
  // Shows the selected part: its kept draft, or its stored topics.
  void _showCode();
  QMap<int, QList<TopicModel>> _drafts;
};

}  // namespace qor
