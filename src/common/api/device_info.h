// Facts about the operating system that the call metadata reports: the
// Windows major version, product type and product name. On other systems the
// same interface answers with this system's own facts (see device_info.cpp).
#pragma once

#include <QString>

#include <optional>

namespace qor {

struct WindowsInfo {
  int majorVersion = 0;   // 10 on Windows 10 and 11
  int buildNumber = 0;    // 22000 and above is Windows 11
  int productType = 0;    // 1 workstation, 2 domain controller, 3 server
  QString productName;    // registry "ProductName", "" when absent
};

class DeviceInfo {
 public:
  // nullopt when the information cannot be read.
  static std::optional<WindowsInfo> windowsInfo();
  // The product name as reported: every "10" becomes "11" from build 22000 on.
  static QString reportedProductName(const WindowsInfo& info);
};

}  // namespace qor
