#pragma once

#include <string>

#include "json/json.h"

namespace app {

// An alert raised by a vehicle's tracker (a record of /alerts).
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
  // The payload's "title" when its text is not empty; else the kind when not empty; else
  // the id.
  std::string title() const;
  // The text of the first of the payload's "message", "subtitle", "body" that is present,
  // when not empty; else the kind, followed by " · " and the vehicle id when there is one.
  std::string subtitle() const;

  bool operator==(const FleetAlert&) const = default;
};

}  // namespace app
