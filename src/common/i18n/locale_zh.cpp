/*
 * Holds the Simplified Chinese texts of the console's lookup keys, the table Translation::keys
 * registers under "zh", which the default active locale zh_CN reaches through its language part.
 */
#include "common/i18n/translation.h"

namespace qor {

// Simplified Chinese texts of the keys the console looks up.
const LocaleTable& localeZh() {
  // Built once, on the first call. A key here that the English table does not hold, such as
  // "rep_logo", is found only while a zh locale is active or is the fallback; otherwise its lookup
  // returns the key itself.
  static const LocaleTable t{
      {QStringLiteral("acct_no_regist"), QStringLiteral("帐号未注册")},
      {QStringLiteral("botton_add"), QStringLiteral("添加")},
      {QStringLiteral("botton_cancel"), QStringLiteral("取消")},
      {QStringLiteral("botton_confirm"), QStringLiteral("确认")},
      {QStringLiteral("botton_next"), QStringLiteral("下一步")},
      {QStringLiteral("botton_prev"), QStringLiteral("上一步")},
      {QStringLiteral("botton_save"), QStringLiteral("保存")},
      {QStringLiteral("com_save_failed"), QStringLiteral("保存失败")},
      {QStringLiteral("com_save_ok"), QStringLiteral("成功保存")},
      {QStringLiteral("err_acl"), QStringLiteral("没有访问权限")},
      {QStringLiteral("err_app"), QStringLiteral("系统错误")},
      {QStringLiteral("err_database"), QStringLiteral("数据库服务错误")},
      {QStringLiteral("err_mobile"), QStringLiteral("手机访问失败")},
      {QStringLiteral("err_server"), QStringLiteral("服务器开小差儿了")},
      {QStringLiteral("login_failed"), QStringLiteral("用户/密码错误")},
      {QStringLiteral("login_sign_in"), QStringLiteral("登录")},
      {QStringLiteral("menu_save"), QStringLiteral("保存")},
      {QStringLiteral("pin_code"), QStringLiteral("验证码")},
      {QStringLiteral("pin_code_send"), QStringLiteral("发送")},
      {QStringLiteral("user_acct"), QStringLiteral("手机号/邮箱")},
      {QStringLiteral("user_passwd"), QStringLiteral("输入密码")},
      {QStringLiteral("user_passwd_setup"), QStringLiteral("设置密码")},
      {QStringLiteral("user_pwd_different"), QStringLiteral("密码不一致")},
      {QStringLiteral("user_pwd_forgot"), QStringLiteral("忘记密码")},
      {QStringLiteral("user_pwd_ok"), QStringLiteral("密码设置成功")},
      {QStringLiteral("user_rew_pwd"), QStringLiteral("重输密码")},
      {QStringLiteral("validator_max"), QStringLiteral("长度大于 @size")},
      {QStringLiteral("validator_min"), QStringLiteral("长度少于 @size")},
      {QStringLiteral("validator_password"), QStringLiteral("密码不少于 @min 位")},
      {QStringLiteral("validator_required"), QStringLiteral("必填项")},
      {QStringLiteral("hd_lock"), QStringLiteral("私有")},
      {QStringLiteral("hd_read"), QStringLiteral("可见")},
      {QStringLiteral("hd_sign"), QStringLiteral("可开单")},
      {QStringLiteral("hd_vice"), QStringLiteral("代维")},
      {QStringLiteral("rep_logo"), QStringLiteral("界面截屏(选填)")},
  };
  // The placeholders keep the same names as in the English table ("@size", "@min"), so one params
  // map fills either language: trKey("validator_password", {{"min", "6"}}) gives "密码不少于 6 位".
  return t;
}

}  // namespace qor
