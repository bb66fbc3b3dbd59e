#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/gps/readiness_check.h"
#include "json/json.h"

namespace app {

// Whether the tracking server is ready to receive the tracker, with the checks behind
// the answer.
struct InstallationReadiness {
  bool ready = false;
  std::string host;
  std::optional<std::int64_t> port;
  std::string protocol;
  std::vector<ReadinessCheck> checks;

  static InstallationReadiness fromJson(const fw::Json& object);
  fw::Json toJson() const;

  // "—" without a host, the host alone without a port, else "host:port".
  std::string targetLabel() const;

  bool operator==(const InstallationReadiness&) const = default;
};

}  // namespace app
