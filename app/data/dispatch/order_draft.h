#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The payload of a new concrete order. `customerId` and `mixId` are never empty when it
// is sent and `requestedVolumeM3` is above zero: the order sheet checks that first.
struct OrderDraft {
  std::string orgId;
  std::string customerId;
  std::string mixId;
  double requestedVolumeM3 = 0;
  std::optional<std::string> requestedStartAt;  // an ISO 8601 instant in UTC
  std::string deliveryDate;                     // "YYYY-MM-DD"
  std::optional<std::string> constructionSiteId;
  std::string priority = "normal";  // or "urgent"
  bool pumpRequired = false;
  std::optional<std::string> pumpVehicleId;
  std::string instructions;

  // The body, members in this order: "orgId", "customerId", "mixId",
  // "requestedVolumeM3", "deliveryDate", "priority", "pumpRequired" always; then
  // "constructionSiteId" when not empty; "pumpVehicleId" only with a pump required and a
  // non-empty id; "instructions" trimmed, when something is left; "requestedStartAt"
  // when not empty.
  fw::Json toJson() const;
};

}  // namespace app
