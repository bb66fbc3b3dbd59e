#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// An activity as the activity sheet builds it, before it is logged.
struct CrmActivityDraft {
  std::string customerId;
  std::optional<std::string> leadId;
  std::string kind;
  std::string summary;
  std::optional<std::string> direction;
  std::optional<std::string> outcome;
  std::string body;
  std::string contactName;
  std::string contactPhone;
  std::optional<std::int64_t> durationSec;
  std::string occurredAt;            // ISO 8601 in UTC
  std::optional<std::string> dueAt;  // ISO 8601 in UTC
  std::string priority = "normal";   // "urgent" or "normal"
  bool saveContactPhone = false;
  std::optional<std::string> loggedByName;  // not sent; kept on an activity queued offline

  // The body of the request, keys in this order, each when its rule holds: "customerId"
  // (not empty), "leadId" (set, not empty), "kind", "summary", "direction" (set),
  // "outcome" (set), "body", "contactName", "contactPhone" (each not empty), "durationSec"
  // (set), "occurredAt", "dueAt" (set), "priority" (for a "task" only), "saveContactPhone".
  fw::Json toJson() const;
};

}  // namespace app
