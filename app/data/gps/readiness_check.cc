#include "data/gps/readiness_check.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

ReadinessCheck ReadinessCheck::fromJson(const fw::Json& object) {
  return ReadinessCheck{wire::text(object, "key"), wire::flag(object, "ok"), wire::text(object, "detail")};
}

fw::Json ReadinessCheck::toJson() const {
  fw::Json json = fw::Json::object();
  json["key"] = key;
  json["ok"] = ok;
  json["detail"] = detail;
  return json;
}

}  // namespace app
