// The application list page: the search row and "导出excel" in the app bar,
// the eight status tabs, and one paged list per tab.
#pragma once

#include "qorcart.pb.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>

class QPainter;
class QPushButton;
class QStackedWidget;

namespace qor {

class PagedList;
class PartBox;
class RequIndexController;

// One application row, painted: the columns, their widths and texts.
class RequItemWidget {
 public:
  static constexpr int kHeight = 36;
  // The header texts; widths as in columnWidths() (0: the rest of the row).
  static const QStringList& headers();
  static const std::array<int, 9>& columnWidths();
  // The column boxes inside `row`.
  static std::array<QRect, 9> columns(const QRect& row);
  // What the columns of `row` show.
  static QStringList texts(const qcart::RequInfo& row);
  static void paint(QPainter& p, const QRect& rect, const qcart::RequInfo& row, bool hovered);
};

// One tab: the header row above the paged list, or "无数据" without rows.
class RequTabPage : public QWidget {
  Q_OBJECT
 public:
  RequTabPage(RequIndexController* c, int tab, QWidget* parent = nullptr);
  // Follows the controller's rows and paging state.
  void sync();
  PagedList* list() const { return _list; }
  QWidget* header() const { return _header; }

 private:
  RequIndexController* _c;
  int _tab;
  QWidget* _header = nullptr;
  PagedList* _list = nullptr;
};

// The list view bound to the registered controller.
class RequView : public QWidget {
  Q_OBJECT
 public:
  explicit RequView(QWidget* parent = nullptr);
  RequTabPage* tabPage(int i) const { return _pages.at(size_t(i)); }
  QPushButton* tabButton(int i) const { return _tabs.at(size_t(i)); }

 private:
  QWidget* _buildSearch();
  void _syncTabs();

  RequIndexController* _c = nullptr;
  QStackedWidget* _stack = nullptr;
  std::array<QPushButton*, 8> _tabs{};
  std::array<RequTabPage*, 8> _pages{};
};

// The list page of the area's navigator ("/index").
class RequIndexPage : public QWidget {
  Q_OBJECT
 public:
  explicit RequIndexPage(QWidget* parent = nullptr);
  RequView* view() const { return _view; }

 private:
  RequView* _view = nullptr;
};

}  // namespace qor
