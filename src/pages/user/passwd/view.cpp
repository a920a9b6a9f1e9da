/*
 * Builds the password reset page. The controller is created from the route's "acct" argument and
 * is given the route so it can close itself. One PartBox holds the current step, built by
 * buildStep. An update of "my_passwd" rebuilds the whole step only when the step or the failure
 * changed, or the send box is gone. Otherwise it refreshes only the account text and the send
 * button. The Shown record is shared between the builder and that update callback.
 */
#include "pages/user/passwd/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/i18n/translation.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/user/passwd/controller.h"
#include "pages/user/user_screen.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

IconWidget* pwdIcon() {
  return new IconWidget(IconWidgetType::svg,
                        {.path = QStringLiteral("assets/svgs/login_pwd.svg"), .size = 24});
}

// Each primary button is 120 by 40 pixels, matching the empty box that stands in for "上一步" in step
// 1.
QWidget* primary(const QString& text, std::function<void()> fn, const QString& name,
                 std::optional<QColor> color = {}) {
  auto* b = new ButtonWidget(ButtonWidgetType::primary,
                             {.onPressed = std::move(fn), .text = text, .color = color,
                              .width = 120, .height = 40});
  b->setObjectName(name);
  return b;
}

QWidget* sendButton(UserPwdController* c) {
  QPointer<UserPwdController> ctl(c);
  // Counting down it does nothing: no tap, and no stop for Tab.
  std::function<void()> send;
  // left() below 1 means no countdown, so only then does the button get a tap callback.
  if (c->countdown.left() < 1) send = [ctl] { if (ctl) ctl->onSendPin(); };
  auto* b = ButtonWidget::textRoundFilled(UserPwdPage::sendText(c->countdown.left()),
                                          AppColors::background(), std::move(send));
  b->setObjectName(QStringLiteral("PwdSend"));
  b->setFixedWidth(70);
  // The button is also tied to the sendPin action and the load state under the account's key.
  ex::offWhileRunning(b, c->sendPin, c->state, {}, c->key());
  return b;
}

// The form and the buttons of the current step.
QWidget* buildStep(UserPwdController* c, PartBox** sendBox) {
  QPointer<UserPwdController> ctl(c);
  const bool step2 = c->verified;
  // A failed resolution replaces the whole form; its retry runs _initData again.
  if (c->state.failed()) {
    // The account could not be resolved: nothing to send a code to.
    auto* failed = new FailureBlock(c->state.causes(), [ctl] {
      if (ctl) (void)ctl->_initData();
    });
    failed->setNames(QStringLiteral("PwdLoadFailed"), QStringLiteral("PwdLoadRetry"));
    return ex::padding(failed, {.left = 65, .top = 15, .right = 15, .bottom = 15});
  }

  auto* acct = new TextWidget(c->acct(), TextStyle::of(15, 500));
  acct->setObjectName(QStringLiteral("PwdAcct"));
  acct->setFixedWidth(250);

  // In step 2 the verified code stays visible but read-only. Focus starts in the code field in
  // step 1 and in the new password in step 2.
  auto* code = new TextFormWidget(
      &c->codeCtl, IconWidget::glyph(QStringLiteral("security"), 24),
      trKey(QStringLiteral("pin_code")), {.autofocus = !step2, .readOnly = step2});
  code->setObjectName(QStringLiteral("PwdCode"));
  code->setFixedWidth(120);
  // 120 wide with its icon: the text's box keeps a narrow side padding, so
  // that all six digits of a code are in view.
  if (QLayout* box = code->field()->parentWidget()->layout()) box->setContentsMargins(4, 8, 4, 8);
  // The send button lives in its own PartBox so it can be rebuilt each second. The box is handed
  // back through sendBox.
  auto* send = new PartBox([ctl]() -> QWidget* { return ctl ? sendButton(ctl) : new QWidget; });
  *sendBox = send;
  QList<QWidget*> codeRow{code};
  if (step2) {
    auto* ok = IconWidget::glyph(QStringLiteral("check"), 24, QColor(swatch::green));
    ok->setObjectName(QStringLiteral("PwdVerified"));
    codeRow << ok;
  }
  // The gap is narrower when the check icon also sits in the row.
  codeRow << ex::space(step2 ? 47 : 70) << send;

  QList<QWidget*> fields{ex::padding(acct, {.top = 15}),
                         ex::padding(ex::toRow(codeRow, {.mainAxisSize = MainAxisSize::min}),
                                     {.top = 10})};
  if (step2) {
    auto* pwd = new TextFormWidget(&c->pwdCtl, pwdIcon(), trKey(QStringLiteral("user_passwd")),
                                   {.autofocus = true, .obscure = true});
    pwd->setObjectName(QStringLiteral("PwdNew"));
    pwd->setFixedWidth(250);
    auto* again = new TextFormWidget(&c->pwd2Ctl, pwdIcon(), trKey(QStringLiteral("user_rew_pwd")),
                                     {.obscure = true});
    again->setObjectName(QStringLiteral("PwdAgain"));
    again->setFixedWidth(250);
    fields << ex::padding(pwd, {.top = 10}) << ex::padding(again, {.top = 10});
  }
  QWidget* form = ex::padding(
      ex::toColumn(fields, {.crossAxisAlignment = CrossAxis::start,
                            .mainAxisSize = MainAxisSize::min}),
      {.left = 65, .top = 15, .right = 15, .bottom = 15});

  QWidget* left = step2 ? primary(trKey(QStringLiteral("botton_prev")),
                                  [ctl] { if (ctl) ctl->onLast(); }, QStringLiteral("PwdPrev"))
                        : ex::sizedBox(120, 40);
  QWidget* right = step2 ? primary(trKey(QStringLiteral("menu_save")),
                                   [ctl] { if (ctl) ctl->onSetPwd(); }, QStringLiteral("PwdSave"),
                                   AppColors::primary())
                         : primary(trKey(QStringLiteral("botton_next")),
                                   [ctl] { if (ctl) ctl->onChkPin(); }, QStringLiteral("PwdNext"));
  // In step 1 "下一步" is tied to sendPin, so it is off while a code is being sent.
  ex::offWhileRunning(right, step2 ? c->savePwd : c->sendPin, c->state, {}, c->key());
  QWidget* buttons = ex::padding(
      ex::toRow({left, right}, {.mainAxisAlignment = MainAxis::spaceBetween}),
      {.horizontal = 20, .top = 40});

  auto* view = new QWidget;
  view->setObjectName(step2 ? QStringLiteral("PwdStep2") : QStringLiteral("PwdStep1"));
  auto* lay = new QVBoxLayout(view);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(form);
  lay->addWidget(buttons);
  lay->addStretch(1);
  return view;
}

}  // namespace

