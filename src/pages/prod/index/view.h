// The product grid (nested route "/index", "/list", ...): the search field
// and the add buttons above a paged grid of product tiles.
#pragma once

#include <QWidget>

namespace qor {

class PagedList;
class ProdIndexController;

class ProdIndexPage : public QWidget {
  Q_OBJECT
 public:
  explicit ProdIndexPage(QWidget* parent = nullptr);
  PagedList* list() const { return _list; }

 private:
  QWidget* _buildAppBar(ProdIndexController* c);
  PagedList* _list = nullptr;
};

}  // namespace qor
