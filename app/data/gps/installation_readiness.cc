#include "data/gps/installation_readiness.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "data/wire/list_reply.h"
#include "data/wire/wire_values.h"

namespace app {

InstallationReadiness InstallationReadiness::fromJson(const fw::Json& object) {
  InstallationReadiness r;
  r.ready = wire::flag(object, "ready");
  const fw::Json target = wire::objectOr(object, "target");
  r.host = wire::text(target, "host");
  r.port = gps_rules::optionalInteger(target, "port");
  r.protocol = wire::text(target, "protocol");
  for (const auto& check : wire::objectsOf(wire::member(object, "checks")))
    r.checks.push_back(ReadinessCheck::fromJson(check));
  return r;
}

fw::Json InstallationReadiness::toJson() const {
  fw::Json list = fw::Json::array();
  for (const auto& check : checks) list.push_back(check.toJson());
  fw::Json json = fw::Json::object();
  json["ready"] = ready;
  json["target"] = gps_rules::targetJson(host, port, protocol);
  json["checks"] = std::move(list);
  return json;
}

std::string InstallationReadiness::targetLabel() const { return gps_rules::targetLabel(host, port); }

}  // namespace app
