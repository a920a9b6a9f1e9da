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

 private:
  Header() = default;
};

}  // namespace qor