// 0 or below gives the translated send text; 37 gives "37s".
QString UserPwdPage::sendText(int countdown) {
  return countdown < 1 ? trKey(QStringLiteral("pin_code_send"))
                       : QString::number(countdown) + QLatin1Char('s');
}

UserPwdPage::UserPwdPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserPwdPage"));
  const QString route = Registry::buildingRoute();
  // Without an "acct" argument the string is empty and the controller uses the logged-in account.
  const QString acct = Nav::argumentsOf(route).value(QStringLiteral("acct")).toString();
  _c = &Registry::put<UserPwdController>(std::make_unique<UserPwdController>(acct), route);
  _c->route = route;
  QPointer<UserPwdController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(user::appBar({.title = trKey(QStringLiteral("user_passwd_setup")),
                               .onBack = [route] { Nav::close(route); }}));

  // The fields are made anew only when the step changes, so that typing
  // keeps its focus while the countdown runs; each second remakes the send
  // button alone.
  struct Shown {
    bool step2 = false;
    bool failed = false;
    QPointer<PartBox> send;
    QPointer<TextWidget> acct;
  };
  // Shared by the step builder and the part callback, so the callback can compare what is shown
  // with the controller's current state.
  auto shown = std::make_shared<Shown>();
  auto* stepBox = new PartBox([ctl, shown]() -> QWidget* {
    if (!ctl) return new QWidget;
    shown->step2 = ctl->verified;
    shown->failed = ctl->state.failed();
    PartBox* send = nullptr;
    QWidget* w = buildStep(ctl, &send);
    shown->send = send;
    // Found by object name so the account text can be changed without rebuilding the step.
    shown->acct = w->findChild<TextWidget*>(QStringLiteral("PwdAcct"));
    return w;
  });
  QPointer<PartBox> step(stepBox);
  auto* parts = new PartSet(this, _c);
  parts->add(QStringLiteral("my_passwd"), [ctl, shown, step] {
    if (!ctl || !step) return;
    // For example, onChkPin setting verified rebuilds the whole step, while a countdown tick only
    // rebuilds the send button and keeps focus in the typed field.
    if (ctl->verified != shown->step2 || ctl->state.failed() != shown->failed || !shown->send) {
      step->rebuild();
      return;
    }
    // The account can change after the first build, when _initData takes it from the session.
    if (shown->acct) shown->acct->setText(ctl->acct());
    shown->send->rebuild();
  });
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("PwdScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(stepBox);
  lay->addWidget(scroll, 1);
}

}  // namespace qor
