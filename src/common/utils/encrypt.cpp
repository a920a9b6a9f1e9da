/*
 * Two hex-digest helpers: a SHA-256 signature over the build's sign key, a timestamp, a nonce and
 * an app code, and a plain MD5 of a string.
 */
#include "common/utils/encrypt.h"

#include "common/build_config.h"

#include <QCryptographicHash>

namespace qor {

QString qorSha256(const QString& appcode, std::int64_t micros, std::int64_t nonce) {
  // Concatenation order matters: key, micros, nonce, then appcode as UTF-8; numbers are written in
  // decimal.
  const QByteArray input = QByteArray(build::kSignKey) + QByteArray::number(qint64(micros)) +
                           QByteArray::number(qint64(nonce)) + appcode.toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

QString qorMd5(const QString& text) {
  // Lowercase hex of the digest of the UTF-8 text.
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace qor
