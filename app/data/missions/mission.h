#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A mission as the construction site screens list it: the fields they show, read from an
// API object or a composed local row of the scope "missions".
struct Mission {
  struct Vehicle {
    std::string id;
    std::string name;
    std::optional<std::string> plate;

    bool operator==(const Vehicle&) const = default;
  };

  std::string id;
  std::string missionNumber;
  std::string status;
  std::string missionType;
  std::optional<Vehicle> vehicle;  // none when "vehicle" is not an object

  static Mission fromJson(const fw::Json& object);

  bool operator==(const Mission&) const = default;
};

}  // namespace app
