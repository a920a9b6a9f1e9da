/*
 * Holds the questionnaire editor's topics and items, the current selection, and the reading and
 * writing of the stored text. Each on* operation edits tops in place, adjusts topIndex and
 * aweIndex, and calls _rebuild to redraw the host's part. A stored body goes through _readTopics:
 * a small one is decoded at once, and a large one on a worker whose result is kept only while
 * _readGen still matches. hasUnsavedEdits compares tops with the list kept by setTops.
 */
#include "common/components/awe/awe_controller.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <limits>
#include <utility>

#include <qcoro/qcorofuture.h>

#include "common/utils/loading.h"
#include "common/utils/workers.h"

namespace qor {

void AweOptsDraft::reset() {
  op.set(QStringLiteral("否"));
  ex.set(QString());
  adding = false;
}

AweController::AweController(QString partId, QObject* parent)
    : Controller(parent), _partId(std::move(partId)) {}

void AweController::setTops(QList<TopicModel> list) {
  tops = std::move(list);
  topIndex = 0;
  aweIndex = 0;
  // Kept as given (shared, not copied), not encoded: a large questionnaire
  // takes a while to write, on every choice of a part.
  _given = tops;
}

// The lists are compared by value, so an edit undone back to the given content counts as saved
// again.
bool AweController::hasUnsavedEdits() const { return tops != _given; }

void AweController::_readTopics(const std::string& body, const QString& unreadable) {
  // Bumping the generation first makes any worker read still running discard its result.
  _dropRead();
  if (body.size() < kWorkerBody) {
    QString error;
    auto topics = TopicsModel::decode(QString::fromStdString(body), &error);
    _showRead(std::move(topics), error, unreadable);
    return;
  }
  // Topics are cleared and the part redrawn at once, so nothing from the previous choice stays on
  // screen while the worker decodes.
  _decoding = true;
  setTops({});
  _rebuild();
  _readAside(_readGen, body, unreadable);
}

void AweController::_dropRead() {
  ++_readGen;
  _decoding = false;
  bodyUnreadable = false;
}

Task<> AweController::_readAside(quint64 gen, std::string body, QString unreadable) {
  QPointer<AweController> self(this);
  using Read = std::pair<std::optional<TopicsModel>, QString>;
  // Started outside the co_await expression: GCC 12 destroys a lambda
  // temporary of such an expression twice.
  QFuture<Read> reading = QtConcurrent::run(workers(), [body = std::move(body)]() -> Read {
    QString error;
    auto topics = TopicsModel::decode(QString::fromStdString(body), &error);
    return {std::move(topics), error};
  });
  // The worker's lambda owns the moved body, so the text lives as long as the decode runs.
  Read r = co_await reading;
  // The screen closed, or something else was chosen meanwhile.
  if (!self || gen != _readGen) co_return;
  _decoding = false;
  _showRead(std::move(r.first), r.second, unreadable);
}

void AweController::_showRead(std::optional<TopicsModel> topics, const QString& error,
                              const QString& unreadable) {
  QList<TopicModel> list;
  if (topics) {
    list = std::move(topics->list);
  } else {
    // A failed decode leaves an empty list, sets the flag and toasts `unreadable` followed by the
    // reader's message.
    bodyUnreadable = true;
    Loading::error(unreadable + error);
  }
  setTops(std::move(list));
  _rebuild();
}

QFuture<std::string> AweController::_writeTopics() const {
  // The lambda captures tops by value, so the worker encodes the list as it was at this call while
  // edits go on.
  return QtConcurrent::run(workers(), [list = tops] { return TopicsModel{list}.encode().toStdString(); });
}

const TopicModel* AweController::topic() const {
  if (topIndex < 0 || topIndex >= tops.size()) return nullptr;
  return &tops.at(topIndex);
}

const QList<AweModel>& AweController::awes() const {
  static const QList<AweModel> none;
  const TopicModel* t = topic();
  // The static empty list gives callers a reference that stays valid while there is no topic.
  return t ? t->awes : none;
}

const AweModel* AweController::awe() const {
  const auto& list = awes();
  if (aweIndex < 0 || aweIndex >= list.size()) return nullptr;
  return &list.at(aweIndex);
}

bool AweController::hasMain() const {
  for (const auto& t : tops)
    if (t.tp == static_cast<qint64>(TopicTp::main)) return true;
  return false;
}

QList<AweModel>* AweController::_awes() {
  if (topIndex < 0 || topIndex >= tops.size()) return nullptr;
  return &tops[topIndex].awes;
}

AweSource AweController::aweSource(int top, int awe) {
  QPointer<AweController> self(this);
  return [self, top, awe]() -> AweModel* {
    // The guarded pointer turns a destroyed controller into null, just as a removed topic or item
    // does.
    if (!self || top < 0 || top >= self->tops.size()) return nullptr;
    auto& list = self->tops[top].awes;
    if (awe < 0 || awe >= list.size()) return nullptr;
    return &list[awe];
  };
}

QString AweController::nextTopicId(const QList<TopicModel>& list) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 highest = 0;
  for (const auto& t : list) {
    if (t.id.isEmpty()) continue;
    bool ok = false;
    const qint64 v = t.id.toLongLong(&ok, 10);
    if (ok && v > highest) highest = v;
  }
  // Example: ids "1", "x" and "5" give "6", because "x" is skipped.
  if (highest < kMax) return QString::number(highest + 1);
  // The highest id leaves no room above it: take the first free one.
  for (qint64 n = 1;; ++n) {
    bool used = false;
    for (const auto& t : list) {
      bool ok = false;
      if (t.id.toLongLong(&ok, 10) == n && ok) {
        used = true;
        break;
      }
    }
    if (!used) return QString::number(n);
  }
}

