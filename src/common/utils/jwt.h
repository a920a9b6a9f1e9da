// Reading the claims of a login token (a JSON Web Token) without checking its
// signature: the console only needs to know whose token it is and until when.
#pragma once

#include <QString>

#include <optional>

namespace qor {

struct JwtClaims {
  qint64 uid = 0;  // the user id
  qint64 exp = 0;  // expiry, seconds since the epoch

  bool operator==(const JwtClaims&) const = default;
};

// The "uid" and "exp" claims of `token`: three parts separated by ".", the
// second base64url (padded or not) of a JSON object holding both as numbers.
// Nothing for anything else, numbers out of range or with a fraction in
// "uid" included. The signature is not checked.
std::optional<JwtClaims> decodeJwtPayload(const QString& token);

}  // namespace qor
