// The application-form tab of the product editor ("申请填报").
#pragma once

#include "common/components/awe/awe_editor_view.h"

#include <QString>
#include <QWidget>

namespace qor {

class ProdAweController;

// AweEditorView is inherited protected; it supplies the panels and this page overrides
// _buildTopicsBlock.
class ProdAwePage : public QWidget, protected AweEditorView {
  Q_OBJECT
 public:
  ProdAwePage(const QString& tag, const QString& id, QWidget* parent = nullptr);
  ~ProdAwePage() override;
  bool granted() const { return _granted; }

 protected:
  QWidget* _buildTopicsBlock(AweController* c) override;

 private:
  QWidget* _buildAppBar(ProdAweController* c);
  // The Registry key of this tab's controller, used both to register it and to remove it.
  QString _tag;
  bool _granted = false;
};

}  // namespace qor
