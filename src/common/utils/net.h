// HTTP(S) outside gRPC: picture uploads, document downloads, picture loads.
#pragma once

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

class QNetworkAccessManager;

namespace qor {

// The one network access manager of the process, created on first use. Use it
// from the UI thread only.
QNetworkAccessManager& network();

// TLS settings of every HTTPS request: the system's roots plus the build's
// extra root (the dev backend's authority), when one was configured.
QSslConfiguration sslConfiguration();

// A request to `url` that carries those TLS settings.
QNetworkRequest netRequest(const QUrl& url);

}  // namespace qor
