// A plain text field with a rounded border, and the search field.
//
//   new InputWidget(InputWidgetType::textBorder, &c->keyCtl, "关键词",
//                   {.onChanged = [c](const QString&) { c->reload(); }});
//   InputWidget::search(&c->keyCtl, "关键词",
//                       {.onChanged = [c](const QString&) { c->getData(); }});
//
// `onChanged` runs on every edit of the user, `onSubmitted` on Enter (one-line
// fields). The search field has a search icon in front and a cancel icon at
// the end; the cancel icon empties the text controller and calls neither
// callback (listeners of the controller itself still see the change).
#pragma once

#include "common/frame/obs.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace qor {

namespace detail {
class TextField;
}

enum class InputWidgetType { textBorder, search };

// Designated initialisers must follow this order of fields.
struct InputWidgetOptions {
  std::function<void(const QString&)> onSubmitted{};
  std::function<void(const QString&)> onChanged{};
  int maxLines = 1;
  int minLines = 1;
  QWidget* prefix = nullptr;             // placed in front, at least 30 wide
  std::optional<QColor> fillColor{};       // none: transparent
  std::optional<QMargins> contentPadding{};  // none: 10 across, 8 up and down
  // After the clear icon (search) emptied the field; none: nothing more.
  std::function<void()> onCleared{};
};

struct InputSearchOptions {
  std::function<void(const QString&)> onChanged{};
  std::function<void(const QString&)> onSubmitted{};
  std::function<void()> onCleared{};  // after the clear icon emptied the field
};

class InputWidget : public QWidget {
  Q_OBJECT
 public:
  // `controller` holds the field's text (may be none: the field keeps its own).
  InputWidget(InputWidgetType type, Obs<QString>* controller, const QString& hint,
              const InputWidgetOptions& o = {}, QWidget* parent = nullptr);

  // One line, the search icon in front (24, the outline-variant colour), fill
  // colour the theme's surface at 50 %.
  static InputWidget* search(Obs<QString>* controller, const QString& hint,
                             const InputSearchOptions& o = {}, QWidget* parent = nullptr);

  InputWidgetType type() const { return _type; }
  QString text() const;
  QString hint() const { return _hint; }
  detail::TextField* field() const { return _field; }
  QWidget* prefix() const { return _prefix; }
  // The cancel icon of the search field; none for textBorder.
  QToolButton* clearButton() const { return _clear; }
  QColor fillColor() const { return _fill; }
  QColor borderColor() const { return _border; }

  void setOnChanged(std::function<void(const QString&)> fn) { _onChanged = std::move(fn); }
  void setOnSubmitted(std::function<void(const QString&)> fn) { _onSubmitted = std::move(fn); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  InputWidgetType _type;
  QString _hint;
  detail::TextField* _field = nullptr;
  QWidget* _prefix = nullptr;
  QToolButton* _clear = nullptr;
  QColor _fill;
  QColor _border;
  std::function<void(const QString&)> _onChanged{};
  std::function<void()> _onCleared{};
  std::function<void(const QString&)> _onSubmitted{};
};

}  // namespace qor
