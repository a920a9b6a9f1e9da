#include "common/widgets/dialogs.h"

#include "common/frame/router.h"
#include "common/style/colors.h"
#include "common/utils/window_util.h"
#include "common/widgets/overlay_widget.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace qor::dialogs {
namespace {

// Waits for the dialog's end: its `finished` signal, or its destruction.
// The result is read inside `finished`, where the dialog surely exists; the
// coroutine is resumed later from the event loop, with the application as
// the context so the resume cannot be dropped along with the dialog.
class DialogEnd {
 public:
  DialogEnd(QDialog* dialog, std::function<void(int)> read)
      : _dialog(dialog), _read(std::move(read)) {}

  bool await_ready() const noexcept { return _dialog.isNull(); }

  void await_suspend(std::coroutine_handle<> h) {
    auto done = std::make_shared<bool>(false);
    // `this` lives in the awaiting frame until the resume; `done` guards any
    // later signal.
    auto end = [this, h, done](int code, bool alive) {
      if (*done) return;
      *done = true;
      _code = code;
      if (alive && _read) _read(code);
      QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); },
                                Qt::QueuedConnection);
    };
    QObject::connect(_dialog, &QDialog::finished, _dialog, [end](int code) { end(code, true); });
    QObject::connect(_dialog, &QObject::destroyed, QCoreApplication::instance(),
                     [end] { end(QDialog::Rejected, false); });
  }

  int await_resume() const noexcept { return _code; }

 private:
  QPointer<QDialog> _dialog;
  std::function<void(int)> _read;
  int _code = QDialog::Rejected;
};

