// A list row: a leading widget, a column of the first, second and (optional)
// third line, and an optional trailing column. The row itself takes no taps.
//
//   new ListTileWidget(avatar, new TextWidget(phone, style), new TextWidget(name, style),
//                      {.trailing = {deleteButton}});
#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace qor {

// Designated initialisers must follow this order of fields.
struct ListTileWidgetOptions {
  QWidget* description = nullptr;       // third line
  std::optional<int> leadingSpace{};      // none: 5
  std::optional<QMargins> padding{};      // none: 15 across, 8 up and down
  std::optional<QList<QWidget*>> trailing{};
};

class ListTileWidget : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of every widget given; any may be none.
  ListTileWidget(QWidget* leading, QWidget* subtitle, QWidget* title,
                 const ListTileWidgetOptions& o = {}, QWidget* parent = nullptr);

  QWidget* leading() const { return _leading; }
  QWidget* title() const { return _title; }
  QWidget* subtitle() const { return _subtitle; }
  QWidget* description() const { return _description; }
  // The trailing column; none without trailing widgets.
  QWidget* trailingColumn() const { return _trailing; }

 private:
  QWidget* _leading = nullptr;
  QWidget* _title = nullptr;
  QWidget* _subtitle = nullptr;
  QWidget* _description = nullptr;
  QWidget* _trailing = nullptr;
};

}  // namespace qor