AweModel AweController::newAwe(AweTp tp, int position) {
  AweModel a;
  // Item ids are 1-based positions, the same numbering that _genAweID restores.
  a.id = QString::number(position);
  a.tp = static_cast<qint64>(tp);
  a.title = QStringLiteral("新") + aweTpLabel(tp);
  switch (tp) {
    case AweTp::choice:
      a.opts = {AweOptx{.id = QString(), .op = QStringLiteral("是"), .ex = std::nullopt}};
      break;
    case AweTp::indicator:
      a.unit = QStringLiteral("mL");
      a.range = QStringLiteral("80-120");
      break;
    default:
      break;
  }
  return a;
}

void AweController::onAddTopic(TopicTp tp) {
  TopicModel t;
  t.id = nextTopicId(tops);
  t.tp = static_cast<qint64>(tp);
  tops.append(std::move(t));
  // The new topic becomes the selected one, with its item index reset to 0.
  onTapTopic(int(tops.size()) - 1);
}

void AweController::onTapTopic(int i) {
  if (i < 0 || i >= tops.size()) return;
  topIndex = i;
  aweIndex = 0;
  _rebuild();
}

void AweController::onDelTopic(int i) {
  // Position 0 is refused before the range check, even when it is the only topic.
  if (i == 0) {
    Loading::error(QStringLiteral("有且只一个主线, 不能删除"));
    return;
  }
  if (i < 0 || i >= tops.size()) return;
  tops.removeAt(i);
  // Selects the topic that moved into position i, or else the new last one. Deleting i 3 of 4
  // selects 2.
  onTapTopic(i < tops.size() ? i : i - 1);
}

void AweController::onAddAwe(AweTp tp) {
  auto* list = _awes();
  if (!list) return;  // no topic to add to
  // The position is size+1, so an item added to a topic of three gets id "4".
  list->append(newAwe(tp, int(list->size()) + 1));
  onTapAwe(int(list->size()) - 1);
}

void AweController::onTapAwe(int i) {
  if (i < 0 || i >= awes().size()) return;
  aweIndex = i;
  _rebuild();
}

void AweController::onUpAwe(int i) {
  auto* list = _awes();
  if (!list || i <= 0 || i >= list->size()) return;
  // The selection follows the moved item, and the ids are renumbered to the new order.
  list->swapItemsAt(i, i - 1);
  aweIndex = i - 1;
  _genAweID();
  _rebuild();
}

void AweController::onDownAwe(int i) {
  auto* list = _awes();
  // The last item cannot move down, and the first cannot move up (see onUpAwe).
  if (!list || i < 0 || i >= list->size() - 1) return;
  list->swapItemsAt(i, i + 1);
  aweIndex = i + 1;
  _genAweID();
  _rebuild();
}

void AweController::onDelAwe(int i) {
  auto* list = _awes();
  if (!list || i < 0 || i >= list->size()) return;
  list->removeAt(i);
  if (!list->isEmpty()) {
    _genAweID();
    // Selects the item that took position i, or else the new last one, and rebuilds through
    // onTapAwe.
    onTapAwe(i < list->size() ? i : i - 1);
    return;
  }
  aweIndex = 0;  // nothing left to select: no preview, no editor
  _rebuild();
}

void AweController::onDoneAwe(const AweModel& item) {
  auto* list = _awes();
  if (!list || aweIndex < 0 || aweIndex >= list->size()) return;
  (*list)[aweIndex] = item;
  _rebuild();
}

void AweController::_genAweID() {
  auto* list = _awes();
  if (!list) return;
  for (int i = 0; i < list->size(); ++i) (*list)[i].id = QString::number(i + 1);
}

}  // namespace qor
