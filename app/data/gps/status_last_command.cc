/*
 * Converts the last command named in a live status between JSON and its struct.
 */
#include "data/gps/status_last_command.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

StatusLastCommand StatusLastCommand::fromJson(const fw::Json& object) {
  using fw::json::text;
  // All five fields are strings filled by position, so a wrong order would compile unnoticed; keep
  // it equal to the declaration.
  return StatusLastCommand{text(object, "id"), text(object, "type"), text(object, "deliveryStatus"),
                           text(object, "result"), text(object, "createdAt")};
}

fw::Json StatusLastCommand::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["type"] = type;
  json["deliveryStatus"] = deliveryStatus;
  json["result"] = result;
  json["createdAt"] = createdAt;
  return json;
}

}  // namespace app
