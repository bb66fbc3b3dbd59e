/*
 * Turns GLib's host name into the device's display name; a null pointer becomes nullopt and takes
 * the same fallback as an empty string.
 */
#include "base/platform/desktop_device_name.h"

#include <glib.h>

namespace app {

std::string desktopDeviceNameFor(const std::optional<std::string>& hostName) {
  if (!hostName || hostName->empty()) return "Zuzozi desktop";
  return "Zuzozi \u00B7 " + *hostName;
}

std::string desktopDeviceName() {
  const char* host = g_get_host_name();
  return desktopDeviceNameFor(host ? std::optional<std::string>(host) : std::nullopt);
}

}  // namespace app
