#pragma once

#include <optional>
#include <string>

#include "data/gps/gps_installation.h"

namespace app {

// The result of verifying an installation. Not verified, `reason` is one of
// "no_position", "not_registered", "traccar_unavailable" (or what else the server says).
struct VerifyOutcome {
  bool verified = false;
  std::string reason;   // empty when verified
  std::string message;  // empty when verified
  std::optional<GpsInstallation> installation;

  bool operator==(const VerifyOutcome&) const = default;
};

}  // namespace app
