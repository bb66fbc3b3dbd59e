#include "data/gps/gps_device_profile.h"

#include <nlohmann/json.hpp>

#include "data/gps/gps_read_rules.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// A command's template: the entry itself when it is non-empty text, else its "template"
// when the entry is an object with non-empty text there.
std::optional<std::string> templateOf(const fw::Json& entry) {
  if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) return entry.get<std::string>();
  auto nested = fw::json::optionalString(entry, "template");
  if (nested && !nested->empty()) return nested;
  return std::nullopt;
}

GpsDeviceProfile::SmsCommands smsCommandsOf(const fw::Json& object) {
  GpsDeviceProfile::SmsCommands commands;
  const fw::Json& map = fw::json::memberOrNull(object, "smsCommands");
  for (const auto& name : GpsDeviceProfile::kCommandNames) {
    const fw::Json* given = fw::json::anyMember(map, name);
    if (!given) continue;
    if (auto found = templateOf(*given)) commands.emplace_back(name, std::move(*found));
  }
  return commands;
}

}  // namespace

const std::vector<std::string> GpsDeviceProfile::kCommandNames = {"checkConfig", "setServer", "requestLocation",
                                                                  "readImei",    "readIccid", "recovery"};

GpsDeviceProfile GpsDeviceProfile::fromJson(const fw::Json& object) {
  using fw::json::text;
  GpsDeviceProfile p;
  p.id = text(object, "id");
  p.manufacturer = text(object, "manufacturer");
  p.model = text(object, "model");
  p.displayName = text(object, "displayName");
  p.protocol = text(object, "protocol");
  p.traccarPort = fw::json::optionalTruncatedInteger(object, "traccarPort").value_or(0);
  p.smsCommands = smsCommandsOf(object);
  p.originalServerHost = text(object, "originalServerHost");
  p.originalServerPort = fw::json::optionalTruncatedInteger(object, "originalServerPort");
  p.transport = text(object, "transport");
  p.verificationStatus = text(object, "verificationStatus");
  return p;
}

fw::Json GpsDeviceProfile::toJson() const {
  fw::Json commands = fw::Json::object();
  for (const auto& [name, body] : smsCommands) commands[name] = body;
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["manufacturer"] = manufacturer;
  json["model"] = model;
  json["displayName"] = displayName;
  json["protocol"] = protocol;
  json["traccarPort"] = traccarPort;
  json["smsCommands"] = std::move(commands);
  json["originalServerHost"] = originalServerHost;
  json["originalServerPort"] = gps_rules::integerOrNull(originalServerPort);
  json["transport"] = transport;
  json["verificationStatus"] = verificationStatus;
  return json;
}

std::string GpsDeviceProfile::label() const {
  if (!displayName.empty()) return displayName;
  std::string joined = fw::trimmedText(manufacturer + " " + model);
  if (!joined.empty()) return joined;
  return id;
}

std::optional<std::string> GpsDeviceProfile::smsCommand(const std::string& name) const {
  for (const auto& [key, body] : smsCommands)
    if (key == name) return body;
  return std::nullopt;
}

}  // namespace app
