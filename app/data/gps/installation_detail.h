#pragma once

#include <vector>

#include "data/gps/gps_audit_log.h"
#include "data/gps/gps_command.h"
#include "data/gps/gps_installation.h"

namespace app {

// One installation with its commands (in the server's order) and its history.
struct InstallationDetail {
  GpsInstallation installation;
  std::vector<GpsCommand> commands;
  std::vector<GpsAuditLog> auditLogs;

  bool operator==(const InstallationDetail&) const = default;
};

}  // namespace app
