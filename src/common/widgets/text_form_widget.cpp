/*
 * Builds a form text field: a one-line TextField bound to the screen's text controller sits inside
 * a rounded outline box, with an optional prefix icon centred at its left and an error text below
 * for the validator's message. Each edit the user makes, as reported by the field's edited()
 * signal, goes to editedByUser() of the validated-field base. When autofocus is set, the first
 * show moves focus into the field on the next turn of the event loop.
 */
#include "common/widgets/text_form_widget.h"

#include "common/style/colors.h"
#include "common/style/text.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qor {

namespace {

// The outlined box around the icon and the text.
class OutlineBox : public QWidget {
 public:
  explicit OutlineBox(const QColor& c) : _color(c) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_color, 1));
    p.setBrush(Qt::NoBrush);
    // The rect is inset by half a pixel so the 1 px antialiased pen lands on whole pixels and is
    // not cut off at the widget's edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  }

 private:
  QColor _color;
};

QColor faded(QColor c, double opacity) {
  c.setAlphaF(float(c.alphaF() * opacity));
  return c;
}

}  // namespace

TextFormWidget::TextFormWidget(Obs<QString>* controller, QWidget* prefixIcon, const QString& hint,
                               const TextFormWidgetOptions& o, QWidget* parent)
    : QWidget(parent),
      detail::ValidatedField(o.validator),
      _prefix(prefixIcon),
      _autofocus(o.autofocus),
      _obscure(o.obscure),
      _readOnly(o.readOnly) {
  setObjectName(QStringLiteral("TextFormWidget"));
  // maxLines stays at its default of 1, so the field is always a single QLineEdit and `obscure`
  // takes effect here, once.
  _field = new detail::TextField({.obscure = _obscure, .readOnly = _readOnly});
  _field->setObjectName(QStringLiteral("field"));
  _field->setPlaceholder(hint);
  _field->setPlaceholderColor(faded(AppColors::secondary(), 0.5));
  _field->setTextColor(AppColors::secondary());
  _field->setTextFont(AppTextStyles::bodyLarge().withSize(o.fontSize).withWeight(500).font);
  // The editor draws no background or border of its own, so only OutlineBox's outline shows around
  // the text.
  _field->editor()->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
  _field->bind(controller);
  connect(_field, &detail::TextField::edited, this, [this] { editedByUser(); });

  auto* box = new OutlineBox(AppColors::surfaceVariant());
  box->setObjectName(QStringLiteral("box"));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(1, 1, 1, 1);
  h->setSpacing(0);
  if (_prefix) {
    auto* lead = new QWidget;
    lead->setObjectName(QStringLiteral("prefix"));
    // The prefix column is at least 30 px wide, with the icon centred in it.
    lead->setMinimumWidth(30);
    auto* l = new QHBoxLayout(lead);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_prefix, 0, Qt::AlignCenter);
    h->addWidget(lead);
  }
  auto* content = new QWidget;
  auto* c = new QHBoxLayout(content);
  c->setContentsMargins(15, 8, 15, 8);
  c->addWidget(_field);
  // Stretch 1 gives the text content all the width the prefix leaves.
  h->addWidget(content, 1);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  v->addWidget(box);
  v->addWidget(makeErrorText());
}

QString TextFormWidget::text() const { return _field->text(); }

void TextFormWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // _focused limits this to the first show. With a 0 ms delay, setFocus waits for the event loop,
  // and because _field is the context object the call is dropped if the field is destroyed first.
  if (_autofocus && !_focused) {
    _focused = true;
    QTimer::singleShot(0, _field, [f = _field] { f->setFocus(Qt::OtherFocusReason); });
  }
}

}  // namespace qor
