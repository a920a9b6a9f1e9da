// The trusted roots of every TLS connection of the console (the gRPC channel
// and the picture downloads): the operating system's store and the build's
// own root. Reading and parsing the store takes tens of milliseconds, so it is
// done once, by whoever needs it first (at start-up: the worker that builds
// the channel); later callers wait for that read instead of repeating it.
#pragma once

#include <QFuture>
#include <QList>
#include <QSslCertificate>

#include <string>

namespace qor::trust {

// True once the roots have been read.
bool isReady();
// Finishes when the roots have been read: at once when they are, else when
// the one read on a worker (started by the first caller) ends.
QFuture<void> ready();

// The roots as certificates; waits for them (or reads them here).
const QList<QSslCertificate>& certificates();
// The same roots as one PEM text; waits in the same way.
const std::string& pem();

}  // namespace qor::trust
