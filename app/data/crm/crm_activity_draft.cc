/*
 * Turns a filled-in activity into the JSON body of a request, leaving unused keys out instead of
 * sending null.
 */
#include "data/crm/crm_activity_draft.h"

#include <nlohmann/json.hpp>

namespace app {

fw::Json CrmActivityDraft::toJson() const {
  fw::Json json = fw::Json::object();
  if (!customerId.empty()) json["customerId"] = customerId;
  if (leadId && !leadId->empty()) json["leadId"] = *leadId;
  json["kind"] = kind;
  json["summary"] = summary;
  // Only being set counts here: an empty direction or outcome is still sent, unlike an empty
  // leadId.
  if (direction) json["direction"] = *direction;
  if (outcome) json["outcome"] = *outcome;
  if (!body.empty()) json["body"] = body;
  if (!contactName.empty()) json["contactName"] = contactName;
  if (!contactPhone.empty()) json["contactPhone"] = contactPhone;
  if (durationSec) json["durationSec"] = *durationSec;
  json["occurredAt"] = occurredAt;
  if (dueAt) json["dueAt"] = *dueAt;
  // A draft of another kind carries a priority too, "normal" by default, but it is not sent.
  if (kind == "task") json["priority"] = priority;
  json["saveContactPhone"] = saveContactPhone;
  return json;
}

}  // namespace app
