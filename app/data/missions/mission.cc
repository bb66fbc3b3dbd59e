/*
 * Reads a mission from a JSON object into plain values. Mission::fromJson takes the scalar members
 * itself, passes each embedded record to MissionRef::fromJson and leaves the status changes to
 * historyOf. Both helpers accept a member that is missing or of the wrong type and answer none or
 * an empty list, so one bad part does not cost the rest of the mission.
 */
#include "data/missions/mission.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

using fw::json::optionalNonEmptyString;

std::vector<MissionHistoryEntry> historyOf(const fw::Json& object) {
  std::vector<MissionHistoryEntry> history;
  const fw::Json* list = fw::json::member(object, "statusHistory");
  if (!list || !list->is_array()) return history;
  for (const fw::Json& element : *list) {
    // Skips the element alone: [{...}, 5, {...}] gives two entries, still in the array's order.
    if (!element.is_object()) continue;
    history.push_back({fw::json::text(element, "id"), optionalNonEmptyString(element, "previousStatus"),
                       fw::json::text(element, "newStatus"), fw::json::text(element, "changedAt")});
  }
  return history;
}

}  // namespace

std::optional<MissionRef> MissionRef::fromJson(const fw::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  std::optional<std::string> id = optionalNonEmptyString(*value, "id");
  if (!id) return std::nullopt;
  return MissionRef{std::move(*id), fw::json::text(*value, "name"), optionalNonEmptyString(*value, "plate"),
                    optionalNonEmptyString(*value, "phone")};
}

Mission Mission::fromJson(const fw::Json& object) {
  Mission m;
  m.id = fw::json::text(object, "id");
  m.organizationId = fw::json::text(object, "organizationId");
  m.missionNumber = fw::json::text(object, "missionNumber");
  m.status = fw::json::text(object, "status", "draft");
  m.missionType = fw::json::text(object, "missionType", "other");
  // An empty string reads as none, so {"vehicleId": ""} and a missing member give missions that
  // compare equal.
  m.vehicleId = optionalNonEmptyString(object, "vehicleId");
  m.driverId = optionalNonEmptyString(object, "driverId");
  m.originSiteId = optionalNonEmptyString(object, "originSiteId");
  m.destinationSiteId = optionalNonEmptyString(object, "destinationSiteId");
  m.constructionSiteId = optionalNonEmptyString(object, "constructionSiteId");
  m.scheduledStart = optionalNonEmptyString(object, "scheduledStart");
  m.scheduledEnd = optionalNonEmptyString(object, "scheduledEnd");
  m.actualStart = optionalNonEmptyString(object, "actualStart");
  m.actualEnd = optionalNonEmptyString(object, "actualEnd");
  m.instructions = optionalNonEmptyString(object, "instructions");
  m.notes = optionalNonEmptyString(object, "notes");
  // The ids above and these records are read independently and not checked against each other:
  // vehicleId may be set while vehicle is none, so code needing the name has to test the record
  // itself.
  m.vehicle = MissionRef::fromJson(fw::json::member(object, "vehicle"));
  m.driver = MissionRef::fromJson(fw::json::member(object, "driver"));
  m.originSite = MissionRef::fromJson(fw::json::member(object, "originSite"));
  m.destinationSite = MissionRef::fromJson(fw::json::member(object, "destinationSite"));
  m.constructionSite = MissionRef::fromJson(fw::json::member(object, "constructionSite"));
  m.statusHistory = historyOf(object);
  m.version = fw::json::optionalTruncatedNumber(object, "version");
  return m;
}

}  // namespace app
