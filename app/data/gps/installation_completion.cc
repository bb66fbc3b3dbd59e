/*
 * Converts the answer to completing an installation from JSON and back, under the same nine keys.
 */
#include "data/gps/installation_completion.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

InstallationCompletion InstallationCompletion::fromJson(const fw::Json& object) {
  using fw::json::text;
  // Filled by position, so this order must match the declaration order of the fields. Eight of the
  // nine are strings, so two swapped ones would still compile and land in the wrong fields.
  return InstallationCompletion{
      fw::json::flag(object, "completed"), text(object, "completedAt"), text(object, "installationId"),
      text(object, "deviceName"),          text(object, "vehicleId"),   text(object, "model"),
      text(object, "simMasked"),           text(object, "tenant"),      text(object, "ownerId")};
}

fw::Json InstallationCompletion::toJson() const {
  fw::Json json = fw::Json::object();
  json["completed"] = completed;
  json["completedAt"] = completedAt;
  json["installationId"] = installationId;
  json["deviceName"] = deviceName;
  json["vehicleId"] = vehicleId;
  json["model"] = model;
  json["simMasked"] = simMasked;
  json["tenant"] = tenant;
  json["ownerId"] = ownerId;
  return json;
}

}  // namespace app
