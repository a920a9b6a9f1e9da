// The add-staff screen ("/opa" of navigator 6).
#pragma once

#include <QWidget>

namespace qor {

class ActorInfoController;

class ActorPage : public QWidget {
  Q_OBJECT
 public:
  explicit ActorPage(QWidget* parent = nullptr);
  ActorInfoController* controller() const { return _c; }

 private:
  static QWidget* _buildResult(ActorInfoController* c);
  ActorInfoController* _c = nullptr;
};

}  // namespace qor
