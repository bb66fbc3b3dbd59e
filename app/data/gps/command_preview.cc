#include "data/gps/command_preview.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

CommandPreview CommandPreview::fromJson(const fw::Json& object) {
  const fw::Json sms = wire::objectOr(object, "sms");
  return CommandPreview{wire::text(object, "type"), wire::text(object, "template"), wire::text(sms, "to"),
                        wire::text(sms, "body")};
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
