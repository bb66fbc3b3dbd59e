#pragma once

#include <string>

#include "json/json.h"

namespace app {

// An alert raised by a vehicle's tracker. The alerts feature owns the rest of its
// behaviour; the shared alert providers need only these members.
struct FleetAlert {
  std::string id;
  std::string vehicleId;
  std::string kind;
  std::string createdAt;  // empty when the server sent none
  fw::Json payload = fw::Json::object();

  // Never fails on content.
  static FleetAlert fromJson(const fw::Json& object);

  // True while the payload has no "readAt", or an empty one.
  bool unread() const;

  bool operator==(const FleetAlert&) const = default;
};

}  // namespace app
