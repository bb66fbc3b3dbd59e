/*
 * Reads a tracker's alert from JSON, trying several spellings for some keys. The payload is kept
 * whole, so the read state and the display texts are worked out from it at each call, with the
 * record's own fields as fallbacks.
 */
#include "data/alerts/fleet_alert.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

FleetAlert FleetAlert::fromJson(const fw::Json& object) {
  FleetAlert alert;
  alert.id = fw::json::text(object, "id");
  alert.vehicleId = fw::json::text(object, "vehicleId");
  alert.kind = fw::json::firstText(object, {"kind", "type"});
  alert.createdAt = fw::json::firstText(object, {"createdAt", "timestamp", "created_at"});
  alert.payload = fw::json::objectOrEmpty(object, "payload");
  return alert;
}

bool FleetAlert::unread() const { return fw::json::text(payload, "readAt").empty(); }

std::string FleetAlert::title() const {
  std::string fromPayload = fw::json::text(payload, "title");
  if (!fromPayload.empty()) return fromPayload;
  return kind.empty() ? id : kind;
}

std::string FleetAlert::subtitle() const {
  std::string fromPayload = fw::json::firstText(payload, {"message", "subtitle", "body"});
  if (!fromPayload.empty()) return fromPayload;
  // With kind "speeding" and vehicle "v7" this gives "speeding · v7".
  return vehicleId.empty() ? kind : kind + " \u00B7 " + vehicleId;
}

}  // namespace app
