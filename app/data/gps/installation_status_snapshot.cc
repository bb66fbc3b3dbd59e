#include "data/gps/installation_status_snapshot.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "data/wire/wire_values.h"

namespace app {

InstallationStatusSnapshot InstallationStatusSnapshot::fromJson(const fw::Json& object) {
  InstallationStatusSnapshot s;
  s.installationId = wire::firstText(object, {"installationId", "id"});
  s.status = gps_rules::textOr(object, "status", "draft");
  s.currentStep = gps_rules::integerOr(object, "currentStep", 1);
  s.verified = wire::flag(object, "verified");
  const fw::Json target = wire::objectOr(object, "target");
  s.host = wire::text(target, "host");
  s.port = gps_rules::optionalInteger(target, "port");
  s.protocol = wire::text(target, "protocol");
  s.attemptCount = gps_rules::integer(object, "attemptCount");
  if (wire::hasObject(object, "lastCommand")) s.lastCommand = StatusLastCommand::fromJson(object["lastCommand"]);
  const fw::Json verification = wire::objectOr(object, "verification");
  s.traccarDeviceId = wire::text(verification, "traccarDeviceId");
  s.gpsDeviceId = wire::text(verification, "gpsDeviceId");
  s.verifiedAt = wire::text(verification, "verifiedAt");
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
  json["lastCommand"] = lastCommand ? lastCommand->toJson() : fw::Json(nullptr);
  json["verification"] = std::move(verification);
  return json;
}

std::string InstallationStatusSnapshot::targetLabel() const { return gps_rules::targetLabel(host, port); }

}  // namespace app
