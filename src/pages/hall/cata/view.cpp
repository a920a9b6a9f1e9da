/*
 * Builds the category page: a header bar, a fixed-width left column with the category tree over
 * the editor of the selected category, the placement list on the right, and a failure block beside
 * them for when the tree could not be loaded. All state lives in a CataController taken from the
 * Registry, and every widget callback reaches it through a QPointer guard, so a callback that
 * fires after the controller is gone does nothing. A PartSet subscribed to "cata" calls _sync on
 * each update, which applies the load state, rebinds the tree and refreshes the editor and the
 * list. The tree box filters context-menu events, including those of rows added later, to pop up
 * the menu built by makeMenu.
 */
#include "pages/hall/cata/view.h"

#include "common/api/channel.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/icons.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/cata/controller.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {
namespace {


// Every caption in the editor uses the shared label style, so the rows line up alike.
TextWidget* caption(const QString& text) {
  return new TextWidget(text, TextWidget::labelStyle());
}

}  // namespace

CataPage::CataPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CataPage"));
  // The controller comes from the Registry; _c keeps it as a QPointer, so _sync and the menu can
  // tell when it is gone.
  CataController* c = &Registry::findOrPut<CataController>();
  _c = c;
  // Each lambda below captures this guard instead of the raw pointer and checks it before calling
  // the controller.
  QPointer<CataController> ctl(c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(hallAppBar(
      QStringLiteral("三级分类树:  1) 只叶子才可被对象引用   2) 叶子节点可入[首页九快捷]   "
                     "3) 分类下对象可排行"),
      QStringLiteral("Cata"), [ctl] {
        // A press that arrives after the controller is destroyed does nothing.
        if (!ctl) return;
        // Without a tree there are no entries to show: the tree first.
        if (ctl->treeState.failed()) (void)ctl->reload();
        else ctl->getData();
      }));

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  lay->addLayout(body, 1);

  // Left: the tree over the editor, on a tinted column.
  auto* left = new QWidget;
  left->setObjectName(QStringLiteral("CataLeft"));
  // Fixed at 350 pixels; the placement list added with stretch 1 takes the remaining width.
  left->setFixedWidth(350);
  left->setAutoFillBackground(true);
  QPalette lp = left->palette();
  QColor tint = AppColors::primaryContainer();
  // The column's background is the primary container colour at 35% opacity.
  tint.setAlphaF(0.35f);
  lp.setColor(QPalette::Window, tint);
  left->setPalette(lp);
  auto* col = new QVBoxLayout(left);
  col->setContentsMargins(5, 5, 5, 5);
  col->setSpacing(5);

  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("CataTreeBox"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setAutoFillBackground(true);
  auto* fl = new QVBoxLayout(frame);
  fl->setContentsMargins(2, 2, 2, 2);
  _tree = new TreeView(
      c->treeCtl,
      [ctl](const QString& key, bool open) {
        if (ctl) ctl->onExpandCata(key, open);
      },
      [ctl](const QString& key) {
        if (ctl) ctl->onCataTap(key);
      },
      TreeViewTheme::active(), {.allowParentSelect = true, .supportParentDoubleTap = true});
  _tree->setObjectName(QStringLiteral("CataTree"));
  fl->addWidget(_tree);
  _treeBox = frame;
  // A right click anywhere on the box opens the menu.
  frame->installEventFilter(this);
  // Only the widgets that exist now get the filter here; rows created later get it in eventFilter
  // on ChildAdded.
  for (QWidget* w : frame->findChildren<QWidget*>()) w->installEventFilter(this);
  col->addWidget(frame, 1);

  _editor = new QWidget;
  _editor->setObjectName(QStringLiteral("CataEditor"));
  // With the editor at a fixed 240 pixels, the tree frame, added with stretch 1, takes the rest of
  // the column's height.
  _editor->setFixedHeight(240);
  auto* ed = new QVBoxLayout(_editor);
  ed->setContentsMargins(5, 5, 5, 5);
  ed->setSpacing(5);
  _nameRow = new QWidget;
  auto* nr = new QHBoxLayout(_nameRow);
  nr->setContentsMargins(0, 0, 0, 0);
  nr->addWidget(caption(QStringLiteral("分类名称")));
  auto* name = new InputWidget(InputWidgetType::textBorder, &c->nameCtl, QString(),
                               {.onChanged = [ctl](const QString& t) {
                                 if (ctl) ctl->onChangeName(t);
                               }});
  name->setObjectName(QStringLiteral("CataName"));
  nr->addWidget(name, 1);
  ed->addWidget(_nameRow);
  _details = new QWidget;
  _details->setObjectName(QStringLiteral("CataDetails"));
  // The details layout is emptied and refilled by _syncEditor, only for leaf categories.
  new QVBoxLayout(_details);
  _details->layout()->setContentsMargins(0, 0, 0, 0);
  ed->addWidget(_details);
  // The stretch pushes the save row to the bottom of the editor.
  ed->addStretch(1);
  _saveRow = new QWidget;
  auto* sr = new QHBoxLayout(_saveRow);
  sr->setContentsMargins(0, 0, 0, 0);
  sr->addStretch(1);
  _save = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"), [ctl] {
    if (ctl) ctl->onSaveCata();
  });
  _save->setObjectName(QStringLiteral("CataSave"));
  sr->addWidget(_save);
  // Hidden, the row keeps its room: nothing above it moves when it appears.
  QSizePolicy keep = _saveRow->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  _saveRow->setSizePolicy(keep);
  ed->addWidget(_saveRow);
  col->addWidget(_editor);
  body->addWidget(left);

  _list = new PlacementListView(c);
  body->addWidget(_list, 1);
  _left = left;

  // Starts with the load's causes only when the tree has already failed, otherwise with none.
  _failed = new FailureBlock(c->treeState.failed() ? c->treeState.causes() : QStringList{}, [ctl] {
    if (ctl) (void)ctl->reload();
  });
  _failed->setNames(QStringLiteral("CataLoadFailed"), QStringLiteral("CataLoadRetry"));
  body->addWidget(_failed, 1);

  auto* parts = new PartSet(this, c);
  QPointer<CataPage> self(this);
  parts->add(QStringLiteral("cata"), [self] {
    if (self) self->_sync();
  });
  // Run once now so the first paint matches the controller's current state without waiting for an
  // update.
  _sync();
}

