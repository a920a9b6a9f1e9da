// The exam templates, second page of the questionnaire area: the template
// list and its name box beside the topic editor. The page makes its own
// controller and removes it when it goes.
#pragma once

#include "common/components/awe/awe_editor_view.h"
#include "pages/ai/check/controller.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace qor {

class AiCheckController;
class PagedList;

class AiCheckPage : public QWidget, protected AweEditorView {
  Q_OBJECT
 public:
  explicit AiCheckPage(QWidget* parent = nullptr);
  ~AiCheckPage() override;

  AiCheckController* controller() const { return _c; }
  PagedList* list() const { return _list; }

 private:
  QWidget* _buildTplColumn();
  QWidget* _buildListHeader();
  QWidget* _buildNameAction();
  bool _offerAddTopic() const override;

  QPointer<AiCheckController> _c;
  PagedList* _list = nullptr;
  QWidget* _nameBox = nullptr;
  QVBoxLayout* _listLay = nullptr;
  QVBoxLayout* _nameLay = nullptr;
};

}  // namespace qor
