#pragma once

#include <vector>

#include "data/gps/gps_audit_log.h"
#include "data/gps/gps_command.h"
#include "data/gps/gps_device_profile.h"
#include "data/gps/gps_installation.h"
#include "json/json.h"

namespace app {

// List readers of the installation answers; each takes any shape and skips elements
// that are not objects.
// A bare list, or "installations", else "data", else "items".
std::vector<GpsInstallation> parseInstallations(const fw::Json& reply);
// A bare list, or "data", else "profiles", else "items".
std::vector<GpsDeviceProfile> parseDeviceProfiles(const fw::Json& reply);
// Only from an object: "commands", else "data".
std::vector<GpsCommand> parseCommands(const fw::Json& reply);
// Only from an object: "auditLogs", else "data".
std::vector<GpsAuditLog> parseAuditLogs(const fw::Json& reply);

}  // namespace app
