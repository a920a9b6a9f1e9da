// The product editor (nested route "/info/<id>[/<tp>]"): the app bar, the tab
// strip and the tab shown. Each opening has a tag of its own (the product id
// and a key unique to the opening) under which the editor's controllers are
// registered, so two open editors never share state.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace qor {

class ProdInfoController;

class ProdInfoPage : public QWidget {
  Q_OBJECT
 public:
  ProdInfoPage(const QString& id, const QString& tp, QWidget* parent = nullptr);
  ~ProdInfoPage() override;

  QString tag() const { return _tag; }
  // The tab labels shown for a route's id and kind text.
  static QStringList tabsFor(const QString& id, const QString& tp);
  QStringList tabs() const { return _tabs; }
  // The page of the tab shown now.
  QWidget* currentTab() const { return _current; }
  // What a tap on tab `position` does: another tab replaces the one shown
  // (its controller and unsaved edits go); the tab shown stays as it is.
  void showTab(int position);

 private:
  QWidget* _buildAppBar();
  QWidget* _buildTabStrip();
  QWidget* _makeTab(int position);

  QString _id;
  QString _tp;
  QString _tag;
  QStringList _tabs;
  QPointer<ProdInfoController> _c;
  QWidget* _host = nullptr;
  QPointer<QWidget> _current;
  int _shown = -1;  // the position of `_current`
};

}  // namespace qor
