// The topic and question editor's state and operations, shared by the
// product's application form, the body-part question bank and the exam
// templates. Their controllers derive from it; AweEditorView draws it.
//
//   class ProdAweController : public AweController {
//    public:
//     ProdAweController() : AweController("prod_awe") {}
//   };
//   c.onAddTopic(TopicTp::main);       // 主线#1, selected
//   c.onAddAwe(AweTp::choice);         // 新选择题, id "1", one option "是"
//
// Every operation ends by asking for a rebuild of the host's screen part
// (partId()). The editor makes no backend call and holds no widgets: tests
// drive it without a screen.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/consts/tables.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/models/hd/hd_topic.h"

namespace qor {

// Where an edited item lives, looked up at each use: none once the item is
// gone (its topic or position no longer exists), so an editor never writes
// through a stale pointer into a list that has since changed.
using AweSource = std::function<AweModel*()>;

// A source of an item that the caller keeps alive at a fixed address.
inline AweSource aweSourceOf(AweModel* awe) {
  return [awe] { return awe; };
}

// The add form of the options editor: kept here so that it survives the
// host's rebuilds while the options editor stays on screen.
class AweOptsDraft {
 public:
  Obs<QString> op{QStringLiteral("否")};  // the new option's text
  Obs<QString> ex;                        // its jump: the id of a branch
  bool adding = false;                    // the add form is open

  // Back to a closed form with the first texts.
  void reset();
};

class AweController : public Controller {
  Q_OBJECT
 public:
  // At most this many options can be added to a choice item.
  static constexpr int kMaxOpts = 7;

  explicit AweController(QString partId = QStringLiteral("awe"), QObject* parent = nullptr);

  // The screen part that every operation rebuilds.
  QString partId() const { return _partId; }
  void setPartId(const QString& id) { _partId = id; }

  // The questionnaire being edited; hosts replace it on load (setTops).
  QList<TopicModel> tops;
  int topIndex = 0;  // the selected topic in tops
  int aweIndex = 0;  // the selected item in the selected topic
  AweOptsDraft optsDraft;

  // Replaces the questionnaire and selects its first topic and item (no rebuild).
  // The new questionnaire counts as saved.
  void setTops(QList<TopicModel> list);
  // The questionnaire differs from the one last given to setTops.
  bool hasUnsavedEdits() const override;

  // Stored questionnaires from this size on are read on a worker.
  static constexpr size_t kWorkerBody = 256 * 1024;
  // The stored questionnaire last read (_readTopics) could not be read: no
  // topics are shown, and the host refuses to save over the stored text.
  bool bodyUnreadable = false;
  // A stored questionnaire is being read on a worker: meanwhile there are no
  // topics, and the host refuses edits and saves.
  bool decoding() const { return _decoding; }

  // The selected topic, none while there is no topic.
  const TopicModel* topic() const;
  // The selected topic's items; an empty list of no topic while there is none.
  const QList<AweModel>& awes() const;
  // The selected item, none while the selected topic has no item there.
  const AweModel* awe() const;
  bool hasMain() const;

  // The item at `awe` of the topic at `top`, looked up at each use.
  AweSource aweSource(int top, int awe);
  // The selected item, as a source fixed to its present position.
  AweSource selectedAweSource() { return aweSource(topIndex, aweIndex); }

  void onAddTopic(TopicTp tp);
  void onTapTopic(int i);
  // Refuses the main line (position 0) with an error toast.
  virtual void onDelTopic(int i);
  void onAddAwe(AweTp tp);
  void onTapAwe(int i);
  void onUpAwe(int i);
  void onDownAwe(int i);
  void onDelAwe(int i);
  // The item editor's result: stored at aweIndex of the selected topic.
  void onDoneAwe(const AweModel& item);

  // The id of a topic added to `list`: one above the highest id that is a
  // decimal integer; ids that are not are skipped.
  static QString nextTopicId(const QList<TopicModel>& list);
  // A new item of kind `tp` at 1-based `position`.
  static AweModel newAwe(AweTp tp, int position);

 protected:
  // Renumbers the selected topic's items from "1"; no rebuild.
  void _genAweID();
  void _rebuild() { update({_partId}); }
  QList<AweModel>* _awes();
  // Reads a stored questionnaire into the editor (setTops: it counts as
  // saved) and rebuilds. One it cannot read leaves no topics, sets
  // bodyUnreadable and toasts `unreadable` with the reader's message. One of
  // kWorkerBody or more is read on a worker: until it is read there are no
  // topics and decoding() holds; its result is dropped when a later read or
  // _dropRead came first, or when the controller is gone.
  void _readTopics(const std::string& body, const QString& unreadable);
  // Drops a read under way: what is chosen now has no stored questionnaire.
  void _dropRead();
  // The questionnaire as a stored body, written on a worker. A coroutine
  // awaits it as a named future, not as a temporary of the co_await
  // expression: GCC 12 destroys such a temporary twice.
  QFuture<std::string> _writeTopics() const;

 private:
  QString _partId;
  QList<TopicModel> _given;  // the questionnaire of setTops
  bool _decoding = false;
  quint64 _readGen = 0;  // of the latest read; an older one's result is dropped

  Task<> _readAside(quint64 gen, std::string body, QString unreadable);
  void _showRead(std::optional<TopicsModel> topics, const QString& error, const QString& unreadable);
};

}  // namespace qor
