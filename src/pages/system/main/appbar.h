// The main window's app bar: the logo, "管理后台【" + the organisation's alias
// + "】", and at the right the bell, the user's picture and nick, and "登出".
// Read from the session when built.
#pragma once

#include "common/frame/task.h"

#include <QWidget>

#include <functional>

namespace qor {

QWidget* mainAppBar();

// Logs the session out, when there is one, then runs `then` unless the session
// went meanwhile: "登出" and the rail's power button.
Task<> logoutThen(std::function<void()> then);

}  // namespace qor
