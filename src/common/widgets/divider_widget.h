// A horizontal rule `height` high in the theme's outline colour at 25 %.
#pragma once

#include <QWidget>

namespace qor {

class DividerWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DividerWidget(int height, QWidget* parent = nullptr);

  QColor color() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace qor
