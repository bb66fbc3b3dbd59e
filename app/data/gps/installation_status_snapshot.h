#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/gps/status_last_command.h"
#include "json/json.h"

namespace app {

// The live state of an installation's connection.
struct InstallationStatusSnapshot {
  std::string installationId;
  std::string status = "draft";
  std::int64_t currentStep = 1;
  bool verified = false;
  std::string host;
  std::optional<std::int64_t> port;
  std::string protocol;
  std::int64_t attemptCount = 0;
  std::optional<StatusLastCommand> lastCommand;
  std::string traccarDeviceId;
  std::string gpsDeviceId;
  std::string verifiedAt;

  static InstallationStatusSnapshot fromJson(const fw::Json& object);
  fw::Json toJson() const;

  // "—" without a host, the host alone without a port, else "host:port".
  std::string targetLabel() const;

  bool operator==(const InstallationStatusSnapshot&) const = default;
};

}  // namespace app
