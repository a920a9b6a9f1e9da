// The operating system's file dialogs behind the file helpers (common/utils/file.h).
#pragma once

namespace qor {

// Installs the dialogs as the file helpers' user interface. Called once at
// start-up, after the application object exists.
void installFileDialogs();

}  // namespace qor