// The dimmed layer over a window while one of its dialogs is open. It follows
// the window's size, stays under the progress overlay (whose toasts still
// show) and takes the clicks meant for what lies under it.
class Backdrop final : public QWidget {
 public:
  explicit Backdrop(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("DialogBackdrop"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    for (auto* overlay : window->findChildren<OverlayWidget*>(QString(), Qt::FindDirectChildrenOnly))
      stackUnder(overlay);
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QColor dim = AppColors::scheme().scrim.isValid() ? AppColors::scheme().scrim : QColor(Qt::black);
    dim.setAlphaF(0.4f);
    QPainter(this).fillRect(rect(), dim);
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// While a dialog is open the window under it takes no input. When that
// window becomes the active one all the same (a press on it that the
// window manager answers by giving it the keyboard, say a second press on
// the button that opened the dialog), the keyboard goes back to the dialog,
// so that what is typed next reaches the dialog's field.
class KeyboardToDialog final : public QObject {
 public:
  KeyboardToDialog(QDialog* dialog, QWidget* under) : QObject(dialog), _dialog(dialog) {
    under->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::WindowActivate || !_dialog || !_dialog->isVisible()) return false;
    // After the activation has been handled to its end.
    QMetaObject::invokeMethod(
        this,
        [d = _dialog] {
          if (d && d->isVisible() && QApplication::activeWindow() != d) d->activateWindow();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QPointer<QDialog> _dialog;
};

bool isField(const QWidget* w) {
  return w->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The first field of `dialog` in its Tab order takes focus, unless its
// builder already gave focus to a widget of its own. Nothing when it has no
// field (a calendar, buttons only): the toolkit's choice stands.
void focusFirstField(QDialog* dialog) {
  QWidget* had = dialog->focusWidget();
  if (had && had != dialog) return;
  QWidget* w = dialog;
  while ((w = w->nextInFocusChain()) && w != dialog) {
    if (!dialog->isAncestorOf(w) || !w->isVisibleTo(dialog) || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || !isField(w)) continue;
    w->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
}

// Puts `dialog` over the middle of `anchor`, the widget it was opened for.
void centreOn(QDialog* dialog, QWidget* anchor) {
  if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
  QRect r(QPoint(0, 0), dialog->frameGeometry().size());
  r.moveCenter(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()).center());
  dialog->move(r.topLeft());
}

QDialogButtonBox* okCancel(QDialog* dlg) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName(QStringLiteral("DialogButtons"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("DialogOk"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("DialogCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  return buttons;
}

}  // namespace

// The dialog stands centred on its parent widget (the main window when it has
// none), over a dimmed backdrop that covers the window until it has ended.
Task<int> run(QDialog* dialog, std::function<void(int)> read) {
  if (!dialog) co_return QDialog::Rejected;
  QPointer<QDialog> guard(dialog);
  // Deleted here, after the result was read, never by its own close.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (!dialog->parentWidget()) {
    if (QMainWindow* window = WindowUtil::window())
      dialog->setParent(window, dialog->windowFlags() | Qt::Dialog);
  }
  QPointer<QWidget> backdrop;
  if (QWidget* anchor = dialog->parentWidget()) {
    backdrop = new Backdrop(anchor->window());
    centreOn(dialog, anchor);
    new KeyboardToDialog(dialog, anchor->window());
  }
  dialog->open();
  focusFirstField(dialog);
  const int code = co_await DialogEnd(dialog, std::move(read));
  delete backdrop.data();
  QPointer<QWidget> under = guard && guard->parentWidget() ? guard->parentWidget()->window() : nullptr;
  if (guard) guard->deleteLater();
  // The keyboard goes back to the window under the dialog: to what had focus
  // there (or the copy a rebuild made of it), else to its screen's first field.
  if (under && under->isVisible()) {
    QWidget* now = QApplication::focusWidget();
    if (!now || !now->isVisible() || now->window() == guard.data()) {
      under->activateWindow();
      QWidget* back = under->focusWidget();
      if (back && back->isVisible()) {
        back->setFocus(Qt::OtherFocusReason);
      } else {
        for (ScreenStack* s : under->findChildren<ScreenStack*>())
          if (s->isVisible()) {
            s->focusCurrent();
            break;
          }
      }
    }
  }
  co_return code;
}

// ---- RoundedDialog ----

RoundedDialog::RoundedDialog(int radius, QWidget* parent) : QDialog(parent), _radius(radius) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
  p.fillPath(path, AppColors::background());
  p.setPen(QPen(AppColors::outline(), 1));
  p.drawPath(path);
}

// ---- The pickers ----

QDialog* makeDatePicker(QDate value, QWidget* parent) {
  auto* dlg = new RoundedDialog(15, parent);
  dlg->setObjectName(QStringLiteral("PubDatePicker"));
  dlg->setWindowTitle(QStringLiteral("选择日期"));
  auto* lay = new QVBoxLayout(dlg);
  lay->setContentsMargins(15, 15, 15, 15);
  auto* cal = new QCalendarWidget;
  cal->setObjectName(QStringLiteral("PubDateCalendar"));
  if (value.isValid()) cal->setSelectedDate(value);
  lay->addWidget(cal);
  QObject::connect(cal, &QCalendarWidget::activated, dlg, &QDialog::accept);
  lay->addWidget(okCancel(dlg));
  return dlg;
}

Task<std::optional<QDate>> pickDate(QDate value, QWidget* parent) {
  QDialog* dlg = makeDatePicker(value, parent);
  co_return co_await pick(dlg, [](QDialog& d) {
    return d.findChild<QCalendarWidget*>(QStringLiteral("PubDateCalendar"))->selectedDate();
  });
}

QDialog* makeTimePicker(QTime value, QWidget* parent) {
  auto* dlg = new QDialog(parent);
  dlg->setObjectName(QStringLiteral("PubTimePicker"));
  dlg->setWindowTitle(QStringLiteral("选择时间"));
  auto* lay = new QVBoxLayout(dlg);
  auto* edit = new QTimeEdit(value.isValid() ? value : QTime(0, 0));
  edit->setObjectName(QStringLiteral("PubTimeEdit"));
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  lay->addWidget(edit);
  lay->addWidget(okCancel(dlg));
  return dlg;
}

Task<std::optional<QTime>> pickTime(QTime value, QWidget* parent) {
  QDialog* dlg = makeTimePicker(value, parent);
  co_return co_await pick(dlg, [](QDialog& d) {
    return d.findChild<QTimeEdit*>(QStringLiteral("PubTimeEdit"))->time();
  });
}

QPushButton* addCancelOkRow(QDialog* dialog, QBoxLayout* lay, const QString& cancelName,
                            const QString& okName, const QString& okText) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName(cancelName);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* ok = new QPushButton(okText);
  ok->setObjectName(okName);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  lay->addLayout(buttons);
  return ok;
}

}  // namespace qor::dialogs
