// The publish tab ("发布") of the product editor, bound to the
// ProdPubController registered under the editor's tag. Each showing of the
// tab makes a new controller, which loads the product again.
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

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void _build();
  void _release();

  QString _tag;
  QString _id;
  bool _granted = false;
  bool _stale = false;  // hidden since the last build: the next show starts afresh
  QPointer<ProdPubController> _c;
  QWidget* _content = nullptr;
};

}  // namespace qor
