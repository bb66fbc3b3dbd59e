#include "data/gps/command_preview.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

CommandPreview CommandPreview::fromJson(const fw::Json& object) {
  const fw::Json sms = fw::json::objectOrEmpty(object, "sms");
  return CommandPreview{fw::json::text(object, "type"), fw::json::text(object, "template"), fw::json::text(sms, "to"),
                        fw::json::text(sms, "body")};
}

fw::Json CommandPreview::toJson() const {
  fw::Json sms = fw::Json::object();
  sms["to"] = to;
  sms["body"] = body;
  fw::Json json = fw::Json::object();
  json["type"] = type;
  json["template"] = commandTemplate;
  json["sms"] = std::move(sms);
  return json;
}

}  // namespace app
