/*
 * Reads the operating-system facts that call metadata reports and rewrites the product name for
 * reporting. On Windows the version comes from ntdll's RtlGetVersion, looked up at run time, and
 * the product name from the registry. On other systems the facts come from Qt's system
 * information, and that path never yields nullopt.
 */
#include "common/api/device_info.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#include <windows.h>
#endif

namespace qor {

#ifdef Q_OS_WIN
namespace {
using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
}

std::optional<WindowsInfo> DeviceInfo::windowsInfo() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return std::nullopt;
  auto fn = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion"));
  if (!fn) return std::nullopt;
  RTL_OSVERSIONINFOEXW v{};
  // RtlGetVersion fills the extended fields, wProductType among them, only when the size given is
  // that of the extended structure.
  v.dwOSVersionInfoSize = sizeof(v);
  // A nonzero status is a failure, and the caller then gets no information at all.
  if (fn(reinterpret_cast<PRTL_OSVERSIONINFOW>(&v)) != 0) return std::nullopt;
  WindowsInfo info;
  info.majorVersion = int(v.dwMajorVersion);
  info.buildNumber = int(v.dwBuildNumber);
  info.productType = int(v.wProductType);
  // A missing value reads back as an empty string.
  QSettings reg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                QSettings::NativeFormat);
  info.productName = reg.value(QStringLiteral("ProductName")).toString();
  return info;
}
#else
// Elsewhere: the kernel's major version, product type 1 (a workstation) and the
// distribution's name, e.g. 6, 1, "Debian GNU/Linux 12 (bookworm)". The build
// number stays 0, so the product name is never rewritten.
std::optional<WindowsInfo> DeviceInfo::windowsInfo() {
  WindowsInfo info;
  const QString kernel = QSysInfo::kernelVersion();
  info.majorVersion = kernel.section(QLatin1Char('.'), 0, 0).toInt();
  info.buildNumber = 0;
  info.productType = 1;
  info.productName = QSysInfo::prettyProductName();
  return info;
}
#endif

QString DeviceInfo::reportedProductName(const WindowsInfo& info) {
  QString name = info.productName;
  // Every "10" in the name is replaced: build 22631 with "Windows 10 Pro" gives "Windows 11 Pro".
  // Below 22000 the name passes through unchanged.
  if (info.buildNumber >= 22000) name.replace(QStringLiteral("10"), QStringLiteral("11"));
  return name;
}

}  // namespace qor
