// The reviews tab of the product editor ("反馈").
#pragma once

#include <QString>
#include <QWidget>

namespace qor {

class PagedList;

class ProdStarPage : public QWidget {
  Q_OBJECT
 public:
  ProdStarPage(const QString& tag, const QString& id, QWidget* parent = nullptr);
  ~ProdStarPage() override;
  PagedList* list() const { return _list; }

 private:
  QString _tag;
  PagedList* _list = nullptr;
};

}  // namespace qor
