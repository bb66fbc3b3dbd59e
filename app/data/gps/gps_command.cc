#include "data/gps/gps_command.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

GpsCommand GpsCommand::fromJson(const fw::Json& object) {
  using fw::json::text;
  GpsCommand c;
  c.id = text(object, "id");
  c.installationId = text(object, "installationId");
  c.type = text(object, "type");
  c.commandTemplate = text(object, "commandTemplate");
  c.renderedCommand = text(object, "renderedCommand");
  c.destinationNumber = text(object, "destinationNumber");
  c.deliveryStatus = text(object, "deliveryStatus");
  c.result = text(object, "result");
  c.response = text(object, "response");
  c.responseParsed = fw::json::objectOrEmpty(object, "responseParsed");
  c.createdAt = text(object, "createdAt");
  return c;
}

fw::Json GpsCommand::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["installationId"] = installationId;
  json["type"] = type;
  json["commandTemplate"] = commandTemplate;
  json["renderedCommand"] = renderedCommand;
  json["destinationNumber"] = destinationNumber;
  json["deliveryStatus"] = deliveryStatus;
  json["result"] = result;
  json["response"] = response;
  json["responseParsed"] = responseParsed;
  json["createdAt"] = createdAt;
  return json;
}

double GpsCommand::parsedConfidence() const {
  return fw::json::realOf(fw::json::member(responseParsed, "confidence")).value_or(0.0);
}

std::optional<std::string> GpsCommand::parsedIccid() const { return fw::json::optionalText(responseParsed, "iccid"); }
std::optional<std::string> GpsCommand::parsedImei() const { return fw::json::optionalText(responseParsed, "imei"); }
std::optional<std::string> GpsCommand::parsedHost() const { return fw::json::optionalText(responseParsed, "host"); }
std::optional<std::int64_t> GpsCommand::parsedPort() const {
  return fw::json::optionalTruncatedInteger(responseParsed, "port");
}

}  // namespace app
