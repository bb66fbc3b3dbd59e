/*
 * Reads the live status answer into a flat struct and writes it back. The "target" and
 * "verification" objects are flattened on reading and rebuilt on writing, so a key changed in one
 * direction must be changed in the other.
 */
#include "data/gps/installation_status_snapshot.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

InstallationStatusSnapshot InstallationStatusSnapshot::fromJson(const fw::Json& object) {
  InstallationStatusSnapshot s;
  // The id is accepted under two keys, but toJson writes it only as "installationId".
  s.installationId = fw::json::firstText(object, {"installationId", "id"});
  s.status = fw::json::text(object, "status", "draft");
  // A missing step is the first one, 1, while an unreadable step becomes 0, so readers can meet a
  // 0 here.
  s.currentStep = gps_rules::integerOr(object, "currentStep", 1);
  s.verified = fw::json::flag(object, "verified");
  const fw::Json target = fw::json::objectOrEmpty(object, "target");
  s.host = fw::json::text(target, "host");
  s.port = fw::json::optionalTruncatedInteger(target, "port");
  s.protocol = fw::json::text(target, "protocol");
  // Missing and unreadable counts both mean 0, so integerOr is not needed.
  s.attemptCount = fw::json::optionalTruncatedInteger(object, "attemptCount").value_or(0);
  // Without such an object lastCommand stays none, which differs from a command with empty texts.
  if (const fw::Json* lastCommand = fw::json::objectMember(object, "lastCommand"))
    s.lastCommand = StatusLastCommand::fromJson(*lastCommand);
  // An answer without this object leaves the three fields below at their empty defaults.
  const fw::Json verification = fw::json::objectOrEmpty(object, "verification");
  s.traccarDeviceId = fw::json::text(verification, "traccarDeviceId");
  s.gpsDeviceId = fw::json::text(verification, "gpsDeviceId");
  s.verifiedAt = fw::json::text(verification, "verifiedAt");
  return s;
}

fw::Json InstallationStatusSnapshot::toJson() const {
  fw::Json verification = fw::Json::object();
  verification["traccarDeviceId"] = traccarDeviceId;
  verification["gpsDeviceId"] = gpsDeviceId;
  verification["verifiedAt"] = verifiedAt;
  fw::Json json = fw::Json::object();
  json["installationId"] = installationId;
  json["status"] = status;
  json["currentStep"] = currentStep;
  json["verified"] = verified;
  json["target"] = gps_rules::targetJson(host, port, protocol);
  json["attemptCount"] = attemptCount;
  // The key is written even without a command, with null as its value.
  json["lastCommand"] = lastCommand ? lastCommand->toJson() : fw::Json(nullptr);
  json["verification"] = std::move(verification);
  return json;
}

std::string InstallationStatusSnapshot::targetLabel() const { return gps_rules::targetLabel(host, port); }

}  // namespace app
