#pragma once

#include <functional>
#include <optional>
#include <string>

namespace app {

// What a capture record says about this computer. The model name is read from the
// operating system's release information once and kept; a read that fails or gives
// nothing is tried again next time.
class DeviceDescription {
 public:
  using Reader = std::function<std::optional<std::string>()>;

  // Reads the distribution's pretty name by default; tests give their own reader.
  explicit DeviceDescription(Reader readPrettyName = {});

  std::optional<std::string> deviceModel();
  // The running kernel: system name, release and version, as uname gives them.
  static std::string osVersion();
  // The pretty name of /etc/os-release (or its fallbacks), or none.
  static std::optional<std::string> readPrettyName();

 private:
  Reader read_;
  std::optional<std::string> model_;
};

}  // namespace app
