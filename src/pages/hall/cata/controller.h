// The category page of the hall: the three-level category tree with its
// editor, and the entries of the selected category (a placement list).
#pragma once

#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/models/logo.h"
#include "common/widgets/treeview/node.h"
#include "common/widgets/treeview/tree_view_controller.h"
#include "pages/hall/ad/controller.h"
#include "qorcata.pb.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qor {

class CataController : public PlacementController {
  Q_OBJECT
 public:
  static inline const QString kRootLabel = QStringLiteral("所有对象");

  CataController();

  QList<Node> nodes;
  // Every record received since the controller was made (deleted ones stay).
  QHash<qint64, qcata::CataInfo> cataMap;
  TreeViewController treeCtl;
  qint64 cataId = 0;
  LogoInfo logo{QorOss::cata, 0};
  Obs<QString> nameCtl;
  bool nameChanged = false;
  bool isQuick = false;
  bool quickChanged = false;
  qint64 stat = 0;
  bool statChanged = false;
  const QList<qcata::AdItem>& adItems() const { return items(); }

  // The tree: the editor, the menu's changes and the entries act only while
  // it shows and is current. A load that failed, also the reload after a
  // change, shows the failure block with 刷新 in place of the tree, the editor
  // and the entries.
  LoadState treeState{this, {QStringLiteral("cata")}};
  // A change of the tree ("hall.cata", keyed by the category: the one saved
  // or deleted, the parent of one added, 0 for a top-level one), from the
  // press until the reloaded tree shows.
  Action treeEdit{this, {}, QStringLiteral("hall.cata")};
  // A load or a change of the tree is under way: the menu and the save are
  // off (a tree that failed is not shown at all).
  bool treeBusy() const { return treeState.loading() || treeEdit.running(); }
  // Level of the selected node (1 for the top and the root), 0 without one.
  int selectedLevel() const;
  bool anyChange() const { return nameChanged || quickChanged || statChanged; }
  // Why the last load of the tree failed, one cause per line: the page
  // shows it in place of the tree, the editor and the entries. Empty once
  // one came.
  QString treeFailure() const {
    return treeState.failed() ? treeState.causes().join(QLatin1Char('\n')) : QString();
  }
  // The page's "刷新" while the tree failed: the tree, then the entries.
  Task<> reload();

  bool showMove() const override { return cataId > 0; }
  qint64 requestCid() const override { return cataId; }

  void onReady() override;
  void onClose() override;

  // Nodes of the records under `parent` at `level`, each with its subtree, in
  // record order (cata::makeTree, shared with the publish tab's picker).
  // With `map`, every record placed is stored there.
  static QList<Node> _makeTree(const QList<qcata::CataInfo>& records, qint64 parent = 0,
                               int level = 1, QHash<qint64, qcata::CataInfo>* map = nullptr);
  // The icon of a node: open folder with children, starred folder for a
  // quick entry, else a plain folder.
  static Glyph nodeIcon(bool hasChildren, qint64 hat);

  // A GetCata reply made into the tree: the nodes with the root last, the
  // records (added to `known`) and the tree's model opened to `selected`.
  // Made on a worker by initCata: a reply of many records takes a while.
  struct CataTree {
    QList<Node> nodes;
    QHash<qint64, qcata::CataInfo> map;
    TreeViewController ctl;
    qint64 selected = 0;
  };
  static CataTree buildCata(const qcata::GetCataResp& reply, qint64 selected,
                            QHash<qint64, qcata::CataInfo> known = {});

  Task<> initCata();
  // The tree of a GetCata reply: the nodes with the root last, the selected
  // category opened to, the editor's flags against the records as they now
  // stand; then the page follows.
  void applyCata(const qcata::GetCataResp& reply);
  void takeCata(CataTree tree);
  void onCataTap(const QString& key);
  void onExpandCata(const QString& key, bool expanded);
  Task<> onAddCata(bool under = true);
  Task<> onDelCata();
  void onChangeName(const QString& text);
  void onHat(bool value);
  void onBan(qint64 value);
  Task<> onChangLogo();
  Task<> onSaveCata();

 private:
  Task<> _ready();
};

}  // namespace qor
