#include "data/gps/gps_audit_log.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

GpsAuditLog GpsAuditLog::fromJson(const fw::Json& object) {
  return GpsAuditLog{fw::json::text(object, "id"), fw::json::text(object, "action"),
                     fw::json::text(object, "createdAt"), fw::json::objectOrEmpty(object, "metadata")};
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
