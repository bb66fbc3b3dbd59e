#include "data/gps/gps_audit_log.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

GpsAuditLog GpsAuditLog::fromJson(const fw::Json& object) {
  return GpsAuditLog{wire::text(object, "id"), wire::text(object, "action"), wire::text(object, "createdAt"),
                     wire::objectOr(object, "metadata")};
}

fw::Json GpsAuditLog::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["action"] = action;
  json["createdAt"] = createdAt;
  json["metadata"] = metadata;
  return json;
}

}  // namespace app