bool CataPage::eventFilter(QObject* o, QEvent* e) {
  // Any context-menu event on the tree box or its filtered descendants ends here; returning true
  // consumes it, so it goes no further.
  if (e->type() == QEvent::ContextMenu) {
    auto* ce = static_cast<QContextMenuEvent*>(e);
    // Asked for by key (the Menu key, Shift+F10): the menu of the row with
    // the keyboard's ring, which is selected first, as a tap would. A right
    // click keeps to the row selected.
    if (ce->reason() == QContextMenuEvent::Keyboard && _c) {
      // The tap is sent only when the keyboard's current row differs from the selected key, so an
      // already selected row is not tapped again.
      if (TreeNode* r = _tree->currentRow(); r && _c->treeCtl.selectedKey() != r->node().key)
        _c->onCataTap(r->node().key);
    }
    QMenu* menu = makeMenu(this);
    // The menu deletes itself once closed; until then the page is its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ce->globalPos());
    return true;
  }
  if (e->type() == QEvent::ChildAdded) {
    // Rows made later (a node opened) take part in the right click too.
    auto* ce = static_cast<QChildEvent*>(e);
    // A widget that joins a filtered object gets the filter too, so its own later children raise
    // ChildAdded to it in turn.
    if (ce->child()->isWidgetType()) ce->child()->installEventFilter(this);
  }
  // Every other event goes through the base filter unchanged.
  return QWidget::eventFilter(o, e);
}

QMenu* CataPage::makeMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("CataMenu"));
  menu->setFixedWidth(150);
  QPointer<CataController> ctl = _c;
  // Without a controller the menu stays empty.
  if (!ctl) return menu;
  // Read once when the menu is built: while the tree is busy every item is disabled, and an open
  // menu does not change afterwards.
  const bool busy = ctl->treeBusy();
  // The helper captures the menu and busy by reference; it only runs inside makeMenu, while both
  // still exist.
  auto add = [&](const char* glyph, QRgb color, const QString& text, const QString& name,
                 std::function<void()> fn) {
    QAction* a = menu->addAction(icons::icon(glyph, QColor(color), 20), text);
    a->setObjectName(name);
    a->setEnabled(!busy);
    // The menu closes first, then the item acts.
    QObject::connect(a, &QAction::triggered, menu, [menu, fn] {
      menu->close();
      fn();
    });
  };
  add("folder", swatch::blue, QStringLiteral("加根分类"), QStringLiteral("CataAddRoot"), [ctl] {
    if (ctl) ctl->onAddCata(false);
  });
  // Offered only for a selected category (cataId non-zero) below level 3, keeping the tree at
  // three levels: a level-2 node gets the item, a level-3 leaf does not.
  if (ctl->cataId != 0 && ctl->selectedLevel() < 3)
    add("create_new_folder", swatch::blue, QStringLiteral("加子分类"), QStringLiteral("CataAddChild"),
        [ctl] {
          if (ctl) ctl->onAddCata();
        });
  // Deleting needs a selected category as well.
  if (ctl->cataId != 0) {
    menu->addSeparator();
    add("delete_sweep", swatch::orange, QStringLiteral("删除"), QStringLiteral("CataDelete"), [ctl] {
      if (ctl) ctl->onDelCata();
    });
  }
  // Reloading is always offered, even with nothing selected.
  menu->addSeparator();
  add("sync", swatch::green, QStringLiteral("刷新"), QStringLiteral("CataReload"),
      [ctl] {
        if (ctl) ctl->initCata();
      });
  return menu;
}

