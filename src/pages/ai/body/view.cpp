#include "pages/ai/body/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "pages/ai/ai_app_bar.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/diagrams.h"
#include "common/widgets/failure_block.h"

#include <QApplication>
#include <QVBoxLayout>

namespace qor {
namespace {
constexpr int kDiagramWidth = 320;
}  // namespace

AiBodyPage::AiBodyPage(QWidget* parent)
    : QWidget(parent), AweEditorView({.topicWidth = 300, .infoWidth = 320}) {
  setObjectName(QStringLiteral("AiBodyPage"));
  _c = &Registry::findOrPut<AiBodyController>();
  QPointer<AiBodyController> c = _c;

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  QWidget* bar = aiAppBar(
      QStringLiteral("身体部位题库"), QStringLiteral("AiBody"),
      [c] {
        if (c) c->getData();
      },
      [c] {
        if (c) c->onSave();
      });
  lay->addWidget(bar);
  // Saved only over cards that were read, one save at a time.
  if (QWidget* save = bar->findChild<QWidget*>(QStringLiteral("AiBodySave")))
    ex::offWhileRunning(save, _c->save, _c->state);
  auto* parts = new PartSet(this, _c);
  // The diagram stays while its layer does, so its view (sex, side, turn)
  // survives the editor's rebuilds; only the marks follow the selection.
  _diagramHost = new QWidget;
  _diagramHost->setObjectName(QStringLiteral("AiBodyDiagramHost"));
  auto* hostLay = new QVBoxLayout(_diagramHost);
  hostLay->setContentsMargins(0, 0, 0, 0);
  auto* diagramBox = ex::width(aiBox(_diagramHost, QStringLiteral("AiBodyDiagram")), kDiagramWidth);
  parts->add(c->partId(), [this] { _syncDiagram(); });
  _syncDiagram();
  QWidget* panels = parts->box(c->partId(), [this, c]() -> QWidget* {
    if (!c) return new QWidget;
    // Until the cards were read no part is edited: which parts have a card,
    // and what it holds, is not known. A reload that failed says so too; the
    // topics typed stay for when a load succeeds.
    if (c->state.failed()) {
      auto* failed = new FailureBlock(c->state.causes(), [c] {
        if (c) (void)c->getData();
      });
      failed->setNames(QStringLiteral("AiBodyLoadFailed"), QStringLiteral("AiBodyLoadRetry"));
      return failed;
    }
    if (!c->state.everShown()) return new QWidget;
    return buildPanels(c.data());
  });
  auto* body = ex::toRow({ex::align(diagramBox, Qt::AlignTop), ex::expanded(panels)},
                         {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(5)});
  lay->addWidget(ex::padding(body, {.top = 8, .right = 8, .bottom = 8}), 1);
}

QString AiBodyPage::_topicsTitle() const {
  return AiBodyController::panelTitle(_c ? _c->bodyCode : 0);
}

bool AiBodyPage::_offerAddTopic() const { return _c && _c->canEdit() && _c->bodyCode > 0; }

void AiBodyPage::_syncDiagram() {
  QPointer<AiBodyController> c = _c;
  const int layer = c ? c->layer : 0;
  const int code = c ? c->bodyCode : 0;
  if (_diagram && _layer == layer) {
    _diagram->setCurCode(code);
    return;
  }
  // A key on the old diagram's back arrow or mark chose the new layer: the
  // focus goes on with it, to the chosen mark, to the mark of the layer left
  // (head or trunk on the whole body), or to the first one.
  QWidget* f = QApplication::focusWidget();
  const bool hadFocus = _diagram && f && _diagram->isAncestorOf(f);
  const int left = _layer == 1 ? 200 : _layer == 2 ? 300 : 0;
  // The old diagram's back arrow or mark may be the one tapped: it goes once
  // its event is done.
  if (_diagram) {
    _diagramHost->layout()->removeWidget(_diagram);
    _diagram->hide();
    _diagram->deleteLater();
  }
  auto onTap = [c](int tapped) {
    if (c) c->onTapCode(tapped);
  };
  switch (layer) {
    case 2: _diagram = new AiTrunkWidget(code, onTap); break;
    case 1: _diagram = new AiHeaderWidget(code, onTap); break;
    default: _diagram = new AiBodyWidget(code, onTap); break;
  }
  _layer = layer;
  _diagramHost->layout()->addWidget(_diagram);
  if (!hadFocus) return;
  _diagram->show();
  AiMarkWidget* to = _diagram->mark(code);
  if (!to) to = _diagram->mark(left);
  if (!to && !_diagram->area()->marks().isEmpty()) to = _diagram->area()->marks().first();
  if (to) to->setFocus(Qt::OtherFocusReason);
}

}  // namespace qor
