// Digests used on the wire.
#pragma once

#include <QString>

#include <cstdint>

namespace qor {

// Signature of the call metadata: SHA-256 of the signing constant, the
// timestamp and the nonce in decimal, and the app code, concatenated.
QString qorSha256(const QString& appcode, std::int64_t micros, std::int64_t nonce);
// Lowercase hexadecimal MD5 of the UTF-8 text (passwords are sent this way).
QString qorMd5(const QString& text);

}  // namespace qor
