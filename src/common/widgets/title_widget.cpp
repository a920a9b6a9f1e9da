/*
 * Builds the title rows declared in the header: each constructor makes label-style TextWidgets at
 * the option's font size, gives the title a fixed, right-aligned width and puts a fixed gap box
 * after it. It then hands the list to fitRow, which lays the widgets out left to right with no
 * spacing inside a fitted box. TitleWidget adds its text only when one is given.
 */
#include "common/widgets/title_widget.h"

#include "common/extension/ex_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qor {

namespace {

// A row of the given widgets inside a fitted box that fills `owner`.
void fitRow(QWidget* owner, const QList<QWidget*>& items, int top = 0) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, top, 0, 0);
  h->setSpacing(0);
  for (QWidget* w : items) h->addWidget(w);
  // This installs the owner's one layout, so fitRow is called once per widget, at the end of each
  // constructor.
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(ex::fittedBox(row));
}

TextWidget* label(const QString& text, int fontSize) {
  return new TextWidget(text, TextWidget::labelStyle(), {.fontSize = fontSize});
}

}  // namespace

TitleWidget::TitleWidget(const QString& title, const TitleWidgetOptions& o, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TitleWidget"));
  _title = label(title, o.fontSize);
  _title->setObjectName(QStringLiteral("title"));
  _title->setAlignment(Qt::AlignRight);
  _title->setFixedWidth(std::max(0, o.titleWidth));
  // Negative widths and gaps are clamped to 0: a gap of -3 gives an empty box of zero width.
  QList<QWidget*> items{_title, ex::sizedBox(std::max(0, o.gap), 0)};
  if (o.text) {
    _text = label(*o.text, o.fontSize);
    _text->setObjectName(QStringLiteral("text"));
    items << _text;
  }
  fitRow(this, items);
}

TitleTextWidget::TitleTextWidget(const QString& title, const QString& value, int valueWidth,
                                 const TitleTextWidgetOptions& o, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TitleTextWidget"));
  _title = label(title, o.fontSize);
  _title->setObjectName(QStringLiteral("title"));
  _title->setAlignment(Qt::AlignRight);
  _title->setFixedWidth(std::max(0, o.titleWidth));
  _value = label(value, o.fontSize);
  _value->setObjectName(QStringLiteral("value"));
  _value->setFixedWidth(std::max(0, valueWidth));
  fitRow(this, {_title, ex::sizedBox(std::max(0, o.gap), 0), _value}, std::max(0, o.top));
}

}  // namespace qor
