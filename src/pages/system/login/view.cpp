/*
 * Builds the login screen: a logo, the account and password fields bound to the controller's
 * `acctCtl` and `pwdCtl`, the "forgot password" link and the sign-in button. The content sits in a
 * PartSet box keyed "login" inside a scroll area, so the controller can rebuild it by that key.
 * Building installs the controller's `validateForm` on the new form. Sign-in is started both by
 * the button and by Enter in either field; the button goes off while the controller's `signIn`
 * action runs.
 */
#include "pages/system/login/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/i18n/translation.h"
#include "common/style/colors.h"
#include "common/utils/validator.h"
#include "common/utils/screen_window.h"
#include "common/utils/window_util.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/form.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_form_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/system/login/controller.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoginPage"));
  setScreenWindow(350, 500);
  // An existing controller is reused, so typed text survives the screen being built again.
  LoginController* c = &Registry::findOrPut<LoginController>();

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, c);
  QPointer<LoginController> ctl(c);
  QWidget* box = parts->box(QStringLiteral("login"), [ctl] { return _buildView(ctl.data()); });

  // A column as high as its content, scrolling when the window is too small.
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("LoginScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(box);
  lay->addWidget(area);
}

QWidget* LoginPage::_buildView(LoginController* c) {
  // Once the controller is gone the box holds an empty widget.
  if (!c) return new QWidget;
  QPointer<LoginController> ctl(c);

  auto* logo = new ImageWidget(QStringLiteral("assets/images/logo.png"), ImageWidgetType::asset,
                               {.radius = 0, .width = 120, .height = 120, .fit = ImageFit::contain});
  logo->setObjectName(QStringLiteral("LoginLogo"));

  // The account is required and capped at 20 characters, and takes the focus when shown.
  auto* acct = new TextFormWidget(
      &c->acctCtl,
      new IconWidget(IconWidgetType::svg,
                     {.path = QStringLiteral("assets/svgs/login_user.svg"), .size = 24}),
      trKey(QStringLiteral("user_acct")), {.validator = valRequired(20), .autofocus = true});
  acct->setObjectName(QStringLiteral("LoginAcct"));
  // Required, capped at 20 characters, and shown masked.
  auto* pwd = new TextFormWidget(
      &c->pwdCtl,
      new IconWidget(IconWidgetType::svg,
                     {.path = QStringLiteral("assets/svgs/login_pwd.svg"), .size = 24}),
      trKey(QStringLiteral("user_passwd")), {.validator = valRequired(20), .obscure = true});
  pwd->setObjectName(QStringLiteral("LoginPwd"));

  auto* forgot = new TextWidget(trKey(QStringLiteral("user_pwd_forgot")),
                                TextWidget::labelStyle(AppColors::primary()));
  forgot->setObjectName(QStringLiteral("LoginForgot"));
  forgot->setCursor(Qt::PointingHandCursor);
  QWidget* forgotTap = ex::onTap(forgot, [ctl] {
    if (ctl) ctl->onForgetPwd();
  });

  // The fields stretch to the column's width, the column is as high as its content, and 10 pixels
  // separate each pair.
  QWidget* fields = ex::toColumn({acct, pwd, ex::alignRight(forgotTap)},
                                 {.crossAxisAlignment = CrossAxis::stretch,
                                  .mainAxisSize = MainAxisSize::min,
                                  .separator = ex::gap(10)});
  // 15 on every side plus 30 across puts the fields 45 from each side and 15 from top and bottom.
  QWidget* form = ex::padding(ex::padding(fields, Pad::all(15)), {.horizontal = 30});
  form->setObjectName(QStringLiteral("LoginForm"));
  QPointer<QWidget> formGuard(form);
  // Returns false once the form widget is gone; each rebuild installs a function for the new form.
  c->validateForm = [formGuard] { return formGuard ? qor::validateForm(formGuard) : false; };

  auto* signIn = new ButtonWidget(ButtonWidgetType::primary,
                                  {.onPressed = [ctl] {
                                     if (ctl) ctl->onSignIn();
                                   },
                                   .text = trKey(QStringLiteral("login_sign_in")),
                                   .width = 120,
                                   .height = 40});
  signIn->setObjectName(QStringLiteral("LoginSignIn"));
  // The button is off while a sign-in runs.
  ex::offWhileRunning(signIn, c->signIn);
  // Enter in either field signs in, as the button does.
  for (TextFormWidget* f : {acct, pwd})
    QObject::connect(f->field(), &detail::TextField::submitted, signIn, [ctl] {
      if (ctl) ctl->onSignIn();
    });

  // 80 above the logo, 30 between form and button, 20 below it.
  auto* col = ex::toColumn({ex::space(80), logo, form, ex::space(30), signIn, ex::space(20)},
                           {.mainAxisSize = MainAxisSize::min});
  // At the top: the logo keeps its 80 from the top edge in a taller window.
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("LoginView"));
  auto* lay = new QVBoxLayout(view);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(col);
  // The stretch takes any extra height below the column, so it stays at the top.
  lay->addStretch(1);
  return view;
}

}  // namespace qor