void CataPage::_sync() {
  // The controller may have been destroyed since the update was queued.
  if (!_c) return;
  // No tree came, or the one shown may have moved on: nothing to edit or
  // press but "刷新".
  const bool failed = _c->treeState.failed();
  _failed->setCauses(failed ? _c->treeState.causes() : QStringList{});
  _left->setVisible(!failed);
  _list->setVisible(!failed);
  // The tree is rebound to the controller's tree state on every sync, before the editor and list
  // are refreshed.
  _tree->setController(_c->treeCtl);
  _syncEditor();
  _list->sync();
}

void CataPage::_syncEditor() {
  CataController* c = _c;
  // cataId 0 means no category is selected, which hides the name row and the save row.
  const bool some = c->cataId != 0;
  _nameRow->setVisible(some);
  // The save row appears only when something changed; because it keeps its size when hidden, the
  // editor does not shift.
  _saveRow->setVisible(some && c->anyChange());
  _save->setEnabled(!c->treeBusy());
  // Icon, quick flag and status exist only for level-3 categories.
  const bool leaf = some && c->selectedLevel() == 3;
  // The details are rebuilt only when the id, leaf flag, quick flag, status or logo state differ
  // from the last build, so typing a name does not recreate the check and radio widgets.
  if (_detailsShown.same(Signature() << c->cataId << leaf << c->isQuick << c->stat
                                     << c->logo.isPicked() << c->logo.rawBytes().constData()))
    return;
  QLayout* dl = _details->layout();
  // The old detail widgets are cleared before anything is rebuilt, including when the selection is
  // no longer a leaf.
  ex::clearLayout(dl);
  _details->setVisible(leaf);
  // A non-leaf leaves the details empty and hidden.
  if (!leaf) return;
  QPointer<CataController> ctl(c);

  auto* iconRow = new QWidget;
  auto* ir = new QHBoxLayout(iconRow);
  ir->setContentsMargins(0, 0, 0, 0);
  ir->addWidget(caption(QStringLiteral("分类图标")));
  auto* pic = new AvatarWidget(c->logo, {.size = 100, .cache = false, .radius = 4});
  pic->setObjectName(QStringLiteral("CataIcon"));
  pic->setCursor(Qt::PointingHandCursor);
  // The button is a child of the picture and gets its full 100 by 100 area, matching the avatar
  // size set above.
  auto* tap = new QPushButton(pic);  // an invisible button over the picture takes the tap
  tap->setObjectName(QStringLiteral("CataIconTap"));
  tap->setFlat(true);
  tap->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  tap->setGeometry(0, 0, 100, 100);
  // The picture is the connection's context, so the connection ends when the details are rebuilt.
  QObject::connect(tap, &QPushButton::clicked, pic, [ctl] {
    if (ctl) ctl->onChangLogo();
  });
  ir->addWidget(pic);
  ir->addStretch(1);
  dl->addWidget(iconRow);

  auto* quick = new CheckWidget(QStringLiteral("首页快捷"), c->isQuick, [ctl] {
    // The new value is read from the controller at click time rather than from the flag the widget
    // was built with.
    if (ctl) ctl->onHat(!ctl->isQuick);
  });
  quick->setObjectName(QStringLiteral("CataQuick"));
  dl->addWidget(quick);
  dl->setAlignment(quick, Qt::AlignLeft);

  auto* statRow = new QWidget;
  auto* st = new QHBoxLayout(statRow);
  st->setContentsMargins(0, 0, 0, 0);
  st->addWidget(caption(QStringLiteral("分类状态")));
  // Two radios bound to stat, with values 0 and 1; picking one passes its value to onBan.
  for (auto [label, value] : {std::pair{QStringLiteral("下线"), qint64(0)},
                              std::pair{QStringLiteral("上线"), qint64(1)}}) {
    auto* r = new RadioWidget<qint64>(label, value, c->stat, [ctl](const qint64& v) {
      if (ctl) ctl->onBan(v);
    });
    r->setObjectName(value == 0 ? QStringLiteral("CataOffline") : QStringLiteral("CataOnline"));
    st->addWidget(r);
  }
  st->addStretch(1);
  dl->addWidget(statRow);
}

}  // namespace qor
