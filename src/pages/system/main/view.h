// The main window, the screen of route "/": the app bar over the rail and the
// work area. Rebuilt as the part "main" of MainController.
#pragma once

#include <QWidget>

namespace qor {

class MainController;

class MainPage : public QWidget {
  Q_OBJECT
 public:
  // Needs MainBinding to have run for the route.
  explicit MainPage(QWidget* parent = nullptr);

 private:
  static QWidget* _buildView(MainController* c);
};

}  // namespace qor
