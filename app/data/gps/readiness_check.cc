/*
 * Converts one readiness check between JSON and its struct; InstallationReadiness calls it for
 * each entry of its list.
 */
#include "data/gps/readiness_check.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

ReadinessCheck ReadinessCheck::fromJson(const fw::Json& object) {
  // The values are given in the order the fields are declared.
  return ReadinessCheck{fw::json::text(object, "key"), fw::json::flag(object, "ok"), fw::json::text(object, "detail")};
}

fw::Json ReadinessCheck::toJson() const {
  fw::Json json = fw::Json::object();
  json["key"] = key;
  json["ok"] = ok;
  json["detail"] = detail;
  return json;
}

}  // namespace app
