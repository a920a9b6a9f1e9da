#include "common/widgets/mark_row.h"

#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace qor::detail {

TextWidget* MarkRow::layOut(QWidget* mark, QWidget* markBox, const QString& label) {
  mark->setFocusPolicy(Qt::TabFocus);
  tintMark(mark);
  // The mark is as tall as a line of the label, beside its middle.
  mark->setStyleSheet(QStringLiteral("QCheckBox::indicator, QRadioButton::indicator"
                                     " { width: %1px; height: %1px; }")
                          .arg(kMarkSize));
  auto* text = new TextWidget(label, TextWidget::labelStyle());
  text->setObjectName(QStringLiteral("label"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(markBox ? markBox : mark, 0, Qt::AlignVCenter);
  h->addWidget(text, 0, Qt::AlignVCenter);
  setCursor(Qt::PointingHandCursor);
  return text;
}

void MarkRow::tintMark(QWidget* mark) {
  const ColorScheme& s = AppColors::scheme();
  QPalette p = mark->palette();
  p.setColor(QPalette::Highlight, AppColors::primary());
  // The square or circle is drawn in Base, its frame from Window and its tick
  // in Text: all three from the theme, so that the mark shows on dark surfaces.
  p.setColor(QPalette::Base, AppColors::background());
  p.setColor(QPalette::Text, AppColors::onSurface());
  p.setColor(QPalette::WindowText, AppColors::onSurface());
  if (AppTheme::isDark()) {
    // The frame is a shade darker than Window: a light outline keeps it clear.
    p.setColor(QPalette::Window, s.outline.isValid() ? s.outline.lighter(150) : QColor(0x9E9E9E));
  }
  mark->setPalette(p);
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
