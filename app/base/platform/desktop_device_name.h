#pragma once

#include <optional>
#include <string>

namespace app {

// The name under which this computer presents itself to the server: "Zuzozi · " and the
// host name, or "Zuzozi desktop" when the host name is empty or cannot be read. Never
// fails.
std::string desktopDeviceName();

// The same for a given host name (none: it could not be read).
std::string desktopDeviceNameFor(const std::optional<std::string>& hostName);

}  // namespace app
