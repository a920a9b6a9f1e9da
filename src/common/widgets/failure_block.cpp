#include "common/widgets/failure_block.h"

#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/text_widget.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace qor {

FailureBlock::FailureBlock(const QStringList& causes, std::function<void()> onRetry,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FailureBlock"));
  // Every line, wrapped at the page's width: no cause is cut.
  _text = new TextWidget(QString(), TextStyle::of(15, 500),
                         {.color = QColor(swatch::red), .maxLines = 0, .softWrap = true});
  _text->setAlignment(Qt::AlignHCenter);
  QSizePolicy tp(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tp.setHeightForWidth(true);
  _text->setSizePolicy(tp);
  _onRetry = onRetry;
  _retry = ButtonWidget::refresh(std::move(onRetry));
  setNames(QStringLiteral("FailureText"), QStringLiteral("FailureRetry"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(20, 60, 20, 20);
  lay->setSpacing(8);
  lay->addWidget(_text);
  lay->addWidget(_retry, 0, Qt::AlignHCenter);
  lay->addStretch(1);
  setCauses(causes);
}

void FailureBlock::setCauses(const QStringList& causes) {
  // Every cause is a line, also two loads that failed with the same words.
  QStringList lines;
  for (const QString& c : causes)
    if (!c.isEmpty()) lines << c;
  const QString text = lines.join(QLatin1Char('\n'));
  if (text != _text->text()) {
    _text->setText(text);
    updateGeometry();
  }
  // Not yet in a page, it shows with the page (shown alone it would be a window).
  if (lines.isEmpty()) hide();
  else if (parentWidget()) show();
}

void FailureBlock::setNames(const QString& text, const QString& retry) {
  _text->setObjectName(text);
  _retry->setObjectName(retry);
}

QString FailureBlock::text() const { return _text->text(); }

void FailureBlock::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier && _onRetry) {
    e->accept();
    _onRetry();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace qor
