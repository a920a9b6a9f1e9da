// The metadata every call carries: app version and code, three facts about the
// operating system, a timestamp, a nonce, their signature, the user and the token.
//
// It is built at start-up with no user, and again on session restore and on
// login; timestamp, nonce and signature are computed per build, not per call.
#pragma once

#include "common/api/device_info.h"
#include "common/frame/task.h"

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qor {

using Meta = std::vector<std::pair<std::string, std::string>>;

class Header {
 public:
  static Header& instance();

  // Builds the metadata for the user and replaces meta() as a whole.
  // Yields whether the build completed normally.
  Task<bool> init(std::int64_t uid = 0, QString token = {});

  // The metadata as last built (empty before the first build), in header order.
  static const Meta& meta();

  // One build from given inputs (what init() does after reading the clock,
  // the random generator and the device information).
  static Meta build(std::int64_t uid, const QString& token, std::int64_t micros, std::int64_t nonce,
                    const WindowsInfo& device);

  // A text from the system (the product name) as a value gRPC accepts:
  // printable ASCII unchanged, other bytes of its UTF-8 and "%" as %XX.
  static std::string headerSafe(const QString& value);

  // Whether a token can be sent as it is (printable ASCII only).
  static bool isSendable(const QString& token);

 private:
  Header() = default;
};

}  // namespace qor
