// A title with an optional text behind it, and a title with a value.
//
//   new TitleWidget("封面", {.titleWidth = 100});
//   new TitleTextWidget("库存", QString::number(n), 120);      // valueWidth 120
//
// Both are fitted rows: shown at their own size, aligned left and vertically
// centred, clipped where the space is short. Titles are right-aligned in a box
// `titleWidth` wide; every text is in the label style at `fontSize`.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace qor {

class TextWidget;

// Designated initialisers must follow this order of fields.
struct TitleWidgetOptions {
  int titleWidth = 72;
  int fontSize = 15;
  int gap = 7;
  std::optional<QString> text{};
};

class TitleWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TitleWidget(const QString& title, const TitleWidgetOptions& o = {},
                       QWidget* parent = nullptr);

  TextWidget* titleText() const { return _title; }
  TextWidget* text() const { return _text; }  // none without a text

 private:
  TextWidget* _title = nullptr;
  TextWidget* _text = nullptr;
};

struct TitleTextWidgetOptions {
  int fontSize = 15;
  int titleWidth = 80;
  int gap = 10;
  int top = 5;
};

class TitleTextWidget : public QWidget {
  Q_OBJECT
 public:
  TitleTextWidget(const QString& title, const QString& value, int valueWidth,
                  const TitleTextWidgetOptions& o = {}, QWidget* parent = nullptr);

  TextWidget* titleText() const { return _title; }
  TextWidget* valueText() const { return _value; }

 private:
  TextWidget* _title = nullptr;
  TextWidget* _value = nullptr;
};

}  // namespace qor
