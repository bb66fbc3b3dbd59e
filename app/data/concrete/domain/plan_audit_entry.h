#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// One change of the planning history as the server records it: an action on an order or
// one of its trips, its time, who made it, why, and the fields it changed. Both records
// keep the server's order; their readers never throw.
namespace app {

struct PlanFieldChange {
  std::string field;               // the text form of "field"
  std::optional<fw::Json> before;  // absent when missing or null
  std::optional<fw::Json> after;

  // None for a value that is not an object or has no "field".
  static std::optional<PlanFieldChange> fromJson(const fw::Json& value);

  bool operator==(const PlanFieldChange&) const = default;
};

struct PlanAuditEntry {
  std::string id;
  std::string action;  // dotted, such as "request.created" or "trip.status"
  std::string createdAt;
  std::optional<std::string> reason;
  std::optional<std::string> actorName;
  std::vector<PlanFieldChange> fieldChanges;

  // Anything but an object reads as an empty object; changes that do not read are dropped.
  static PlanAuditEntry fromJson(const fw::Json& value);

  bool operator==(const PlanAuditEntry&) const = default;
};

}  // namespace app
