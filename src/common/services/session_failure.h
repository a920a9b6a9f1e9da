// Why the session could not load what a signed-in user needs (the profile or
// the rights failed on their way to the backend). The access check sends a
// user without rights to the login screen, which takes the cause and shows it.
#pragma once

#include <QString>

namespace qor {

// The cause, once: empty when nothing failed since the last sign-in, choice
// of organisation or successful load.
QString takeSessionLoadFailure();

}  // namespace qor
