#include "data/tracking/fleet_alert.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

FleetAlert FleetAlert::fromJson(const fw::Json& object) {
  FleetAlert alert;
  alert.id = wire::text(object, "id");
  alert.vehicleId = wire::text(object, "vehicleId");
  alert.kind = wire::firstText(object, {"kind", "type"});
  alert.createdAt = wire::firstText(object, {"createdAt", "timestamp", "created_at"});
  alert.payload = wire::objectOr(object, "payload");
  return alert;
}

bool FleetAlert::unread() const { return wire::text(payload, "readAt").empty(); }

}  // namespace app
