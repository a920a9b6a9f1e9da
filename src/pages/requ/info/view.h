// The application detail ("/info" of the applications navigator): the
// application, its delivery, product and log, the applicant with the answers,
// the applicant's health cards, and the actions in the app bar.
#pragma once

#include <QString>
#include <QWidget>

namespace qor {

class RequInfoController;

class RequInfoPage : public QWidget {
  Q_OBJECT
 public:
  explicit RequInfoPage(QWidget* parent = nullptr);
  RequInfoController* controller() const { return _c; }

 private:
  QWidget* _build();
  QWidget* _buildBar();
  // What stands in place of the cards while the application is not shown.
  QWidget* _stateBlock();
  QWidget* _baseCard();
  QWidget* _userCard();
  QWidget* _dueUnreadableCard();
  QWidget* _cardsCard();
  void _openDialog(int kind);
  // Focus on the screen's next action, once an action has ended.
  void _focusAfterAction();

  RequInfoController* _c = nullptr;
  QString _route;  // the route this screen was opened as
  bool _afterAct = false;  // an action of the screen is under way
};

}  // namespace qor
