// The publish tab of the product editor.
#pragma once

#include <QString>
#include <QWidget>

namespace qor {

class ProdPubPage : public QWidget {
  Q_OBJECT
 public:
  // `tag`: the editor's tag, under which the tab registers its own controller;
  // `id`: the product id as decimal text.
  ProdPubPage(const QString& tag, const QString& id, QWidget* parent = nullptr);
};

}  // namespace qor
