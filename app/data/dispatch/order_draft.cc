/*
 * Writes a new order as its request body, leaving the optional members out when they are empty.
 */
#include "data/dispatch/order_draft.h"

#include <nlohmann/json.hpp>

#include "data/dispatch/draft_members.h"

namespace app {

fw::Json OrderDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["customerId"] = customerId;
  body["mixId"] = mixId;
  body["requestedVolumeM3"] = requestedVolumeM3;
  body["deliveryDate"] = deliveryDate;
  body["priority"] = priority;
  body["pumpRequired"] = pumpRequired;
  putNonEmpty(body, "constructionSiteId", constructionSiteId);
  // A pump vehicle still set after the pump was switched off is not sent.
  if (pumpRequired) putNonEmpty(body, "pumpVehicleId", pumpVehicleId);
  putTrimmed(body, "instructions", instructions);
  putNonEmpty(body, "requestedStartAt", requestedStartAt);
  return body;
}

}  // namespace app
