// The publish tab ("发布") of the product editor, bound to the
// ProdPubController registered under the editor's tag. The controller lives
// as long as the view: hiding the window's area and showing it again keeps it
// and its unsaved edits; the editor makes a new view when another tab was
// chosen in between.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qor {

class ProdPubController;

class ProdPubPage : public QWidget {
  Q_OBJECT
 public:
  ProdPubPage(const QString& tag, const QString& id, QWidget* parent = nullptr);
  ~ProdPubPage() override;

  ProdPubController* controller() const;
  bool granted() const { return _granted; }

 private:
  void _build();

  QString _tag;
  QString _id;
  bool _granted = false;
  QPointer<ProdPubController> _c;
};

}  // namespace qor
