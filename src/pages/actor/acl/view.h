// The rights editor ("/acl" of navigator 6).
#pragma once

#include <QWidget>

namespace qor {

class ActorAclController;

class ActorAclPage : public QWidget {
  Q_OBJECT
 public:
  explicit ActorAclPage(QWidget* parent = nullptr);
  ActorAclController* controller() const { return _c; }

 private:
  static QWidget* _buildBody(ActorAclController* c);
  ActorAclController* _c = nullptr;
};

}  // namespace qor
