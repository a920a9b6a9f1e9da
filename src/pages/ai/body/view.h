// The body-part question bank, first page of the questionnaire area: the
// body diagram beside the topic editor of the chosen part.
#pragma once

#include "common/components/awe/awe_editor_view.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/diagrams.h"

#include <QPointer>
#include <QWidget>

namespace qor {

class AiBodyController;
class AiDiagram;

class AiBodyPage : public QWidget, protected AweEditorView {
  Q_OBJECT
 public:
  explicit AiBodyPage(QWidget* parent = nullptr);

  AiBodyController* controller() const { return _c; }
  // The diagram shown now.
  AiDiagram* diagram() const { return _diagram; }

 protected:
  QString _topicsTitle() const override;
  bool _offerAddTopic() const override;

 private:
  void _syncDiagram();

  QPointer<AiBodyController> _c;
  QWidget* _diagramHost = nullptr;
  QPointer<AiDiagram> _diagram;
  int _layer = -1;
};

}  // namespace qor
