/*
 * Shared helpers of the GPS answer types: one reads an integer with a fallback, the others write a
 * target as JSON or as a label.
 */
#include "data/gps/gps_read_rules.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app::gps_rules {

std::int64_t integerOr(const fw::Json& object, std::string_view key, std::int64_t absent) {
  // With `absent` 1, a missing key gives 1 but the text "abc" gives 0.
  if (!fw::json::member(object, key)) return absent;
  return fw::json::optionalTruncatedInteger(object, key).value_or(0);
}

fw::Json integerOrNull(const std::optional<std::int64_t>& value) {
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

fw::Json targetJson(const std::string& host, const std::optional<std::int64_t>& port, const std::string& protocol) {
  fw::Json json = fw::Json::object();
  json["host"] = host;
  json["port"] = integerOrNull(port);
  json["protocol"] = protocol;
  return json;
}

std::string targetLabel(const std::string& host, const std::optional<std::int64_t>& port) {
  if (host.empty()) return "\u2014";
  // Tests presence, not value: port 0 on host "a" gives "a:0".
  if (!port) return host;
  return host + ":" + std::to_string(*port);
}

}  // namespace app::gps_rules
