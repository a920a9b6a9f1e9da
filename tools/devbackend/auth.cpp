/*
 * Wraps Qt's hashing and base64 in std::string helpers and builds three schemes on them: the
 * metadata signature, HS256 login tokens and presigned-link hashes. issueToken and verifyToken
 * both sign through hmac with the one fixed process secret, so a token is accepted only where that
 * secret matches. verifyToken decodes each part with fromBase64Url and compares signatures with
 * sameSecret. parseInt relies on isDigits to keep its input short enough for int64.
 */
#include "auth.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>

namespace devbackend {
namespace {

// Secret of the dev tokens. Fixed, so that a console keeps its login across
// restarts of the dev host; it protects nothing but demo data.
constexpr std::string_view kTokenSecret = "devbackend-token-secret-not-for-production";

// Copies byte for byte by explicit length, so embedded zero bytes survive in both directions.
QByteArray bytes(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }
std::string str(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

// Returns the raw 32-byte HMAC-SHA256 digest, not hex; issueToken base64url-encodes it and
// verifyToken compares it raw against the decoded signature.
std::string hmac(std::string_view data) {
  return str(QMessageAuthenticationCode::hash(bytes(data), bytes(kTokenSecret),
                                              QCryptographicHash::Sha256));
}

}  // namespace

std::string sha256Hex(std::string_view data) {
  return str(QCryptographicHash::hash(bytes(data), QCryptographicHash::Sha256).toHex());
}

std::string md5Hex(std::string_view data) {
  return str(QCryptographicHash::hash(bytes(data), QCryptographicHash::Md5).toHex());
}

std::string base64Url(std::string_view raw) {
  return str(bytes(raw).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Rejects anything outside the URL-safe alphabet first, padding '=' and the standard '+' and '/'
// included, so only the unpadded form base64Url writes gets through; Qt then aborts on any
// remaining decode error. Empty text decodes to an empty string, not nullopt.
std::optional<std::string> fromBase64Url(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  auto r = QByteArray::fromBase64Encoding(
      bytes(text), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return std::nullopt;
  return str(*r);
}

bool sameSecret(std::string_view a, std::string_view b) {
  // A length mismatch starts diff at 1, so unequal lengths fail while the loop still runs over the
  // shorter length; e.g. "abc" against "abcd" compares three bytes and returns false.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string metaSignature(std::string_view timestamp, std::string_view nonce,
                          std::string_view appcode) {
  // The signing constant comes first, then the three fields with no separator, so timestamp "12",
  // nonce "ab" and app code "x" hash the constant followed by "12abx".
  std::string input = QOR_SIGN_KEY;
  input.append(timestamp).append(nonce).append(appcode);
  return sha256Hex(input);
}

std::string issueToken(std::int64_t uid, std::int64_t exp) {
  const std::string head = base64Url(R"({"alg":"HS256","typ":"JWT"})");
  nlohmann::ordered_json payload;
  payload["uid"] = uid;
  payload["exp"] = exp;
  // ordered_json keeps "uid" before "exp", so the same inputs always give the same token text,
  // e.g. payload {"uid":7,"exp":100}.
  const std::string signingInput = head + "." + base64Url(payload.dump());
  return signingInput + "." + base64Url(hmac(signingInput));
}

std::optional<std::int64_t> verifyToken(std::string_view token, std::int64_t now) {
  // Exactly two dots are required: one or three give nullopt before anything is decoded.
  const size_t dot1 = token.find('.');
  if (dot1 == std::string_view::npos) return std::nullopt;
  const size_t dot2 = token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
    return std::nullopt;
  const auto head = fromBase64Url(token.substr(0, dot1));
  const auto payload = fromBase64Url(token.substr(dot1 + 1, dot2 - dot1 - 1));
  const auto sig = fromBase64Url(token.substr(dot2 + 1));
  if (!head || !payload || !sig) return std::nullopt;
  // The signature is checked over the received header.payload text before either part is parsed as
  // JSON, so a payload that fails the check is never parsed.
  if (!sameSecret(*sig, hmac(token.substr(0, dot2)))) return std::nullopt;
  try {
    const auto h = nlohmann::json::parse(*head);
    if (!h.is_object() || h.value("alg", "") != "HS256") return std::nullopt;
    const auto p = nlohmann::json::parse(*payload);
    if (!p.is_object() || !p.contains("uid") || !p.contains("exp")) return std::nullopt;
    if (!p["uid"].is_number_integer() || !p["exp"].is_number_integer()) return std::nullopt;
    // Expiry is inclusive: a token whose exp equals now still passes.
    if (p["exp"].get<std::int64_t>() < now) return std::nullopt;
    return p["uid"].get<std::int64_t>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string linkHash(std::int64_t expires, std::string_view uri, std::string_view secret) {
  std::string input = std::to_string(expires);
  input.append(uri).append(" ").append(secret);
  // Encodes the raw 16-byte MD5, not its hex; e.g. expires 1700, uri "/b/o" and secret "s" hash
  // the text "1700/b/o s".
  return base64Url(str(QCryptographicHash::hash(bytes(input), QCryptographicHash::Md5)));
}

bool isDigits(std::string_view s) {
  // At most 18 digits keeps every accepted value below 10^18, within int64, so parseInt cannot
  // overflow; the empty string is rejected.
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::int64_t> parseInt(std::string_view s) {
  // A leading minus is allowed here although isDigits forbids signs: "-42" checks "42" and yields
  // -42, while "-" and "+5" fail.
  const bool neg = !s.empty() && s.front() == '-';
  if (!isDigits(neg ? s.substr(1) : s)) return std::nullopt;
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace devbackend
