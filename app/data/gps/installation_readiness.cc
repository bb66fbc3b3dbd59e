/*
 * Reads the readiness answer into a flat struct and writes it back in the nested form, leaving
 * target rules to gps_rules and each check to ReadinessCheck.
 */
#include "data/gps/installation_readiness.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

InstallationReadiness InstallationReadiness::fromJson(const fw::Json& object) {
  InstallationReadiness r;
  r.ready = fw::json::flag(object, "ready");
  // Without a target object the reads below work on an empty one, so the port stays none and the
  // label has no host to show.
  const fw::Json target = fw::json::objectOrEmpty(object, "target");
  r.host = fw::json::text(target, "host");
  r.port = fw::json::optionalTruncatedInteger(target, "port");
  r.protocol = fw::json::text(target, "protocol");
  // The checks keep the order of the answer.
  for (const auto& check : fw::json::objectsOf(fw::json::member(object, "checks")))
    r.checks.push_back(ReadinessCheck::fromJson(check));
  return r;
}

fw::Json InstallationReadiness::toJson() const {
  fw::Json list = fw::Json::array();
  for (const auto& check : checks) list.push_back(check.toJson());
  fw::Json json = fw::Json::object();
  json["ready"] = ready;
  // The three flat fields go back under "target", where fromJson looks for them.
  json["target"] = gps_rules::targetJson(host, port, protocol);
  json["checks"] = std::move(list);
  return json;
}

std::string InstallationReadiness::targetLabel() const { return gps_rules::targetLabel(host, port); }

}  // namespace app
