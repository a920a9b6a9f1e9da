#include "common/widgets/mark_row.h"

#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace qor::detail {

TextWidget* MarkRow::layOut(QWidget* mark, QWidget* markBox, const QString& label) {
  mark->setFocusPolicy(Qt::TabFocus);
  QPalette p = mark->palette();
  p.setColor(QPalette::Highlight, AppColors::primary());
  mark->setPalette(p);
  auto* text = new TextWidget(label, TextWidget::labelStyle());
  text->setObjectName(QStringLiteral("label"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(markBox ? markBox : mark);
  h->addWidget(text);
  setCursor(Qt::PointingHandCursor);
  return text;
}

void MarkRow::mousePressEvent(QMouseEvent* e) {
  _pressed = e->button() == Qt::LeftButton;
  e->accept();
}

void MarkRow::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap =
      _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  _pressed = false;
  e->accept();
  if (tap) onRowTap();
}

}  // namespace qor::detail
