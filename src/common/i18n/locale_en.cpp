/*
 * Holds the English texts of the console's lookup keys in one table. Translation::keys registers
 * it under "en", so it serves en_US, and, as the default fallback, any key that the active zh_CN
 * table does not hold.
 */
#include "common/i18n/translation.h"

namespace qor {

// English texts of the keys the console looks up.
const LocaleTable& localeEn() {
  // A function-local static: C++ builds it once, on the first call, even when several threads call
  // at once, and the returned reference stays valid until exit. Each key must match exactly the
  // spelling callers pass to trKey, so renaming a key here means renaming it at every lookup.
  static const LocaleTable t{
      {QStringLiteral("acct_no_regist"), QStringLiteral("No registered")},
      {QStringLiteral("botton_add"), QStringLiteral("Add")},
      {QStringLiteral("botton_cancel"), QStringLiteral("Cancel")},
      {QStringLiteral("botton_confirm"), QStringLiteral("Confirm")},
      {QStringLiteral("botton_next"), QStringLiteral("Next")},
      {QStringLiteral("botton_prev"), QStringLiteral("Prev")},
      {QStringLiteral("botton_save"), QStringLiteral("Save")},
      {QStringLiteral("com_save_failed"), QStringLiteral("Saved failed")},
      {QStringLiteral("com_save_ok"), QStringLiteral("Saved successfully")},
      {QStringLiteral("err_acl"), QStringLiteral("Permisson Denied")},
      {QStringLiteral("err_app"), QStringLiteral("App Error")},
      {QStringLiteral("err_database"), QStringLiteral("Database Error")},
      {QStringLiteral("err_mobile"), QStringLiteral("Mobile Access Denied")},
      {QStringLiteral("err_server"), QStringLiteral("Server Busy...")},
      {QStringLiteral("login_failed"), QStringLiteral("Incorrect User/Password")},
      {QStringLiteral("login_sign_in"), QStringLiteral("Sign In")},
      {QStringLiteral("menu_save"), QStringLiteral("Save")},
      {QStringLiteral("pin_code"), QStringLiteral("Pin Code")},
      {QStringLiteral("pin_code_send"), QStringLiteral("Send")},
      {QStringLiteral("user_acct"), QStringLiteral("Email/Phone")},
      {QStringLiteral("user_passwd"), QStringLiteral("Enter password")},
      {QStringLiteral("user_passwd_setup"), QStringLiteral("Setup password")},
      {QStringLiteral("user_pwd_different"), QStringLiteral("Password does not match")},
      {QStringLiteral("user_pwd_forgot"), QStringLiteral("Forgot password")},
      {QStringLiteral("user_pwd_ok"), QStringLiteral("Password set successfully")},
      {QStringLiteral("user_rew_pwd"), QStringLiteral("Re-enter password")},
      {QStringLiteral("validator_max"), QStringLiteral("Length Must <= @size")},
      {QStringLiteral("hd_lock"), QStringLiteral("Private")},
      {QStringLiteral("hd_read"), QStringLiteral("Visible")},
      {QStringLiteral("hd_sign"), QStringLiteral("Can order")},
      {QStringLiteral("hd_vice"), QStringLiteral("Delegated")},
      {QStringLiteral("validator_min"), QStringLiteral("Length Must >= @size")},
      {QStringLiteral("validator_password"), QStringLiteral("Length of Password Must > @min")},
      {QStringLiteral("validator_required"), QStringLiteral("The Field is Obligatory")},
  };
  // The "@size" and "@min" placeholders stay as they are in the table and are replaced by
  // Translation::fill, so trKey("validator_max", {{"size", "20"}}) gives "Length Must <= 20".
  return t;
}

}  // namespace qor
