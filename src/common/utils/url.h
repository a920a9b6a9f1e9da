// URLs on the backend host: pictures, review and signature images, product
// links and archived documents are all served over HTTPS by the same host.
#pragma once

#include <QString>

namespace qor {

// "https://" + host, with ":" + port only when the port is not 443.
QString backendOrigin();

// backendOrigin() followed by `path`, which begins with "/"
// ("/qorstar/...", "/prod?id=...", "/file/<Sn>.pdf"). `path` is taken as it
// is: callers percent-encode what they put in it.
QString backendUrl(const QString& path);

}  // namespace qor
