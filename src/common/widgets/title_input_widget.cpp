/*
 * Lays out a labelled input row: a right-aligned title, a gap, a fixed-width TextField with its
 * error text beneath it, another gap and a trailing note, all wrapped by ex::fittedBox. The
 * options pick a numeric filter or a length limit, the line count and obscuring. Each edit the
 * user makes reaches editedByUser() and then the optional onChanged callback, with the text as the
 * filter left it.
 */
#include "common/widgets/title_input_widget.h"

#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qor {

namespace {

QString css(const QColor& c) {
  // Builds a style sheet colour whose alpha is a fraction, e.g. opaque red gives rgba(255,0,0,1).
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alphaF());
}

}  // namespace

TitleInputWidget::TitleInputWidget(const QString& title, int inputWidth, Obs<QString>* controller,
                                   const TitleInputWidgetOptions& o, QWidget* parent)
    : QWidget(parent),
      detail::ValidatedField(o.validator),
      _numeric(o.numeric),
      _onChanged(o.onChanged) {
  setObjectName(QStringLiteral("TitleInputWidget"));
  // A negative gap is treated as 0.
  const int gap = std::max(0, o.gap);

  _title = new TextWidget(title, TextStyle::of(o.fontSize, 500), {});
  _title->setObjectName(QStringLiteral("title"));
  _title->setAlignment(Qt::AlignRight);
  if (o.titleWidth) _title->setFixedWidth(std::max(0, *o.titleWidth));

  // minLines equals maxLines, so a multi-line field holds a fixed height of maxLines lines instead
  // of growing. A maxLines below 1 gives one line, and obscuring applies only to one-line fields.
  _field = new detail::TextField({.maxLines = std::max(1, o.maxLines),
                                  .minLines = std::max(1, o.maxLines),
                                  .obscure = o.obscure && o.maxLines <= 1});
  _field->setObjectName(QStringLiteral("field"));
  // The numeric filter ignores the previous text, and when numeric is set maxLength is not applied
  // at all.
  if (_numeric) {
    _field->setFilter([](const QString& now, const QString&) {
      return detail::TextField::numericOnly(now);
    });
  } else if (o.maxLength > 0) {
    const int max = o.maxLength;
    _field->setFilter([max](const QString& now, const QString& before) {
      return detail::TextField::limitLength(now, before, max);
    });
  }
  _field->setTextFont(TextStyle::of(o.fontSize, 400).font);
  _field->setAlignment(_numeric ? Qt::AlignRight : Qt::AlignLeft);
  // Dense, filled, 1 px black outline with corner radius 4, 5 px inside.
  const QString sheet =
      QStringLiteral("border:1px solid black;border-radius:4px;padding:5px;background:%1;color:%2;")
          .arg(css(AppColors::surfaceVariant()), css(AppColors::secondary()));
  // The sheet goes on the editor itself. TextField refits a multi-line editor's height on style
  // and polish events, so the border and padding are counted in that height.
  _field->editor()->setStyleSheet(sheet);
  _field->bind(controller);
  _field->setFixedWidth(std::max(0, inputWidth));
  connect(_field, &detail::TextField::edited, this, [this](const QString& t) {
    editedByUser();
    if (_onChanged) _onChanged(t);
  });

  TextWidget* error = makeErrorText();
  // The error text has the field's width, so its message stays under the field.
  error->setFixedWidth(std::max(0, inputWidth));

  auto* fieldBox = new QWidget;
  auto* v = new QVBoxLayout(fieldBox);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  v->addWidget(_field);
  v->addWidget(error);

  // The note is always created; without one it is empty and takes no space, though the gap before
  // it is still added.
  _note = new TextWidget(o.note.value_or(QString()), TextStyle::of(o.fontSize, 500), {});
  _note->setObjectName(QStringLiteral("note"));

  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(_title);
  h->addSpacing(gap);
  h->addWidget(fieldBox);
  h->addSpacing(gap);
  h->addWidget(_note);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(ex::fittedBox(row));
}

QString TitleInputWidget::text() const { return _field->text(); }

}  // namespace qor
