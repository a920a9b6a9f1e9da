// Digests, the login token and the presigned-link hash of the dev backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devbackend {

std::string sha256Hex(std::string_view data);
std::string md5Hex(std::string_view data);
std::string base64Url(std::string_view bytes);  // no padding
std::optional<std::string> fromBase64Url(std::string_view text);
// Compares without an early exit, so the time taken says nothing about where
// two secrets differ.
bool sameSecret(std::string_view a, std::string_view b);

// The metadata signature: lowercase hex SHA-256 of the signing constant, the
// timestamp, the nonce and the app code, concatenated.
std::string metaSignature(std::string_view timestamp, std::string_view nonce,
                          std::string_view appcode);

// Login tokens: JSON Web Tokens, HS256, payload {"uid": n, "exp": seconds}.
std::string issueToken(std::int64_t uid, std::int64_t exp);
// The token's "uid" when the token was signed here and has not expired at `now`.
std::optional<std::int64_t> verifyToken(std::string_view token, std::int64_t now);

// The hash of a presigned link, as the front's secure_link_md5 computes it:
// base64url (no padding) of MD5("<expires><uri> <secret>").
std::string linkHash(std::int64_t expires, std::string_view uri, std::string_view secret);

// A decimal integer without sign, blanks or excess length.
bool isDigits(std::string_view s);
std::optional<std::int64_t> parseInt(std::string_view s);

std::int64_t nowSeconds();

}  // namespace devbackend
