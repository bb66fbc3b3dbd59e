#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One SMS command of an installation, with the tracker's answer when there is one.
struct GpsCommand {
  std::string id;
  std::string installationId;
  std::string type;  // "check_config", "set_server", "recovery", ...
  std::string commandTemplate;
  std::string renderedCommand;
  std::string destinationNumber;
  std::string deliveryStatus;
  std::string result;
  std::string response;
  fw::Json responseParsed = fw::Json::object();
  std::string createdAt;

  static GpsCommand fromJson(const fw::Json& object);
  fw::Json toJson() const;

  // What the server read out of the tracker's answer.
  double parsedConfidence() const;
  std::optional<std::string> parsedIccid() const;
  std::optional<std::string> parsedImei() const;
  std::optional<std::string> parsedHost() const;
  std::optional<std::int64_t> parsedPort() const;

  bool operator==(const GpsCommand&) const = default;
};

}  // namespace app
