/*
 * Pulls the uid and exp claims out of a login token's middle part without checking its signature.
 * The token is split on dots, the middle part is decoded as strict base64url and parsed as JSON
 * without exceptions, and claim reads each number as a 64-bit integer. Any failure along the way
 * yields none, never a partial result.
 */
#include "common/utils/jwt.h"

#include <QByteArray>
#include <QList>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace qor {

namespace {

bool isUrlChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Strict base64url: the URL alphabet only, padding optional but correct when
// present, and no impossible length.
std::optional<QByteArray> base64Url(QByteArray in) {
  // Trailing "=" are counted and stripped first, so the length checks see only data characters.
  // Example: "abc=" gives 3 + 1 = 4 and passes, while "ab=" gives 2 + 1 = 3 and is refused.
  qsizetype pad = 0;
  while (!in.isEmpty() && in.endsWith('=')) {
    in.chop(1);
    ++pad;
  }
  // A length of 1 mod 4 cannot come from any whole number of bytes. An empty part is refused as
  // well.
  if (in.isEmpty() || in.size() % 4 == 1) return std::nullopt;
  if (pad > 0 && (in.size() + pad) % 4 != 0) return std::nullopt;
  for (char c : in)
    if (!isUrlChar(c)) return std::nullopt;
  auto r = QByteArray::fromBase64Encoding(
      in, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return std::nullopt;
  return *r;
}

// A whole number in range; for "exp" a fraction (allowed in a NumericDate)
// is dropped.
std::optional<qint64> claim(const nlohmann::json& payload, const char* key, bool allowFraction) {
  auto it = payload.find(key);
  if (it == payload.end()) return std::nullopt;
  // An unsigned value above the qint64 maximum, 2^63 for example, is refused rather than wrapped
  // to a negative number.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
    return static_cast<qint64>(u);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  // Example: an exp of 1700000000.9 floors to 1700000000, a uid of 5.5 is refused, and a uid of
  // 5.0 is taken as 5.
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    const double whole = std::floor(d);
    if (whole != d && !allowFraction) return std::nullopt;
    // 2^63 is exactly representable; anything at or above it is out of range.
    if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(whole);
  }
  return std::nullopt;
}

}  // namespace

std::optional<JwtClaims> decodeJwtPayload(const QString& token) {
  const QByteArray raw = token.toUtf8();
  const QList<QByteArray> parts = raw.split('.');
  // Exactly three parts are required. "a.b." still splits into three, because the third part is
  // never read.
  if (parts.size() != 3) return std::nullopt;
  const auto bytes = base64Url(parts[1]);
  if (!bytes) return std::nullopt;
  try {
    // With allow_exceptions false, malformed JSON comes back as a discarded value instead of
    // throwing. The catch turns any other std::exception into none.
    const auto payload = nlohmann::json::parse(
        bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) return std::nullopt;
    const auto uid = claim(payload, "uid", false);
    const auto exp = claim(payload, "exp", true);
    if (!uid || !exp) return std::nullopt;
    return JwtClaims{*uid, *exp};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qor
