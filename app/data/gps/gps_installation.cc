#include "data/gps/gps_installation.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

GpsInstallation GpsInstallation::fromJson(const fw::Json& object) {
  using fw::json::text;
  GpsInstallation i;
  i.id = text(object, "id");
  i.organizationId = fw::json::firstText(object, {"organizationId", "orgId"});
  i.profileId = text(object, "profileId");
  i.deviceId = text(object, "deviceId");
  i.vehicleId = text(object, "vehicleId");
  i.deviceName = text(object, "deviceName");
  i.serialNumber = text(object, "serialNumber");
  i.simPhoneNumber = text(object, "simPhoneNumber");
  i.simPhoneNumberMasked = text(object, "simPhoneNumberMasked");
  i.simOperator = text(object, "simOperator");
  i.simIccid = text(object, "simIccid");
  i.simImei = text(object, "simImei");
  i.simIccidMasked = text(object, "simIccidMasked");
  i.simImeiMasked = text(object, "simImeiMasked");
  i.originalServerHost = text(object, "originalServerHost");
  i.originalServerPort = fw::json::optionalTruncatedInteger(object, "originalServerPort");
  i.targetServerHost = text(object, "targetServerHost");
  i.targetServerPort = fw::json::optionalTruncatedInteger(object, "targetServerPort");
  i.targetProtocol = text(object, "targetProtocol");
  i.status = fw::json::text(object, "status", "draft");
  i.currentStep = gps_rules::integerOr(object, "currentStep", 1);
  i.attemptCount = fw::json::optionalTruncatedInteger(object, "attemptCount").value_or(0);
  i.verifiedAt = text(object, "verifiedAt");
  i.completedAt = text(object, "completedAt");
  i.createdAt = text(object, "createdAt");
  i.updatedAt = text(object, "updatedAt");
  if (const fw::Json* profile = fw::json::objectMember(object, "profile"))
    i.profile = GpsDeviceProfile::fromJson(*profile);
  return i;
}

fw::Json GpsInstallation::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["organizationId"] = organizationId;
  json["profileId"] = profileId;
  json["deviceId"] = deviceId;
  json["vehicleId"] = vehicleId;
  json["deviceName"] = deviceName;
  json["serialNumber"] = serialNumber;
  json["simPhoneNumber"] = simPhoneNumber;
  json["simPhoneNumberMasked"] = simPhoneNumberMasked;
  json["simOperator"] = simOperator;
  json["simIccid"] = simIccid;
  json["simImei"] = simImei;
  json["simIccidMasked"] = simIccidMasked;
  json["simImeiMasked"] = simImeiMasked;
  json["originalServerHost"] = originalServerHost;
  json["originalServerPort"] = gps_rules::integerOrNull(originalServerPort);
  json["targetServerHost"] = targetServerHost;
  json["targetServerPort"] = gps_rules::integerOrNull(targetServerPort);
  json["targetProtocol"] = targetProtocol;
  json["status"] = status;
  json["currentStep"] = currentStep;
  json["attemptCount"] = attemptCount;
  json["verifiedAt"] = verifiedAt;
  json["completedAt"] = completedAt;
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  return json;
}

}  // namespace app
