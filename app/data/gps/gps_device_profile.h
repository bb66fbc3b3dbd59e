#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace app {

// A tracker model known to the backend: its protocol, ports and SMS command templates.
struct GpsDeviceProfile {
  // Command name to template, in the order of kCommandNames; names without a usable
  // template are left out.
  using SmsCommands = std::vector<std::pair<std::string, std::string>>;
  static const std::vector<std::string> kCommandNames;

  std::string id;
  std::string manufacturer;
  std::string model;
  std::string displayName;
  std::string protocol;
  std::int64_t traccarPort = 0;
  SmsCommands smsCommands;
  std::string originalServerHost;
  std::optional<std::int64_t> originalServerPort;
  std::string transport;
  std::string verificationStatus;

  static GpsDeviceProfile fromJson(const fw::Json& object);
  fw::Json toJson() const;

  // The display name, else manufacturer and model (trimmed), else the id.
  std::string label() const;
  // The template of a command, or none.
  std::optional<std::string> smsCommand(const std::string& name) const;

  bool operator==(const GpsDeviceProfile&) const = default;
};

}  // namespace app
