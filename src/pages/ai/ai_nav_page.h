// The questionnaire area, rail entry "健康助手": a small rail of its own
// ("症状题库", "体检模板") beside the page it chooses. Only the page shown is
// built: the body-part bank keeps its controller while out of view, the exam
// templates get a new controller each time they are shown.
#pragma once

#include "common/widgets/navi_destination.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace qor {

// The rail's state: the selected destination and the fixed destinations.
class AiNavState {
 public:
  struct Dest {
    QString label;
    QString glyph;
  };
  int selected = 0;
  const QList<Dest>& dests() const;

  // Stores the position, then tells the rail's callback.
  void onDestSelected(int position, const std::function<void(int)>& callback);
};

// The area's rail: always extended, the title "健康助手" above the destinations.
class AiNav : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 160;

  explicit AiNav(std::function<void(int)> onDestSelected, QWidget* parent = nullptr);

  const AiNavState& state() const { return _state; }
  NaviDestination* destination(int i) const { return _dests.value(i); }
  void select(int i);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void _apply();

  AiNavState _state;
  std::function<void(int)> _callback;
  QList<NaviDestination*> _dests;
};

class AiNavPage : public QWidget {
  Q_OBJECT
 public:
  explicit AiNavPage(QWidget* parent = nullptr);
  ~AiNavPage() override;

  bool granted() const { return _granted; }
  AiNav* rail() const { return _rail; }
  // The page shown now, none while the area is hidden or refused.
  QWidget* current() const { return _current; }
  int currentIndex() const { return _index; }

  // Shows the page at `position` at once; the page shown before goes.
  void onDestSelected(int position);

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void _show(int position);
  void _drop();

  bool _granted = false;
  int _index = 0;
  AiNav* _rail = nullptr;
  QVBoxLayout* _host = nullptr;
  QPointer<QWidget> _current;
};

}  // namespace qor
