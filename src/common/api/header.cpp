#include "common/api/header.h"

#include "common/build_config.h"
#include "common/utils/encrypt.h"

#include <chrono>
#include <random>

namespace qor {
namespace {
Meta& current() {
  static Meta m;
  return m;
}
const QString kAppCode = QStringLiteral("window");
}  // namespace

std::string Header::headerSafe(const QString& value) {
  // Printable ASCII passes as it is; every other byte of the UTF-8 text, and
  // "%" itself, is written as %XX, so the value reads back unambiguously.
  static const char* hex = "0123456789ABCDEF";
  const QByteArray utf8 = value.toUtf8();
  std::string out;
  out.reserve(std::size_t(utf8.size()));
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x7e && c != '%') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xf]);
    }
  }
  return out;
}

bool Header::isSendable(const QString& token) {
  for (QChar c : token)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

Header& Header::instance() {
  static Header h;
  return h;
}

const Meta& Header::meta() { return current(); }

Meta Header::build(std::int64_t uid, const QString& token, std::int64_t micros, std::int64_t nonce,
                   const WindowsInfo& device) {
  auto s = [](const QString& v) { return v.toStdString(); };
  auto n = [](std::int64_t v) { return std::to_string(v); };
  Meta m;
  m.reserve(10);
  m.emplace_back("gateway-appversion", build::kAppVersion);
  m.emplace_back("gateway-appcode", s(kAppCode));
  m.emplace_back("gateway-osversion", n(device.majorVersion));
  m.emplace_back("gateway-deviceid", n(device.productType));
  m.emplace_back("gateway-devicename", headerSafe(DeviceInfo::reportedProductName(device)));
  m.emplace_back("gateway-timestamp", n(micros));
  m.emplace_back("gateway-nonce", n(nonce));
  m.emplace_back("gateway-signature", s(qorSha256(kAppCode, micros, nonce)));
  m.emplace_back("gateway-userid", n(uid));
  m.emplace_back("gateway-token", s(token));
  return m;
}

Task<bool> Header::init(std::int64_t uid, QString token) {
  // When the device information cannot be read, the three headers carry
  // neutral placeholders and the build still completes: a console that cannot
  // sign would be of no use, and the backend decides what it accepts.
  const WindowsInfo device = DeviceInfo::windowsInfo().value_or(WindowsInfo{});
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  static std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::int64_t> dist(0, 999999);
  const std::int64_t nonce = dist(rng);
  current() = build(uid, token, micros, nonce, device);
  co_return true;
}

}  // namespace qor
