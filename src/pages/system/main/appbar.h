// The main window's app bar: the logo, "管理后台【" + the organisation's alias
// + "】", and at the right the bell, the user's picture and nick, and "登出".
// Read from the session when built.
#pragma once

#include <QWidget>

namespace qor {

QWidget* mainAppBar();

}  // namespace qor
